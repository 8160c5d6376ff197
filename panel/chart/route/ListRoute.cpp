/*
 * Shows the edited route as a list: a summary card from two waypoints on, a row for each waypoint
 * with bearing, distance and times, and a prompt while departure or destination is missing. Clicks
 * on the summary or a row open a menu whose commands change the route held by the view. The next
 * Draw finds that the route differs from the snapshot and rebuilds the entries, which gives the
 * rows fresh indexes. A row's id is its waypoint's index, so the commands on a waypoint check it
 * against the route before use, and once more after a selector was open.
 */
#include "panel/chart/route/ListRoute.h"

#include "app/base/Icons.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/WaypointSelector.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/text/Strings.h"
#include "navigation/waypoint/WaypointStream.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/route/RouteEditing.h"
#include "panel/chart/route/ViewRoute.h"
#include "state/model/ModelVisible.h"
#include "state/parameter/ParameterFunction.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace panel::chart::route {

namespace {

// Waypoints added by the list that end up this near (m) the one before are
// dropped.
constexpr float ListCleanupDistance = 1000.0f;

constexpr std::uint32_t IconOf(icon::Id id)
{
   return static_cast<std::uint32_t>(id);
}

} // namespace

// The texts come ready made. For the departure, bearing, distance and times are empty, and the
// layout leaves them out.
RouteEntry::RouteEntry(std::string_view name, std::uint32_t icon, int index, std::string bearing, std::string distance,
                       std::string times)
   : ListEntryBase(common::TruncateUtf8(name, MaxText), icon, index, true, 1.0f),
     m_bearing(std::move(bearing)),
     m_distance(std::move(distance)),
     m_times(std::move(times))
{
}

int RouteEntry::GetHeight() const
{
   return static_cast<int>(static_cast<float>(Commons::GetFontHeight(FontSize::Normal)) * 2.4f);
}

// Works out the boxes that Draw fills, with widths taken from measure. For a list 300 wide and a
// row 48 high the icon is 42 square and the text area runs from x = 50 to 293.
panel::item::EntryLayout RouteEntry::GetLayout(const panel::item::TextWidth& measure) const
{
   const double w = GetOwner() != nullptr ? GetOwner()->GetWidth() : 0;
   const double h = GetHeight();
   panel::item::EntryLayout layout;
   layout.icon = QRectF(3, 3, h - 6, h - 6);
   const QRectF text(3 + (h - 6) + 5, 3, (w - 10) - (h - 6 + 5), h - 6);
   const double gap = Commons::GetPixel(6.0f);
   // One line: a text from the left and one from the right at their fonts,
   // both smaller by one factor when they would meet.
   const auto line = [&](const std::string& left, float leftSize, double leftFy, const std::string& right,
                         float rightSize, double rightFy) {
      double lw = measure(left, leftSize);
      double rw = measure(right, rightSize);
      // With 243 of width, a gap of 6 and texts of 200 and 100, 306 does not fit: both fonts are
      // multiplied by 237 / 300 = 0.79. The sum check keeps two empty texts away from the
      // division.
      if (lw + rw > 0 && lw + gap + rw > text.width()) {
         const double factor = std::max(0.0, text.width() - gap) / (lw + rw);
         leftSize = static_cast<float>(leftSize * factor);
         rightSize = static_cast<float>(rightSize * factor);
         lw = measure(left, leftSize);
         rw = measure(right, rightSize);
      }
      // The fy factor shares out the free height: 0 puts a text at the top, 1 at the bottom. With
      // 22 spare pixels, 0.05 moves it down by 1.1.
      if (!left.empty())
         layout.texts.push_back(
            {left, QRectF(text.x(), text.y() + (text.height() - leftSize) * leftFy, lw, leftSize), leftSize});
      // Starts its own width before the right edge, so texts on this side end flush whatever their
      // length.
      if (!right.empty())
         layout.texts.push_back(
            {right, QRectF(text.right() - rw, text.y() + (text.height() - rightSize) * rightFy, rw, rightSize),
             rightSize});
   };
   const auto normal = static_cast<float>(Commons::GetFontHeight(FontSize::Normal));
   const auto small = static_cast<float>(Commons::GetFontHeight(FontSize::Small));
   line(GetText(), normal, 0.0, m_bearing, small, 0.05);
   line(m_times, small, 1.0, m_distance, small, 0.95);
   return layout;
}

void RouteEntry::Draw(PainterGL* painter) const
{
   const float w = GetOwner() != nullptr ? static_cast<float>(GetOwner()->GetWidth()) : 0.0f;
   const float h = static_cast<float>(GetHeight());
   painter->AddArea(QRectF(1, 1, w - 2, h - 2), 0xB4000000u);
   const panel::item::EntryLayout layout = GetLayout(panel::item::GetTextWidth(painter));
   panel::item::DrawListIcon(painter, GetIconId(), layout.icon);
   const QColor colour(250, 250, 250);
   for (const panel::item::EntryText& t : layout.texts) {
      painter->SetFont(t.size, colour, 1.0f, colour, -1.0f);
      painter->AddText(t.text, t.box, 0, 0);
   }
}

// The figures are worked out once here, while the route is kept as a pointer and must outlive the
// card.
RouteSummaryEntry::RouteSummaryEntry(const vazu::navigation::Route& route, const vazu::ModelVisible& model)
   : ListEntryBase(route.GetTitle(), 0, Index, false, 1.0f), m_route(&route)
{
   const ::option::ModelVisible& options = model.GetOptionsBase();
   const float speed = GetPlanningSpeed(options.aircraft);
   const float distance = vazu::navigation::GetDistanceSphere(route.waypoints);
   const float seconds = distance / speed;
   m_time = FormatElapsed(std::round(seconds));
   // Seconds become hours for a consumption taken as litres per hour: 5400 s at 30 give 45 l
   // before conversion to the user's unit.
   m_fuel = parameter::Format(seconds / 3600.0f * options.fuelComputer.averageConsumption,
                              parameter::Function::FuelQuantity, unit::key::l,
                              options.units.GetKey(parameter::UnitGroup::Volume), true);
   m_distance = parameter::Format(distance, parameter::Function::Distance, unit::key::m,
                                  options.units.GetKey(parameter::UnitGroup::Distance), true);
}

int RouteSummaryEntry::GetHeight() const
{
   return GetOwner() != nullptr ? GetOwner()->GetHeight() / 3 : 0;
}

void RouteSummaryEntry::Draw(PainterGL* painter) const
{
   const float w = GetOwner() != nullptr ? static_cast<float>(GetOwner()->GetWidth()) : 0.0f;
   const float h = static_cast<float>(GetHeight());
   // RGB (230, 220, 210); the painter takes colours as 0xAABBGGRR.
   painter->AddArea(QRectF(1, 1, w - 2, h - 2), 0xFFD2DCE6u);
   const QRectF r(1, 1, w - 2, h - 2);
   painter->SetTopLayer();
   Commons::UseFont(painter, FontSize::Normal, QColor(Qt::black), 1.0f, QColor(Qt::black), -1.0f);
   // Read from the route at each drawing, so a rename shows without a rebuild.
   painter->AddText(m_route != nullptr ? m_route->GetTitle() : GetText(), r, 0.5f, 0.1f);
   // A fifth of the card's height, but small enough that the three columns
   // never run into each other on a narrow list: the widest label or value
   // takes at most 30 % of the width.
   float size = 0.2f * (h - 2);
   painter->SetFont(size, QColor(Qt::black), 1.0f, QColor(Qt::black), -1.0f);
   double widest = 0;
   for (const std::string_view text :
        {std::string_view("Distance"), std::string_view("Fuel"), std::string_view("Time"), std::string_view(m_distance),
         std::string_view(m_fuel), std::string_view(m_time)}) {
      widest = std::max(widest, painter->GetFontRenderer().GetStringSize(text).width());
   }
   // Width grows in step with the font size: with r 200 wide the limit is 60, and a widest text of
   // 80 multiplies size by 0.75.
   if (widest > 0.3 * r.width()) {
      size = static_cast<float>(size * 0.3 * r.width() / widest);
      painter->SetFont(size, QColor(Qt::black), 1.0f, QColor(Qt::black), -1.0f);
   }
   painter->AddText("Distance", r, 0.1f, 0.6f);
   painter->AddText("Fuel", r, 0.5f, 0.6f);
   painter->AddText("Time", r, 0.9f, 0.6f);
   painter->AddText(m_distance, r, 0.1f, 0.9f);
   painter->AddText(m_fuel, r, 0.5f, 0.9f);
   painter->AddText(m_time, r, 0.9f, 0.9f);
}

RouteAddEntry::RouteAddEntry(std::string text, std::uint32_t icon)
   : ListEntryBase(std::move(text), icon, Index, false, 1.0f)
{
}

int RouteAddEntry::GetHeight() const
{
   return GetOwner() != nullptr ? GetOwner()->GetHeight() / 5 : 0;
}

// m_snapshot already equals the route here, so the first Draw would find no change; the list must
// therefore be filled now.
ListRoute::ListRoute(ViewRoute& view, const vazu::ModelVisible& model, Hooks hooks)
   : m_view(view), m_model(model), m_hooks(std::move(hooks)), m_snapshot(view.GetRoute())
{
   SetName(QStringLiteral("ListRoute"));
   if (m_snapshot.waypoints.empty())
      Append(std::make_unique<RouteAddEntry>("Set departure.", IconOf(icon::Id::Takeoff2)));
   else
      Rebuild();
}

void ListRoute::Draw(PainterGL* painter)
{
   RebuildIfChanged();
   List::Draw(painter);
}

// Compares with the route as last listed, which lets the commands change the route without
// renumbering the rows themselves.
bool ListRoute::RebuildIfChanged()
{
   if (m_view.GetRoute().IsEqual2D(m_snapshot))
      return false;
   Rebuild();
   return true;
}

void ListRoute::Rebuild()
{
   const vazu::navigation::Route& route = m_view.GetRoute();
   m_snapshot.name = route.name;
   m_snapshot.waypoints = route.waypoints;
   Clear();
   const std::size_t n = route.waypoints.size();
   if (n >= 2)
      Append(std::make_unique<RouteSummaryEntry>(route, m_model));
   const float speed = GetPlanningSpeed(m_model.GetOptionsBase().aircraft);
   // Seconds since departure, summed unrounded: legs of 600 and 900 s show 1500 s in the second
   // leg's row, with 900 s in the brackets.
   float total = 0;
   for (std::size_t i = 0; i < n; ++i) {
      const vazu::navigation::Waypoint& w = route.waypoints[i];
      // The departure is tested first, so a lone waypoint gets the departure icon rather than that
      // of the destination.
      const icon::Id icon = i == 0 ? icon::Id::Takeoff2 : (i + 1 == n ? icon::Id::Glide3 : icon::Id::Waypoint2);
      std::string bearing, distance, times;
      if (i > 0) {
         const auto [azimuth, metres] = vazu::navigation::GetAzimuthDistanceSphere(route.waypoints[i - 1], w);
         distance = m_model.GetFormattedDistance(metres, unit::FormatType::SpaceText);
         bearing = m_model.GetFormattedAzimuth(azimuth);
         const float leg = metres / speed;
         total += leg;
         times = FormatElapsed(total) + " [" + FormatElapsed(leg) + "]";
      }
      // The index becomes the entry's id, by which OnClick and Remove find the waypoint.
      Append(std::make_unique<RouteEntry>(w.name, IconOf(icon), static_cast<int>(i), std::move(bearing),
                                          std::move(distance), std::move(times)));
   }
   // From two waypoints on there is no prompt; further ones come in through Insert.
   if (n == 1)
      Append(std::make_unique<RouteAddEntry>("Set destination.", IconOf(icon::Id::RouteSelectPoint)));
   else if (n == 0)
      Append(std::make_unique<RouteAddEntry>("Set departure.", IconOf(icon::Id::RouteSelectPoint)));
}

// Takes the waypoint out of the route, then the row out of the list. The rows behind keep their
// old ids until the next rebuild: with the second of three gone, the third still has id 2 while
// its waypoint is at 1.
void ListRoute::Remove(panel::item::ListEntryBase* entry)
{
   if (entry == nullptr || entry->GetId() < 0)
      return;
   const int index = entry->GetId();
   vazu::navigation::Route& route = m_view.GetRoute();
   // A row can outlast its waypoint; then only the row goes.
   if (static_cast<std::size_t>(index) < route.waypoints.size()) {
      route.Erase(index);
      m_view.Update();
      m_view.CleanupRoute(ListCleanupDistance);
   }
   List::Remove(entry);
}

void ListRoute::OnClick(panel::item::ListEntryBase* entry)
{
   if (entry == nullptr)
      return;
   const int index = entry->GetId();
   if (index == RouteAddEntry::Index) {
      AddFromAircraft();
      return;
   }
   // The commands find their waypoint by index when they run: the entry
   // itself may be gone by then.
   if (index == RouteSummaryEntry::Index) {
      dialog::DialogListSelect list(QString::fromStdString(m_view.GetRoute().GetTitle()));
      list.AddCallback([this] { OnActivate(); }, QStringLiteral("Save & fly"),
                       icon::Icons::GetIcon(icon::Id::Navigation2));
      list.AddCallback([this] { OnRename(); }, QStringLiteral("Rename"), icon::Icons::GetIcon(icon::Id::Rename));
      list.AddCallback([this] { Reverse(); }, QStringLiteral("Reverse"), icon::Icons::GetIcon(icon::Id::Reverse));
      list.AddCallback([this] { ClearRoute(); }, QStringLiteral("Clear"), icon::Icons::GetIcon(icon::Id::Clear));
      list.exec();
      return;
   }
   if (index < 0)
      return;
   dialog::DialogListSelect list(QString::fromStdString(entry->GetText()));
   // Offered only while the route has room; Replace and Remove do not lengthen it.
   if (CanAddWaypoint(m_view.GetRoute()))
      list.AddCallback([this, index] { InsertAt(index); }, QStringLiteral("Insert"),
                       icon::Icons::GetIcon(icon::Id::Insert));
   list.AddCallback([this, index] { ReplaceAt(index); }, QStringLiteral("Replace"),
                    icon::Icons::GetIcon(icon::Id::Replace));
   list.AddCallback([this, index] { RemoveAt(index); }, QStringLiteral("Remove"),
                    icon::Icons::GetIcon(icon::Id::Remove));
   list.exec();
}

void ListRoute::OnActivate()
{
   if (m_hooks.activate)
      m_hooks.activate();
   else
      TARVO_WARN(panel, "ListRoute: nothing saves and flies the route");
}

void ListRoute::OnRename()
{
   vazu::navigation::Route& route = m_view.GetRoute();
   dialog::DialogLineEdit edit(QStringLiteral("Route"), QStringLiteral("Enter new name:"),
                               QString::fromStdString(route.name), widget::EditBox::Default);
   // Anything but Accepted keeps the old name. The summary card reads its title from the route, so
   // a new name needs no rebuild.
   if (edit.exec() == QDialog::Accepted)
      route.name = edit.GetInputText().toStdString();
}

void ListRoute::Reverse()
{
   m_view.GetRoute().Reverse();
   m_view.Update();
}

void ListRoute::ClearRoute()
{
   m_view.GetRoute().Clear();
   m_view.Update();
}

// Asked before a waypoint is added. A full route is reported through the hook, if one is set, and
// the caller must stop on false.
bool ListRoute::CheckRoom()
{
   if (CanAddWaypoint(m_view.GetRoute()))
      return true;
   if (m_hooks.routeFull)
      m_hooks.routeFull();
   return false;
}

// The new waypoint goes before the one at index: for 2 it is searched between waypoints 1 and 2.
void ListRoute::InsertAt(int index)
{
   const auto& waypoints = m_view.GetRoute().waypoints;
   if (index < 0 || static_cast<std::size_t>(index) >= waypoints.size() || !CheckRoom())
      return;
   // Before the departure there is no leg: the new departure is chosen
   // around the old one.
   const vazu::waypoint::AbstractWaypoint* chosen = index == 0
                                                     ? GetWaypoint(waypoints[0].coordinate)
                                                     : GetWaypoint(
                                                        waypoints[static_cast<std::size_t>(index) - 1].coordinate,
                                                        waypoints[static_cast<std::size_t>(index)].coordinate);
   // waypoints refers to the live route, which may have changed while the selector was open, so
   // index and room are tested again.
   if (chosen == nullptr || static_cast<std::size_t>(index) >= waypoints.size() || !CheckRoom())
      return;
   m_view.InsertRouteWaypoint(index, vazu::waypoint::MakeWaypoint(chosen));
   m_view.CleanupRoute(ListCleanupDistance);
}

// Swaps one waypoint for a chosen one; the count stays the same, so CheckRoom is not needed.
void ListRoute::ReplaceAt(int index)
{
   vazu::navigation::Route& route = m_view.GetRoute();
   if (index < 0 || static_cast<std::size_t>(index) >= route.waypoints.size())
      return;
   const vazu::waypoint::AbstractWaypoint* chosen = GetWaypoint(
      route.waypoints[static_cast<std::size_t>(index)].coordinate);
   // Null means nothing was chosen. The index is tested again because the route may be shorter by
   // now.
   if (chosen == nullptr || static_cast<std::size_t>(index) >= route.waypoints.size())
      return;
   route.Set(index, vazu::waypoint::MakeWaypoint(chosen));
   m_view.Update();
   m_view.CleanupRoute(ListCleanupDistance);
}

// Goes through the row rather than the route, so that Remove takes both. When no row has that id,
// nothing happens.
void ListRoute::RemoveAt(int index)
{
   for (const auto& entry : GetEntries()) {
      if (entry->GetId() == index) {
         Remove(entry.get());
         // Remove changes the entries being walked, so the loop must end here.
         return;
      }
   }
}

// Adds the departure to an empty route or the destination to a route of one. Both searches start
// at the aircraft's position, not at the departure.
void ListRoute::AddFromAircraft()
{
   // The entries may be older than the route: appending is for the
   // departure and the destination only, and never beyond the limit.
   if (m_view.GetRoute().waypoints.size() >= 2 || !CheckRoom())
      return;
   const vazu::waypoint::AbstractWaypoint* chosen = GetWaypoint(m_model.GetCoordinate().first);
   if (chosen == nullptr || !CheckRoom())
      return;
   m_view.AddRouteWaypoint(vazu::waypoint::MakeWaypoint(chosen));
   m_view.CleanupRoute(ListCleanupDistance);
}

const vazu::waypoint::AbstractWaypoint* ListRoute::GetWaypoint(const map::Coordinate3D& point)
{
   return dialog::WaypointSelector::GetWaypoint(point, 0).second;
}

const vazu::waypoint::AbstractWaypoint* ListRoute::GetWaypoint(const map::Coordinate3D& from,
                                                               const map::Coordinate3D& to)
{
   return dialog::WaypointSelector::GetWaypoint(from, to, 0).second;
}

} // namespace panel::chart::route
