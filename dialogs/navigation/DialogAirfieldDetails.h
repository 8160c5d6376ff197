#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/navigation/NavigationData.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace vazu::waypoint::airfield {
class Airfield;
}

namespace dialog {

// What the database and the weather store know of one airfield: its general
// line, the remark, the radio frequencies, the latest METAR and the runways.
// A frequency chosen goes to the COM radio's standby; the METAR and the
// remark open their full texts; any other row closes the dialog.
class DialogAirfieldDetails : public DialogMenuBase
{
public:
   // Row data of the rows that are no frequencies (those carry their index).
   static constexpr int GeneralRow = 999;
   static constexpr int MetarRow = 1000;
   static constexpr int RemarkRow = 1002;
   static constexpr int RunwayRow = 1003;

   // The airfield outlives the dialog.
   DialogAirfieldDetails(const vazu::waypoint::airfield::Airfield* airfield, const NavigationData& data = {},
                         QWidget* parent = nullptr);

   // "295 m (970 ft)": whole metres, feet to the nearest ten (halves away
   // from zero).
   static QString FormatMetresFeet(float metres, bool roundHalfUp);

   void HandleFreq(int index);
   void HandleMetar();
   void HandleRemark();
   // The decoded METAR as (label, value) pairs, as the METAR viewer shows it.
   std::vector<std::pair<std::string, std::string>> GetMetarPairs() const;
   menu::MenuItemBase* GetWeatherGroup() const noexcept { return m_weather; }

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   const vazu::waypoint::airfield::Airfield* m_airfield;
   NavigationData m_data;
   menu::MenuItemBase* m_weather = nullptr;
   std::string m_metar;
};

} // namespace dialog
