/*
 * Stands in for the program's side of the option icons: a test sets plain fields that the
 * overrides return, and reads back the counters and lists that other overrides fill. RecordDialogs
 * puts a recorder for each dialog row into the process-wide registry, then lets RegisterDialogs
 * add typed answers for three ids. The registered callbacks keep references to the services and to
 * the list of names, so both must outlive any dialog opened through that registry.
 */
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
   void SetBrightness() override {}
   void Restart(const QString& m) override { restarts.push_back(m.toStdString()); }
   void Reboot() override { ++reboots; }
   bool ClearSkipUpdate() override { return true; }
   // Adds up the requested time without waiting, so a test can check a delay at no cost.
   void Sleep(unsigned int ms) override { slept += static_cast<int>(ms); }
   bool InFlight() override { return flying; }
   bool IsSlave() override { return slave; }
   bool HasPemo() override { return pemo; }
   bool HasTeso() override { return teso; }
   bool HasRemoteDisplay() override { return remoteDisplay; }
   std::optional<EngineUnit> GetEngineUnit() override { return engine; }
   int FikoCount() override { return fikos; }
   bool PushSettings() override { return false; }
   bool SaveParameters() override { return true; }
   bool StoreTanks() override
   {
      ++stores;
      return false;
   }

   // The dialogs with their own results, answering as set here.
   void RegisterDialogs(dialog::Registry& registry)
   {
      // Reads mapsChanged when the dialog is asked for, so a test may still change it after
      // registering.
      registry.Register<dialog::Id::Maps>([this](const dialog::Request<dialog::Id::Maps>&, QWidget*) {
         return dialog::Result<dialog::Id::Maps>{QDialog::Accepted, mapsChanged};
      });
      registry.Register<dialog::Id::ParamEdit>([](const dialog::Request<dialog::Id::ParamEdit>&, QWidget*) {
         return dialog::Result<dialog::Id::ParamEdit>{QDialog::Accepted, true};
      });
      registry.Register<dialog::Id::Tank>([this](const dialog::Request<dialog::Id::Tank>& r, QWidget*) {
         edited.push_back(r.tank);
         return dialog::Result<dialog::Id::Tank>{QDialog::Accepted, true};
      });
   }

   bool passwordOk = true;
   bool mapsChanged = false;
   bool flying = false;
   bool slave = false;
   bool pemo = false;
   bool remoteDisplay = false;
   bool teso = false;
   int fikos = 0;
   std::optional<EngineUnit> engine;
   std::vector<std::string> restarts;
   std::vector<int> edited;
   int reboots = 0;
   int slept = 0;
   int stores = 0;
};

// Registers a dialog for every id that records its class name and closes
// with OK at once; the dialogs with their own results answer as the
// services say when given.
inline void RecordDialogs(std::vector<std::string>& opened, FakeOptionServices* services = nullptr)
{
   for (const dialog::Row& row : dialog::Rows()) {
      dialog::Registry::Get().Register(row.id, [&opened, name = row.className](QWidget*) {
         opened.emplace_back(name);
         auto d = std::make_unique<QDialog>();
         // The zero timer fires once an event loop runs, thus after the caller has started the
         // dialog. With the dialog as its context, the call is dropped if the dialog is destroyed
         // first.
         QTimer::singleShot(0, d.get(), &QDialog::accept);
         return d;
      });
   }
   if (services != nullptr) {
      services->RegisterDialogs(dialog::Registry::Get());
   }
}

} // namespace paneltest
