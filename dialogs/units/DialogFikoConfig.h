#pragma once

#include "app/base/AbstractInput.h"
#include "app/input/FikoKeyHandler.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"
#include "options/FikoConfig.h"

#include <QTimer>

#include <vector>

namespace option {
class Fiko;
}

namespace dialog {

// "Fiko": the stick-grip key map, one group of key rows per grip. While it
// is open the grip keys act nowhere on the bus: their raw events come here,
// and a key pressed selects its row (made on the first press) and opens its
// editor. The map is edited in place in the model's options; closing saves
// it and, when anything changed, sends it to every unit that takes it.
//
// The suspension is broadcast again every RepeatMs while the dialog is
// open: the other displays let it lapse when it is not repeated, so a
// display that dies with this dialog open does not leave the keys (the
// autopilot disconnect among them) dead elsewhere.
class DialogFikoConfig : public DialogMenuBase, public core::AbstractInput, public fiko::AbstractFikoReceiver
{
public:
   static constexpr int RepeatMs = 3000;
   static constexpr int ClearId = 1000;
   static constexpr int AutoConfigureId = 1001;

   explicit DialogFikoConfig(units::Host host, QWidget* parent = nullptr);
   ~DialogFikoConfig() override;

   void ProcessFiko(unsigned int grip, unsigned int data) override;

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

   // The key row of a grip's control, null when it has none.
   menu::MenuItemBase* FindKeyRow(unsigned int grip, fiko::config::Function function) const;
   const std::vector<menu::MenuItemBase*>& GetGroups() const noexcept { return m_groups; }
   menu::MenuItemBase* GetClearRow() const noexcept { return m_clear; }
   menu::MenuItemBase* GetAutoConfigureRow() const noexcept { return m_autoConfigure; }
   bool IsChanged() const noexcept { return m_changed; }
   bool IsBusy() const noexcept { return m_busy; }

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   option::Fiko* Map() const;
   menu::MenuItemBase* FindOrCreateGroup(unsigned int grip);
   menu::MenuItemBase* CreateItem(const fiko::config::Item& item);
   void UpdateItem(menu::MenuItemBase& row, const fiko::config::Item& item) const;
   void FillMenu();
   void ClearMenu();
   void AutoConfigure();
   void Edit(menu::MenuItemBase& row);
   void TakeFocus();
   // Pushes the map to every unit that takes it and has each store it.
   void SendMap();
   void Close();
   // The report that counts for a press: its release (the wheel's steps,
   // which have no state, each count).
   static bool IsKeyEvent(unsigned int data);

   units::Host m_host;
   std::vector<menu::MenuItemBase*> m_groups; // owned by the tree
   menu::MenuItemBase* m_clear = nullptr;
   menu::MenuItemBase* m_autoConfigure = nullptr;
   bool m_busy = false;
   bool m_changed = false;
   bool m_closing = false;
   QTimer m_repeat;
};

} // namespace dialog
