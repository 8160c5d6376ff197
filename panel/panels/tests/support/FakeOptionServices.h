#pragma once

#include "panel/panels/options/OptionServices.h"
#include "ui/dialog/DialogRegistry.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace paneltest {

// The program's side of the option icons as a test sets it.
class FakeOptionServices final : public panel::option::AbstractServices
{
public:
   bool CheckServicePassword(QWidget*) override { return passwordOk; }
   ChosenRoute SelectRoute(QWidget*) override { return {}; }
   bool Maps(QWidget*) override { return mapsChanged; }
   void SetBrightness() override {}
   void Restart(const QString& m) override { restarts.push_back(m.toStdString()); }
   void Reboot() override { ++reboots; }
   bool ClearSkipUpdate() override { return true; }
   void Sleep(unsigned int ms) override { slept += static_cast<int>(ms); }
   bool InFlight() override { return flying; }
   bool IsSlave() override { return slave; }
   bool HasPemo() override { return pemo; }
   bool HasTeso() override { return false; }
   bool HasRemoteDisplay() override { return remoteDisplay; }
   std::optional<EngineUnit> GetEngineUnit() override { return engine; }
   int FikoCount() override { return 0; }
   bool PushSettings() override { return false; }
   bool EditSoftwareTank(QWidget*) override { return true; }
   bool SaveParameters() override { return true; }
   bool EditTank(int tank, QWidget*) override
   {
      edited.push_back(tank);
      return true;
   }
   bool StoreTanks() override
   {
      ++stores;
      return false;
   }
   bool Offset(QWidget*) override { return false; }
   void Ulvo(QWidget*) override {}

   bool passwordOk = true;
   bool mapsChanged = false;
   bool flying = false;
   bool slave = false;
   bool pemo = false;
   bool remoteDisplay = false;
   std::optional<EngineUnit> engine;
   std::vector<std::string> restarts;
   std::vector<int> edited;
   int reboots = 0;
   int slept = 0;
   int stores = 0;
};

// Registers a dialog for every id that records its class name and closes
// with OK at once.
inline void RecordDialogs(std::vector<std::string>& opened)
{
   for (const dialog::Row& row : dialog::Rows()) {
      dialog::Registry::Get().Register(row.id, [&opened, name = row.className](QWidget*) {
         opened.emplace_back(name);
         auto d = std::make_unique<QDialog>();
         QTimer::singleShot(0, d.get(), &QDialog::accept);
         return d;
      });
   }
}

} // namespace paneltest
