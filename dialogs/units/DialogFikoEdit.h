#pragma once

#include "dialogs/units/RecordTable.h"
#include "dialogs/units/UnitsHost.h"
#include "options/FikoConfig.h"

#include <vector>

namespace menu {
struct ListItem;
}

namespace dialog {

// One key of one grip: the device the assignment is for (a unit that takes
// the key map, or every display) and the action the key runs there. The
// actions offered follow the key and the device's kind; an action brings
// its long-press action. The caller takes the edited copy back however the
// dialog was closed.
class DialogFikoEdit : public units::RecordTable<fiko::config::Item>
{
public:
   DialogFikoEdit(units::Host host, const fiko::config::Item& item, QWidget* parent = nullptr);

   const fiko::config::Item& GetItem() const noexcept { return record.value; }
   // A device was chosen: the actions its kind offers for the key; an
   // action it does not offer is cleared.
   void OnDevice();

   // The control's name and the action's text, as the rows show them.
   static QString KeyName(fiko::config::Function function);
   static QString ActionText(fiko::config::Action action);
   // The units that take the key map, kind by kind, then "All" (0).
   static std::vector<menu::ListItem> Devices(TarvoUnitInfoContainer* units);

private:
   // The hardware id of the unit with the serial; 0 for none ("All").
   unsigned char KindOf(unsigned int serial) const;
   std::vector<menu::ListItem> Actions() const;
   void ClearUnoffered();

   units::Host m_host;
};

} // namespace dialog
