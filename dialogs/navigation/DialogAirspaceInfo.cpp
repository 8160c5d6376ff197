/*
 * Fills the list once, in the constructor: zones near the point are fetched, sorted by falling
 * score, and reduced to those that pass the filter and contain the point. Each zone left gets a
 * row, and its id goes to m_ids in the same order. A click on any row just closes the dialog.
 */
#include "dialogs/navigation/DialogAirspaceInfo.h"

#include "app/base/Icons.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/Zone.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionAirspaceStyles.h"
#include "state/model/ModelVisible.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

#include <algorithm>

namespace dialog {

DialogAirspaceInfo::DialogAirspaceInfo(const NavigationData& data, const map::Coordinate3D& point, QWidget* parent)
   : DialogMenuBase(Title<DialogAirspaceInfo, Id::AirspaceInfo>(), parent)
{
   GetTree()->closeOnChoice = true;
   if (data.airspace == nullptr)
      return;
   // The ground height goes into each zone's floor and ceiling for the filter; without a source
   // for it, zero is used.
   const float ground = data.ground ? data.ground(point) : 0.0f;
   std::vector<const vazu::airspace::Zone*> zones = data.airspace->GetZones(point.longitude, point.latitude,
                                                                            SearchRadius);
   // The comparison must stay strictly greater, as std::sort requires. Zones of equal score come
   // in no fixed order.
   std::sort(zones.begin(), zones.end(), [](const auto* a, const auto* b) { return a->GetScore() > b->GetScore(); });
   const bool flying = data.model != nullptr && data.model->IsFlying();
   for (const vazu::airspace::Zone* zone : zones) {
      if (data.airspaceFilter != nullptr
          && !data.airspaceFilter->Filter(static_cast<std::uint8_t>(zone->GetType()), zone->GetFloor(ground),
                                          zone->GetCeiling(ground), point.altitude, flying))
         continue;
      // The search above goes by bounds around the point, so a zone lying 600 m to the side can be
      // among its results; this test, which includes the altitude, drops it. The result is a set
      // of bits, so it is masked rather than compared.
      if ((zone->GetRelativePosition(point.longitude, point.latitude, point.altitude) & vazu::airspace::Zone::Inside)
          == 0)
         continue;
      const QChar letter = QChar::fromLatin1(vazu::airspace::GetLetter(zone->GetClass()));
      const QIcon icon = data.airspaceStyles != nullptr ? icon::Icons::GetCircle(
                            letter, data.airspaceStyles->GetStyle(static_cast<std::uint8_t>(zone->GetType()),
                                                                  static_cast<std::uint8_t>(zone->GetClass())))
                                                        : icon::Icons::GetCircle(letter, Qt::gray, Qt::gray);
      const std::string_view type = vazu::airspace::GetString(zone->GetType());
      GetTree()->AddRow(QString::fromLatin1(type.data(), static_cast<int>(type.size())),
                        QString::fromStdString(zone->GetName()), QString::fromStdString(zone->GetCeilingTextWithUnit()),
                        QString::fromStdString(zone->GetFloorTextWithUnit()), zone->GetId(), icon, menu::type::InfoIcon);
      // Added only after both tests, so that the ids and the count match the rows.
      m_ids.push_back(zone->GetId());
   }
}

void DialogAirspaceInfo::OnClick(menu::MenuItemBase*)
{
   reject();
}

} // namespace dialog
