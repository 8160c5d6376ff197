#pragma once

#include "can/firmware/BinInfo.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/StatusHost.h"
#include "online/Installer.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace can {
class UnitInfoBase;
}

namespace dialog {

class Registry;

// "System Information": the display's identity, free space, supply and
// temperature, declination, hour counters and the units on the bus with
// their installed and available firmware. Read-only; the unit rows, voltage
// and temperature follow the bus every 800 ms.
class DialogSystemInfo : public DialogMenuBase
{
public:
   // What the application knows of the board, read once.
   struct Board
   {
      QString model;
      QString cpu;
      std::uint32_t serial = 0;
      QSize screen;
      // Only this CPU kind measures supply voltage and temperature.
      bool measuresSupply = false;
      // Whether its temperature sensor reads at all; the row is left out
      // where it does not.
      bool measuresTemperature = true;
      // Free bytes; negative when they cannot be read.
      std::int64_t databaseFree = -1;
      std::int64_t chartFree = -1;
      // Nothing without the system management: the rows keep their value.
      std::function<std::optional<float>()> voltage;
      std::function<std::optional<float>()> temperature;
      // The firmware file held for a hardware id and version.
      std::function<std::optional<firmware::BinInfo>(std::uint8_t, std::uint8_t)> firmware;
      // The product folder, where the Qt licence texts lie.
      QString productFolder;
      // Shows a read-only text (title, text, size); a text dialog when not
      // given.
      std::function<void(const QString&, const QString&, QSize)> showText;
      // The units heard on the bus, in list order; the host's unit list
      // when not given.
      std::function<std::vector<const can::UnitInfoBase*>()> units;
      // The partitions, the stick and the signature check the Qt library
      // bundle is installed with; its messages go to the host when it
      // names no sink.
      core::Installer::Environment installer;
   };

   static constexpr int UnitRows = 24;
   static constexpr int RefreshMs = 800;
   static constexpr int GnssId = 900;
   static constexpr int QtLibraryId = 901;

   DialogSystemInfo(service::StatusHost host, Board board, QWidget* parent = nullptr);

   // The refresh: unit rows, voltage and temperature.
   void OnUpdateMenu();

   // The row of a title (first match), null when not shown.
   menu::MenuItemBase* FindRow(const QString& title) const;
   menu::MenuItemBase* GetUnitRow(int i) const { return i >= 0 && i < UnitRows ? m_units[i] : nullptr; }
   QTimer* GetTimer() const noexcept { return m_timer; }

   // The Qt library row's choices: its licence, its source offer and the
   // install from the stick.
   void ProcessQtLibrary();
   // After the question, the one signed "libQt5*.zuk" bundle in the stick's
   // top folder goes into the program folder and the program restarts.
   // Loose library files are never installed.
   void InstallQtLibrary();
   // The file's text up to its first NUL; empty, after a notice, when it
   // cannot be opened.
   QString LoadTextFile(const QString& path) const;

   static QString FormatDiskSize(std::int64_t bytes);
   static QString FormatDeclination(float radians);

   static void Install(Registry& registry, service::StatusHost host, std::function<Board()> board);

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   std::vector<const can::UnitInfoBase*> Units() const;

   service::StatusHost m_host;
   Board m_board;
   std::array<menu::MenuItemBase*, UnitRows> m_units{};
   menu::MenuItemBase* m_voltage = nullptr;
   menu::MenuItemBase* m_temperature = nullptr;
   QTimer* m_timer;
   bool m_refreshing = false;
};

} // namespace dialog
