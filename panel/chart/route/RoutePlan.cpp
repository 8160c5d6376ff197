/*
 * Draws the edited route over the map and turns touches on it into changes of the route that the
 * view holds. Each frame projects the waypoints into m_screenPoints, and the touch handlers test
 * the finger against those pixels with the geometry in namespace plan. A touch down picks the
 * waypoint to drag or makes one on a leg, panning then moves it, and a tap deletes, offers the
 * delete button or appends. The handlers share m_dragged and m_deleteCandidate, both indices into
 * the route with -1 for none, which must be dropped or checked again whenever waypoints may have
 * shifted.
 */
#include "panel/chart/route/RoutePlan.h"

#include "app/base/Pixmaps.h"
#include "dialogs/base/WaypointSelector.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/WaypointStream.h"
#include "panel/ChartSources.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/route/RouteEditing.h"
#include "panel/chart/route/RoutePlanHits.h"
#include "panel/chart/route/ViewRoute.h"
#include "state/parameter/ParameterFunction.h"

#include <QPainter>

namespace panel::chart::route {

namespace {

// Packed RGBA with red in the low byte.
constexpr unsigned int EetBoxColor = 180u << 24;

bool IsPast(std::uint32_t deadline, std::uint32_t now) noexcept
{
   // The signed difference keeps the order right when the 32-bit clock wraps: with a deadline of
   // 0xFFFFFFF0 and a clock at 0x10 it is 32, so the deadline is past.
   return static_cast<std::int32_t>(now - deadline) > 0;
}

} // namespace

// Neither the map nor the view is deleted here, so both must outlive the item. The map must not be
// null, as the methods use it unchecked.
RoutePlan::RoutePlan(chart::PanelItemMap* map, ViewRoute& view)
   : AbstractItem(QStringLiteral("routePlan"), QRect(0, 0, 200, 200)),
     m_map(map),
     m_view(view),
     m_deleteDeadline(common::GetTime())
{
}

float RoutePlan::GetSpeed() const
{
   const ChartSources* model = m_map->GetSources();
   // Without sources the default aircraft settings stand in, and they pass through the same lower
   // limit.
   return GetPlanningSpeed(model != nullptr ? model->GetOptions().aircraft : ::option::Aircraft());
}

std::vector<std::tuple<float, float, float>> RoutePlan::GetLegs() const
{
   const std::vector<vazu::navigation::Waypoint>& w = m_view.GetRoute().waypoints;
   const float speed = GetSpeed();
   std::vector<std::tuple<float, float, float>> legs;
   // Leg i runs from waypoint i to i + 1, so n waypoints give n - 1 legs. Writing i + 1 on the
   // left avoids size() - 1, which would wrap around for an empty route.
   for (std::size_t i = 0; i + 1 < w.size(); ++i) {
      legs.push_back(map::GetAzimuthDistanceTimeSphere(w[i].coordinate, w[i + 1].coordinate, speed));
   }
   return legs;
}

std::vector<std::string> RoutePlan::GetElapsedTexts(const std::vector<std::tuple<float, float, float>>& legs) const
{
   std::vector<std::string> texts;
   float elapsed = 0;
   for (const auto& leg : legs) {
      // The running sum is formatted, not the single legs, so the truncation to minutes does not
      // add up: two legs of 50 s give "00:00" and "00:01". A leg time that is no number makes its
      // own text and those after it "--:--".
      elapsed += std::get<2>(leg);
      texts.push_back(FormatElapsed(elapsed));
   }
   return texts;
}

// Point i belongs to waypoint i of the route. In other modes than MultiPoint the list stays empty,
// so the hit tests find nothing to drag, split or delete.
void RoutePlan::UpdateScreenPoints()
{
   m_screenPoints.clear();
   if (m_view.GetRoute().GetMode() != vazu::navigation::Route::Mode::MultiPoint) {
      return;
   }
   for (const vazu::navigation::Waypoint& w : m_view.GetRoute().waypoints) {
      m_screenPoints.push_back(m_map->GetScreenCoordinate(w.coordinate));
   }
}

void RoutePlan::PrepareDraw(PainterGL* painter)
{
   opengl::TextureAtlas& atlas = painter->GetAtlas();
   m_penInView = atlas.AddImage(
      16, {{0.0f, QColor(Qt::magenta)}, {0.4f, QColor(Qt::magenta)}, {0.7f, QColor(Qt::white)}}, "routePlanInView");
   m_penOutOfView = atlas.AddImage(16, {{0.0f, QColor(Qt::gray)}, {0.3f, QColor(Qt::gray)}, {0.5f, QColor(Qt::white)}},
                                   "routePlanOutOfView");
   m_delete = painter->AddToAtlas(pixmap::Id::ChartDeleteWaypoint, "routePlanDelete");
   // The sizes must be set before the discs below are painted from them; a marker of 32 pixels
   // gets a dot of 19. The atlas names of the discs include the size, so a new item width does not
   // reuse the name of a disc of another size.
   m_markerSize = plan::GetMarkerSize(GetWidth());
   m_dotSize = static_cast<int>(m_markerSize * 0.6);

   // The ellipse is inset by 2 pixels to keep the outline inside the image. The painter is
   // declared before the image and would outlive it, so it has to end before the image is
   // returned.
   const auto disc = [](int side, const QPen& pen, const QColor& fill) {
      QPainter p;
      QImage image = Commons::CreateBackgroundAndPainter(p, QSize(side, side), Qt::transparent);
      p.setPen(pen);
      p.setBrush(fill);
      p.drawEllipse(QRect(QPoint(2, 2), QPoint(side - 3, side - 3)));
      p.end();
      return image;
   };
   const QPen outline(QBrush(Qt::darkMagenta), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
   m_marker = atlas.AddImage(disc(m_markerSize, outline, QColor(250, 250, 250, 200)),
                             "routePlanMarker" + std::to_string(m_markerSize));
   m_dot = atlas.AddImage(disc(m_dotSize, Qt::NoPen, QColor(Qt::magenta)), "routePlanDot" + std::to_string(m_dotSize));
}

void RoutePlan::Draw(PainterGL* painter)
{
   // The delete button expires here, before anything is drawn, so an outdated one does not show
   // for another frame.
   if (IsPast(m_deleteDeadline, common::GetTime())) {
      m_deleteCandidate = -1;
   }
   AbstractItem::Draw(painter);
   if (m_view.GetRoute().GetMode() == vazu::navigation::Route::Mode::MultiPoint) {
      DrawRoute(painter);
      DrawDeleteWpt(painter);
   } else {
      // Points left from a frame in MultiPoint mode would otherwise still react to touches.
      m_screenPoints.clear();
   }
}

void RoutePlan::DrawRoute(PainterGL* painter)
{
   const std::vector<std::tuple<float, float, float>> legs = GetLegs();
   // Has to come before the drawing steps, which take their positions from m_screenPoints.
   UpdateScreenPoints();
   DrawPaths(painter);
   DrawLegDistances(painter, legs);
   // DrawPaths ends on the base layer. The top layer stays set after this method, so the delete
   // button that Draw adds next goes there too.
   painter->SetTopLayer();
   DrawEET(painter, legs);
}

void RoutePlan::DrawPath(PainterGL* painter, const std::vector<QPointF>& polyline, int pen, float width)
{
   for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
      painter->AddLine(polyline[i], polyline[i + 1], pen, width, 0);
   }
}

void RoutePlan::DrawPaths(PainterGL* painter)
{
   // The path comes in three pieces: the parts outside the view are drawn thinner and in grey, the
   // part inside it wider and in magenta. The dots below mark the two ends of the view.
   const ViewRoute::Split split = m_view.SplitPathAtView();
   const auto screen = [this](const std::vector<map::Coordinate3D>& path) {
      std::vector<QPointF> points;
      points.reserve(path.size());
      for (const map::Coordinate3D& c : path) {
         points.push_back(m_map->GetScreenCoordinate(c));
      }
      return points;
   };
   DrawPath(painter, screen(split.before), m_penOutOfView, 6);
   DrawPath(painter, screen(split.after), m_penOutOfView, 6);
   DrawPath(painter, screen(split.inside), m_penInView, 8);

   painter->SetTopLayer();
   const float dot = static_cast<float>(m_dotSize);
   for (const map::Coordinate3D& end : {m_view.GetViewStartCoordinate().first, m_view.GetViewEndCoordinate().first}) {
      const QPointF c = m_map->GetScreenCoordinate(end);
      painter->AddImage(QRectF(c.x() - dot / 2, c.y() - dot / 2, dot, dot), m_dot);
   }
   const int half = m_markerSize / 2;
   for (const QPointF& p : m_screenPoints) {
      painter->AddImage(QRectF(p.x() - half, p.y() - half, m_markerSize, m_markerSize), m_marker);
   }
   painter->SetBaseLayer();
}

void RoutePlan::DrawLegDistances(PainterGL* painter, const std::vector<std::tuple<float, float, float>>& legs)
{
   painter->SetFont(16, QColor(Qt::magenta), 1.0f, QColor(Qt::lightGray), 0.5f);
   const ChartSources* model = m_map->GetSources();
   const unit::Key to = model != nullptr ? model->GetOptions().units.GetKey(parameter::UnitGroup::Distance)
                                         : unit::key::m;
   for (std::size_t i = 0; i < legs.size() && i + 1 < m_screenPoints.size(); ++i) {
      const QPointF a = m_screenPoints[i];
      const QPointF b = m_screenPoints[i + 1];
      // A leg too short on the screen for its text gives no angle and stays without a label.
      const std::optional<float> angle = plan::GetLegLabelAngle(a, b);
      if (!angle) {
         continue;
      }
      painter->PushMatrix();
      // With the origin at the middle of the leg and the x axis along it, the offset of -12 puts
      // the text beside the line at any slope. The matrix must be popped again, or the next label
      // would start from this one's position.
      const QPointF middle = (a + b) / 2;
      painter->GetMatrix().translate(static_cast<float>(middle.x()), static_cast<float>(middle.y()));
      painter->GetMatrix().rotate(*angle, 0, 0, 1);
      painter->AddText(parameter::Format(std::get<1>(legs[i]), parameter::Function::Distance, unit::key::m, to, true),
                       QPointF(0, -12), 0.5f, 0.5f);
      painter->PopMatrix();
   }
}

void RoutePlan::DrawEET(PainterGL* painter, const std::vector<std::tuple<float, float, float>>& legs)
{
   painter->SetFont(16, QColor(Qt::white), 1.0f, QColor(Qt::transparent), -1);
   const std::vector<std::string> texts = GetElapsedTexts(legs);
   for (std::size_t i = 0; i < texts.size() && i + 1 < m_screenPoints.size(); ++i) {
      // Text i is the time at the end of leg i, hence point i + 1; the departure has none. For a
      // point at (200, 100) the box covers x 150 to 195 and y 80 to 97, to the upper left of the
      // marker.
      const QPointF p = m_screenPoints[i + 1];
      const QRectF box(p.x() - 50, p.y() - 20, 45, 17);
      painter->AddArea(box, EetBoxColor);
      painter->AddText(texts[i], box, 0.5f, 0.5f);
   }
}

void RoutePlan::DrawDeleteWpt(PainterGL* painter)
{
   // The route may have become shorter since the tap that chose the candidate.
   if (m_deleteCandidate < 0 || m_deleteCandidate >= static_cast<int>(m_screenPoints.size())) {
      return;
   }
   painter->AddImage(plan::GetDeleteButtonRect(m_screenPoints[m_deleteCandidate], m_markerSize), m_delete);
}

bool RoutePlan::OnTouchStart(const QPoint& p)
{
   TARVO_LOG(panel, "OnTouchStart ({}, {})", p.x(), p.y());
   // While the delete button shows, a touch starts neither a drag nor a pan; OnTouch decides what
   // it means. OnTouch clears m_dragged before it sets a candidate, so OnPan moves nothing
   // meanwhile.
   if (m_deleteCandidate >= 0) {
      return true;
   }
   if (HandleTouchStartMoveWptOrSplitLeg(p)) {
      return true;
   }
   m_map->GetPan().SetActive(m_map->GetTargetCamera().altitude);
   return false;
}

bool RoutePlan::HandleTouchStartMoveWptOrSplitLeg(const QPoint& p)
{
   m_dragged = -1;
   // The route may have changed (from the list) since the last frame.
   if (m_screenPoints.size() != m_view.GetRoute().waypoints.size()) {
      UpdateScreenPoints();
   }
   if (m_screenPoints.size() < 2) {
      return false;
   }
   const float radius = plan::GetHitRadius(m_markerSize);
   // Waypoints are tried before legs, so a touch near both moves the existing waypoint and does
   // not insert another beside it.
   const int grabbed = plan::FindWaypointToDrag(m_screenPoints, QPointF(p), radius);
   if (grabbed >= 0) {
      m_dragged = grabbed;
      return true;
   }
   const std::optional<plan::LegHit> leg = plan::FindLegToSplit(m_screenPoints, QPointF(p), radius);
   if (!leg) {
      return false;
   }
   // The touch is still taken when the route is full, but m_dragged stays -1, so the pan that
   // follows changes nothing.
   if (!CanAddWaypoint(m_view.GetRoute())) {
      if (const ChartSources* model = m_map->GetSources()) {
         model->PostRouteFullMsg();
      }
      return true;
   }
   const map::Coordinate3D c = m_map->GetGeodeticCoordinate(leg->projection);
   // Splitting leg 0 between A and B inserts at index 1 and moves B to 2. The new waypoint is
   // dragged at once, so the same finger movement pulls it out of the leg.
   m_view.InsertRouteWaypoint(leg->leg + 1, vazu::navigation::Waypoint("WPT", c));
   m_dragged = leg->leg + 1;
   return true;
}

bool RoutePlan::OnPan(const QPoint& start, const QPoint& now)
{
   TARVO_LOG(panel, "OnPan ({}, {}) -> ({}, {})", start.x(), start.y(), now.x(), now.y());
   vazu::navigation::Route& route = m_view.GetRoute();
   // Checked against the route, not m_screenPoints, which lacks a waypoint just inserted until the
   // points are computed again.
   if (m_dragged < 0 || m_dragged >= static_cast<int>(route.waypoints.size())) {
      return false;
   }
   // Taken before the map scrolls, so it is the place under the finger in the view being touched.
   const map::Coordinate3D c = m_map->GetGeodeticCoordinate(QPointF(now));
   if (const std::optional<geometry::Vector2D<float>> step = plan::GetEdgeScroll(now, QSize(GetWidth(), GetHeight()),
                                                                                 m_map->GetTargetCamera().altitude)) {
      m_map->MoveView(*step);
   }
   const ChartSources* model = m_map->GetSources();
   vazu::waypoint::HashContainer::SearchResults found;
   if (model != nullptr) {
      // The search reaches ten map pixels around the finger, so the snapping feels the same at
      // each zoom. Without sources nothing is found and the waypoint follows the finger freely.
      found = model->GetWaypoints().Search(c, 10.0f * m_map->GetPixelLength(), {}, vazu::waypoint::class_type::All,
                                           vazu::waypoint::HashContainer::SortType::Distance, nullptr, true);
   }
   const vazu::navigation::Waypoint& dragged = route.waypoints[m_dragged];
   if (!found.empty()) {
      const map::Coordinate3D& at = found[0].waypoint->GetCoordinate();
      // While the finger stays near the same database waypoint the route is not set again.
      if (dragged.coordinate.longitude != at.longitude || dragged.coordinate.latitude != at.latitude) {
         route.Set(m_dragged, vazu::waypoint::MakeWaypoint(found[0].waypoint));
      }
   } else {
      route.Set(m_dragged, vazu::navigation::Waypoint("WPT", c));
   }
   m_view.Update();
   // Merging removes waypoints, so m_dragged could now point to another one. The drag ends, and
   // the finger must touch down again to go on.
   if (m_view.CleanupRoute(MergeDistance)) {
      m_dragged = -1;
   }
   return true;
}

bool RoutePlan::OnLongTouch(const QPoint& p)
{
   TARVO_LOG(panel, "OnLongTouch ({}, {})", p.x(), p.y());
   return m_dragged >= 0;
}

bool RoutePlan::OnTouch(const QPoint& p)
{
   TARVO_LOG(panel, "OnTouch ({}, {})", p.x(), p.y());
   vazu::navigation::Route& route = m_view.GetRoute();
   // The points date from an earlier update than the route may, so the index has to fit both
   // before it is used.
   if (m_deleteCandidate >= 0 && m_deleteCandidate < static_cast<int>(m_screenPoints.size())
       && m_deleteCandidate < static_cast<int>(route.waypoints.size())
       && plan::IsOnDeleteButton(m_screenPoints[m_deleteCandidate], p, m_markerSize)) {
      route.Erase(m_deleteCandidate);
      m_view.Update();
      m_deleteCandidate = -1;
      // The erased point must not be grabbed before the next frame.
      UpdateScreenPoints();
      return true;
   }
   // A tap beside the button ends up here as well: it moves the button to the waypoint tapped or,
   // on free map, drops it and goes on to append.
   m_dragged = -1;
   m_deleteCandidate = plan::FindDeleteCandidate(m_screenPoints, p, m_markerSize);
   if (m_deleteCandidate >= 0) {
      m_deleteDeadline = common::GetTime() + DeleteShowMs;
      return true;
   }
   return AppendFromSearch(p);
}

bool RoutePlan::AppendFromSearch(const QPoint& p)
{
   const map::Coordinate3D c = m_map->GetGeodeticCoordinate(QPointF(p));
   // The first waypoint of a route can only be an airfield or a user waypoint; later ones may be
   // of any class.
   const vazu::waypoint::ClassType mask = m_view.GetRoute().waypoints.empty()
                                           ? vazu::waypoint::class_type::Airfield | vazu::waypoint::class_type::User
                                           : vazu::waypoint::class_type::All;
   const float radius = dialog::WaypointSelector::GetSearchRadius(m_map->GetPixelLength());
   const AbstractPanelWindow* window = m_map->GetHost().window;
   const QPoint screen = window != nullptr ? window->MapToScreen(p, this) : p;
   const dialog::Result<dialog::Id::Waypoint> found =
      dialog::WaypointSelector::SearchAtTouch(c, mask, radius, false, screen, nullptr);
   const vazu::waypoint::AbstractWaypoint* chosen = found.found;
   if (chosen == nullptr) {
      return false;
   }
   m_view.AddRouteWaypoint(vazu::waypoint::MakeWaypoint(chosen));
   return true;
}

bool RoutePlan::OnPinch(const QPoint&, float)
{
   return false;
}

bool RoutePlan::OnKnob(const QPoint&, int)
{
   return false;
}

} // namespace panel::chart::route
