#pragma once

#include "dialogs/base/DialogMenuBase.h"

#include <QString>

namespace vazu::waypoint::airfield {
class Airfield;
}

namespace dialog {

// What the database knows of one airfield: its general line, the remark,
// the radio frequencies and the runways. Choosing a row closes it.
class DialogAirfieldDetails : public DialogMenuBase
{
public:
   // Row data of the rows that are no frequencies (those carry their index).
   static constexpr int GeneralRow = 999;
   static constexpr int RemarkRow = 1002;
   static constexpr int RunwayRow = 1003;

   // The airfield outlives the dialog.
   DialogAirfieldDetails(const vazu::waypoint::airfield::Airfield* airfield, QWidget* parent = nullptr);

   // "295 m (970 ft)": whole metres, feet to the nearest ten (halves away
   // from zero).
   static QString FormatMetresFeet(float metres, bool roundHalfUp);

protected:
   void OnClick(menu::MenuItemBase* row) override;
};

} // namespace dialog
