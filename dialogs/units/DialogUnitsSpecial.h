#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace can {
class UnitInfoBase;
class UnitInfoPemo;
class UnitInfoRilo;
class UnitInfoWase;
} // namespace can

namespace dialog {

class DialogListSelect;

// "Special functions": every CAN unit the display hears, refreshed every
// 800 ms, each with a short list of service actions (console, forced
// firmware update, and by kind the engine unit's restore from a backup
// file, the air-data unit's vibration analysis, the backup indicator's
// screen layouts).
class DialogUnitsSpecial : public DialogMenuBase
{
public:
   static constexpr int UnitRows = 24;
   static constexpr int RefreshMs = 800;
   static constexpr std::uint32_t ForceUpdateCode = 52916;
   static constexpr std::uint32_t LayoutBytes = 720;
   static constexpr std::uint32_t MaxLayouts = 3;
   static constexpr int LayoutWaitMs = 500;
   static constexpr const char* IsbMagic = "WASESBIN";

   explicit DialogUnitsSpecial(units::Host host, QWidget* parent = nullptr);

   // The 800 ms refresh of the unit rows.
   void OnUpdateMenu();

   // The action lists by kind; nothing for a null unit.
   void HandleRilo(can::UnitInfoRilo* unit);
   void HandlePemo(can::UnitInfoPemo* unit);
   void HandleWase(can::UnitInfoWase* unit);
   void HandleDefault(can::UnitInfoBase* unit);
   void AddDefaultOptions(DialogListSelect& list, can::UnitInfoBase* unit);

   void ShowConsole(can::UnitInfoBase* unit);
   // Behind a question, the service code and the service password; true
   // when the update was asked of the programmer.
   bool ForceUpdate(can::UnitInfoBase* unit);
   void CopyISB(can::UnitInfoWase* unit);
   void RiloRestore(can::UnitInfoRilo* unit);

   // The entered text read as a number (leading zeros and all) is the code.
   static bool IsForceUpdateCode(const QString& text);
   // Sends the layouts of a screen-layout file to the indicator, then burns
   // them; returns the notice posted.
   std::string TransferISB(can::UnitInfoWase& unit, const std::string& path);
   // Sends a backup file to the engine unit and burns it; false when the
   // file could not be opened or the unit refused it.
   static bool RestoreRilo(can::UnitInfoRilo& unit, const QString& path);

   const std::array<menu::MenuItemBase*, UnitRows>& GetUnitRows() const noexcept { return m_rows; }
   QTimer* GetTimer() const noexcept { return m_timer; }

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   // A kind's own entry of the action list, run on the unit's serial.
   struct Action
   {
      std::function<void(std::uint32_t serial)> run;
      QString text;
      icon::Id icon = icon::Id::None;
   };
   // The unit's action list: its kind's entry, then the default ones.
   void RunActions(can::UnitInfoBase* unit, const QString& title, const Action& own);

   // A file of the filter chosen on the USB stick; nothing when cancelled.
   std::optional<QString> PickOnStick(const QString& title, const QString& filter);

   // The unit of that serial in the list now, as that kind; null when it
   // left the list (units are dropped while nested dialogs run) or is of
   // another kind.
   template <typename Unit>
   Unit* Find(std::uint32_t serial) const;

   units::Host m_host;
   menu::MenuItemBase* m_group;
   std::array<menu::MenuItemBase*, UnitRows> m_rows{};
   QTimer* m_timer;
};

} // namespace dialog
