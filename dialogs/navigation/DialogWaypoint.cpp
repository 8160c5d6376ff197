/*
 * Builds a list of waypoints around a point and hands back the one that is clicked. Construct
 * makes a fixed set of rows once; OnUpdateList then searches, ranks if asked to, and assigns the
 * results to those rows, and it runs again when the filter text changes. In live mode a timer
 * calls OnRefreshList, which recomputes bearings, distances and arrows from the aircraft's
 * position without searching or reordering. The rows hold plain pointers to waypoints, so
 * m_results has to stay in place as long as the rows refer to them.
 */
#include "dialogs/navigation/DialogWaypoint.h"

#include "app/base/Icons.h"
#include "dialogs/base/WaypointSelector.h"
#include "foundation/text/Strings.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "panel/Commons.h"
#include "state/model/AzimuthText.h"
#include "options/Options.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/widget/PixmapDirection.h"
#include "state/model/ModelVisible.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemPaint.h"
#include "ui/menu/TreeMenu.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace dialog {

void DecomposedNameFilterComparator::SetFilter(std::string_view text)
{
   // Reduced like the names, so "zür" finds Zürich as "zur" does.
   m_filter = common::Decompose(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

// The filter was already reduced in SetFilter; the candidate is passed as it stands, with case
// ignored.
int DecomposedNameFilterComparator::CheckPos(std::string_view candidate) const
{
   const QString text = QString::fromUtf8(candidate.data(), static_cast<int>(candidate.size()));
   return common::DecomposedIndexOf(text, m_filter, 0, Qt::CaseInsensitive);
}

// m_arrow starts null, so Paint draws no arrow until Refresh has run with a model.
MenuItemWaypoint::MenuItemWaypoint(bool live) : m_live(live), m_arrowColours{Qt::black, Qt::white}
{
   SetType(RowType);
}

// Compares the distance with two glide reaches, both counted from the height above the airfield.
// With glide ratio 10, reserve 300 m, altitude 1500 m and an airfield at 500 m, h is 1000 m, so
// the reach is 7 km with the reserve and 10 km without: 6 km is green, 9 km yellow, 12 km red.
MenuItemWaypoint::ArrowColours MenuItemWaypoint::GetArrowColours(const vazu::waypoint::AbstractWaypoint& waypoint,
                                                                 float distance, float glideRatio, float reserve,
                                                                 std::optional<float> altitude)
{
   // The negated comparisons also catch NaN, which a plain "<= 0" or "< 0" would let through.
   if (waypoint.GetClassType() != vazu::waypoint::class_type::Airfield || !(glideRatio > 0) || !(reserve >= 0))
      return {Qt::black, Qt::white};
   // An old altitude would paint a reach the aircraft may no longer have.
   if (!altitude || !std::isfinite(*altitude))
      return {Qt::darkGray, Qt::gray};
   const float h = *altitude - waypoint.GetCoordinate().altitude;
   const float reachWithReserve = h > reserve ? (h - reserve) * glideRatio : 0.0f;
   const float reach = h > 0 ? h * glideRatio : 0.0f;
   // Tested before the full reach, which also covers these distances; the other way round, green
   // would never appear.
   if (distance <= reachWithReserve)
      return {Qt::darkGreen, Qt::green};
   if (!(distance <= reach))
      return {Qt::darkRed, Qt::red};
   return {Qt::darkYellow, Qt::yellow};
}

// OnUpdateList passes m_reference as the point, OnRefreshList the aircraft's position, so a live
// row changes its viewpoint at the first timer tick.
void MenuItemWaypoint::Refresh(const map::Coordinate2D& from, const vazu::ModelVisible* model)
{
   if (m_waypoint == nullptr)
      return;
   auto [bearing, distance] = map::GetAzimuthDistanceSphere(from, m_waypoint->GetCoordinate());
   if (!std::isfinite(bearing) || !std::isfinite(distance))
      bearing = distance = 0; // a damaged position: nothing to convert
   if (model != nullptr) {
      SetInfoBottom(QString::fromStdString(model->GetFormattedDistance(distance, unit::FormatType::SpaceText)));
      SetInfoTop(QString::fromStdString(vazu::FormatAzimuthText(*model, bearing)));
   } else {
      // Without a model the distance is given in kilometres, with one decimal below 10 km: 9500 m
      // becomes "9.5 km", 12300 m becomes "12 km".
      SetInfoBottom(QString::number(static_cast<double>(distance) / 1000.0, 'f', distance < 10000.0f ? 1 : 0)
                    + QStringLiteral(" km"));
      // The modulo follows the rounding, so 359.7 degrees becomes 360 and then "000", not "360";
      // the padding keeps three digits.
      SetInfoTop(
         QStringLiteral("%1\u00b0").arg(static_cast<int>(bearing * map::RadToDeg + 0.5f) % 360, 3, 10, QChar('0')));
   }
   SetIcon(DialogWaypoint::GetWaypointIcon(m_waypoint));
   if (model != nullptr) {
      const option::Aircraft& aircraft = model->GetOptionsBase().aircraft;
      std::optional<float> altitude;
      const can::StampedRegister baro = model->GetStore().GetCached(can::Id::BaroCorrectedAltitude);
      // A stale register leaves the altitude empty, and GetArrowColours then answers grey for an
      // airfield.
      if (baro.IsFresh(common::GetTime()))
         altitude = baro.value.AsFloat();
      m_arrowColours = GetArrowColours(*m_waypoint, distance, aircraft.glideRatio, aircraft.reserveAltitude, altitude);
      m_arrow = common::CreatePixmapDirection(model->GetGNSS().GetActive().GetTrack().value, bearing,
                                              m_arrowColours.pen, m_arrowColours.fill, ArrowSize);
   }
   SetTitle(QString::fromLatin1(m_waypoint->GetKeyName().c_str()));
   const std::string description = m_waypoint->GetKeyDescription();
   SetDescription(description.empty() ? QStringLiteral("--") : QString::fromStdString(description));
}

void MenuItemWaypoint::Paint(QPainter* painter, const QStyleOptionViewItem& option) const
{
   menu::AbstractMenuItemPaint* rowPainter = GetPainter();
   if (rowPainter == nullptr)
      return;
   // The texts end left of the details marker's column, and in a live row
   // of the arrow's, so the bearing and the distance never run under them.
   rowPainter->DrawBackground(*painter, option);
   const QPalette::ColorRole role = option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Text;
   rowPainter->DrawForeground(*painter, this, option.rect.adjusted(0, 0, -(m_live ? LiveMargin : PlainMargin), 0),
                              QPen(option.palette.brush(role).color()), option.font);
   const QRect& r = option.rect;
   const int width = r.right() - r.left();
   if (WaypointSelector::HasDetails(m_waypoint)) {
      // In a live row the marker sits at the top, above the arrow. For a row starting at x 0, the
      // arrow takes the pixels from 32 to 4 left of the right edge, inside LiveMargin (38); the
      // plain marker starts 15 from the edge, inside PlainMargin (19). A change of sizes or
      // offsets has to keep to these margins.
      const QPoint at = m_live ? QPoint(width - 32, r.top() + 2) : QPoint(width - 15, r.top() + 6);
      painter->drawPixmap(at, icon::Icons::GetIcon(icon::Id::Info).pixmap(MarkerSide, MarkerSide));
   }
   if (m_live && m_waypoint != nullptr && !m_arrow.isNull())
      painter->drawPixmap(width - 32, r.bottom() - 33, m_arrow);
}

// One point serves as both search centre and reference, and the empty ranking leaves the results
// sorted by distance.
DialogWaypoint::DialogWaypoint(const NavigationData& data, const map::Coordinate2D& point,
                               vazu::waypoint::ClassType mask, float radius, bool live, QWidget* parent)
   : DialogWaypoint(data, point, point, mask, radius, live, Ranking(), parent)
{
}

// The search runs around point, while the rows show bearing and distance from reference; for a leg
// these are its middle and its start.
DialogWaypoint::DialogWaypoint(const NavigationData& data, const map::Coordinate2D& point,
                               const map::Coordinate2D& reference, vazu::waypoint::ClassType mask, float radius,
                               bool live, Ranking ranking, QWidget* parent)
   : DialogMenuBase(Title<DialogWaypoint, Id::Waypoint>(), parent),
     m_data(data),
     m_centre(point),
     m_reference(reference),
     m_mask(mask),
     m_radius(radius),
     m_ranking(std::move(ranking))
{
   Construct(live);
}

DialogWaypoint::~DialogWaypoint() = default;

// Runs at the end of the constructor, since the search needs the centre, mask, radius and ranking
// in place.
void DialogWaypoint::Construct(bool live)
{
   setFocusPolicy(Qt::NoFocus);
   setMinimumHeight(panel::Commons::GetPixel(400));
   auto* search = new menu::MenuItemInplaceEdit();
   search->SetIcon(icon::Icons::GetIcon(icon::Id::Search));
   search->callback = [this](const QString& text) { OnFilterChange(text); };
   m_search = AddItem(search);
   m_group = GetTree()->AddGroup(QStringLiteral("Waypoints"));
   for (int i = 0; i < MaxRows; ++i) {
      auto* row = new MenuItemWaypoint(live);
      AddItem(row);
      m_rows.push_back(row);
   }
   // Needs m_group and all MaxRows rows to exist, because it writes the heading and indexes every
   // row.
   OnUpdateList();
   // Decided once, on the unfiltered list. A filter that later narrows 30 results to 3 does not
   // hide the field being typed in.
   if (m_count <= 9)
      m_search->setHidden(true);
   if (m_count >= 1) {
      // The first row is preselected; this is also what Select returns when there is a single
      // result.
      m_selected = m_rows.front()->GetWaypoint();
      GetTree()->SetCurrentItem(m_rows.front());
   }
   if (live) {
      // The timer only starts here, so the first aircraft-based values come after RefreshMs; until
      // then the rows show those from m_reference.
      m_timer = new QTimer(this);
      connect(m_timer, &QTimer::timeout, this, [this] { OnRefreshList(); });
      m_timer->start(RefreshMs);
   }
}

void DialogWaypoint::OnFilterChange(const QString& filter)
{
   m_filter = filter;
   OnUpdateList();
}

// Runs in Construct and on each filter change. Without a waypoint container the list stays empty
// and every row is hidden.
void DialogWaypoint::OnUpdateList()
{
   m_list.clear();
   if (m_data.waypoints != nullptr) {
      DecomposedNameFilterComparator comparator;
      const std::string filter = m_filter.toStdString();
      using Sort = vazu::waypoint::HashContainer::SortType;
      // With a ranking the order is made below, so the search is spared its own sorting by
      // distance.
      m_results = m_data.waypoints->Search(m_centre, m_radius, filter, m_mask, m_ranking ? Sort::None : Sort::Distance,
                                           &comparator, true);
      m_list = m_results.Get();
   }
   // Each result is scored once and keeps its index, and only the best MaxRows are put in order.
   // Of 120 results the best 50 remain; if 3 of those lie within NearReference, 47 are listed, as
   // the dropped ones are not replaced. A single result skips this block and is kept even near the
   // reference.
   if (m_ranking && m_list.size() >= 2) {
      const std::size_t k = std::min<std::size_t>(m_list.size(), MaxRows);
      std::vector<std::pair<float, std::size_t>> scored;
      scored.reserve(m_list.size());
      for (std::size_t i = 0; i < m_list.size(); ++i)
         scored.emplace_back(m_ranking(m_list[i]), i);
      std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(k), scored.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<SearchResult> best;
      for (std::size_t i = 0; i < k; ++i) {
         const SearchResult& r = m_list[scored[i].second];
         if (!(map::GetDistanceFlat(r.waypoint->GetCoordinate(), m_reference) < NearReference))
            best.push_back(r);
      }
      m_list = std::move(best);
   }
   // Without a ranking the count may exceed the rows: 80 results fill 50 rows, while the heading
   // and GetCount say 80.
   const int count = static_cast<int>(m_list.size());
   m_group->setData(0, Qt::DisplayRole, QStringLiteral("Waypoints (%1)").arg(count));
   for (int i = 0; i < MaxRows; ++i) {
      MenuItemWaypoint* row = m_rows[static_cast<std::size_t>(i)];
      if (i < count) {
         row->setHidden(false);
         row->SetWaypoint(m_list[static_cast<std::size_t>(i)].waypoint);
         row->Refresh(m_reference, m_data.model);
         row->SetSearchText(m_filter);
      } else {
         // Clearing the pointer matters as much as hiding: GetListed and OnRefreshList go through
         // all rows and tell the used ones by it.
         row->setHidden(true);
         row->SetWaypoint(nullptr);
      }
   }
   m_count = count;
}

void DialogWaypoint::OnRefreshList()
{
   if (m_data.model == nullptr)
      return;
   const map::Coordinate2D from = m_data.model->GetCoordinate().first;
   for (MenuItemWaypoint* row : m_rows)
      row->Refresh(from, m_data.model);
   // The arrow is a pixmap drawn by Paint rather than item data, so the view is asked to repaint.
   GetTree()->viewport()->update();
}

// A single result is returned without showing the dialog. Otherwise the call blocks until the list
// closes, and any end but acceptance gives null.
const vazu::waypoint::AbstractWaypoint* DialogWaypoint::Select(const QPoint& screen)
{
   if (m_count == 1)
      return m_selected;
   CenterRelative(screen);
   return exec() == QDialog::Accepted ? m_selected : nullptr;
}

std::vector<const vazu::waypoint::AbstractWaypoint*> DialogWaypoint::GetListed() const
{
   std::vector<const vazu::waypoint::AbstractWaypoint*> listed;
   for (const MenuItemWaypoint* row : m_rows) {
      if (row->GetWaypoint() != nullptr)
         listed.push_back(row->GetWaypoint());
   }
   return listed;
}

bool DialogWaypoint::IsSearchShown() const
{
   return !m_search->isHidden();
}

// A row without a waypoint clears the selection and rejects. Closing the dialog without a click
// leaves the preselected first waypoint in m_selected, so callers have to check the result of exec
// before using GetSelected.
void DialogWaypoint::OnClick(menu::MenuItemBase* row)
{
   if (const auto* item = dynamic_cast<const MenuItemWaypoint*>(row); item != nullptr && item->GetWaypoint()) {
      m_selected = item->GetWaypoint();
      accept();
      return;
   }
   m_selected = nullptr;
   reject();
}

QIcon DialogWaypoint::GetWaypointIcon(const vazu::waypoint::AbstractWaypoint* waypoint)
{
   using icon::Id;
   namespace ct = vazu::waypoint::class_type;
   if (waypoint == nullptr)
      return icon::Icons::GetIcon(Id::Waypoint);
   const std::uint8_t sub = waypoint->GetSubType();
   Id id = Id::Waypoint;
   switch (waypoint->GetClassType()) {
   case ct::NavAid: {
      constexpr Id navaids[] = {Id::NavAidUnknown, Id::NavAidVOR,   Id::NavAidDME,   Id::NavAidVORDME,
                                Id::NavAidNDB,     Id::NavAidTACAN, Id::NavAidVORTAC};
      // The subtype is the index into the table, so the order of the entries must be kept; a value
      // past the end, such as 7 here, gets the unknown icon.
      id = sub < std::size(navaids) ? navaids[sub] : Id::NavAidUnknown;
      break;
   }
   case ct::VFR: {
      constexpr Id vfr[] = {Id::Waypoint,          Id::VFRNonCumpolsory, Id::VFRCumpolsory, Id::VFRHeliNonCumpolsory,
                            Id::VFRHeliCumpolsory, Id::VFRNonCumpolsory};
      id = sub < std::size(vfr) ? vfr[sub] : Id::Waypoint;
      break;
   }
   case ct::Airfield: {
      const auto* airfield = dynamic_cast<const vazu::waypoint::airfield::Airfield*>(waypoint);
      // If the cast fails, grass stays false and the paved variant of the icon is used.
      const bool grass = airfield != nullptr && !airfield->IsPaved();
      switch (sub) {
      case 0: id = Id::AirfieldClosed; break;
      case 1:
      case 2:
      case 3:
      case 7:
      case 10: id = grass ? Id::AirfieldCivilG : Id::AirfieldCivil; break;
      case 4: id = grass ? Id::AirfieldGliderG : Id::AirfieldGlider; break;
      case 5: id = Id::AirfieldWater; break;
      case 6: id = grass ? Id::AirfieldMilitaryG : Id::AirfieldMilitary; break;
      case 8:
      case 9: id = Id::AirfieldHeliport; break;
      default: id = Id::Waypoint; break;
      }
      break;
   }
   case ct::Simple: id = Id::NavAidUnknown; break;
   default: break;
   }
   return icon::Icons::GetIcon(id);
}

} // namespace dialog
