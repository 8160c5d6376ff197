#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/EngineUnit.h"
#include "options/rilo/RiloChannelFields.h"
#include "ui/menu/MenuItemBase.h"

#include <cstdint>
#include <functional>

namespace menu {
class TreeMenu;
template <typename T>
class MenuItemList;
template <typename T>
class MenuItemSpin;
} // namespace menu

namespace rilo {
struct Channel;
}

namespace dialog::engine {

// A channel's row of the set-up: name and function, sensor, report and
// filter times.
class MenuItemRilo : public menu::MenuItemBase
{
public:
   MenuItemRilo(const units::EngineUnit& unit, int index);
   // Rewrites the texts from the unit object's channel.
   void Refresh();
   int GetIndex() const noexcept { return m_index; }

private:
   const units::EngineUnit& m_unit;
   int m_index;
};

// "Engine & Sensors": engine model, switch input and every channel with
// its actions. Channels are edited in place in the unit object and the
// edited channel downloaded at once; everything goes to the unit and is
// burnt into its flash when the dialog closes with a change. The unit is
// known by its serial: when the list drops it the dialog says so and
// closes without sending.
class DialogRilo : public DialogSettingsTable
{
public:
   static constexpr int MinWidth = 500;
   static constexpr int SwitchThresholdMin = 1300;
   static constexpr const char* FailedText = "Transfer to Rilo failed. Restoring old values.";
   static constexpr const char* GoneText = "RILO is not detected.";
   // The named waits of its transfers, as the pilot sees them.
   static constexpr const char* SendingWait = "Sending to ENGINE UNIT";
   static constexpr const char* SavingWait = "Saving ENGINE UNIT";
   // Channel actions (the list's data).
   enum Action : int
   {
      Edit = 1,
      Reset = 2,
      MinMax = 3,
      Offset = 4,
      Tank = 5,
      Raw = 6,
   };

   static void Execute(const units::Host& host, QWidget* parent);

   DialogRilo(units::EngineUnit unit, QWidget* parent = nullptr);
   ~DialogRilo() override;

   void OnEngineTypeChange(int type);
   void OnSwitchFunctionChange(int function);
   // The action list of a channel row; then the chosen action.
   void OnChannelClicked(menu::MenuItemBase* row);
   std::vector<int> GetActions(int index) const;
   void RunAction(int index, int action);
   // The actions' results taken over (as after their dialogs closed).
   void EditedChannel(int index, bool dirty);
   void ResetChannel(int index);
   void SetChanged() noexcept { m_changed = true; }
   bool IsChanged() const noexcept { return m_changed; }
   // The closing step; runs once (the destructor calls it).
   void Finish();
   // The transfer on close; false when the channel list was refused.
   bool Save();

   menu::MenuItemBase* GetThresholdRow() const;
   const ::rilo::EngineRecord& GetRecord() const noexcept { return m_record; }
   void SetRecordField(std::string_view field, double value);
   std::vector<MenuItemRilo*> GetChannelRows() const;
   // The unit, null once it left the list.
   can::UnitInfoRilo* GetUnit() const { return m_unit.Get(); }

private:
   // The channel actions that run a dialog of their own.
   void OnMinMax(int index);
   void OnOffset(int index);
   void OnTank(const ::rilo::Channel& channel);
   void OnRaw(int index);
   void RefreshChannels();
   void OnWritten(std::string_view field);
   // The unit gone: said once, the dialog closes.
   bool CheckUnit();
   // A transfer as a wait named `what`: false when it failed or was left.
   static bool Send(const char* what, const std::function<bool()>& transfer);

   units::EngineUnit m_unit;
   ::rilo::EngineRecord m_record;
   menu::MenuItemBase* m_channels = nullptr;
   bool m_changed = false;
   bool m_gone = false;
   bool m_closed = false;
};

} // namespace dialog::engine
