/*
 * Draws a side view of a path: sky, terrain, airspaces, altitude lines, waypoint names and the
 * aircraft with its time marks. The constructor samples the terrain and fixes the altitude range;
 * the Draw methods then only read the two mappings, so the layers line up. Both mappings use the
 * pixel size of the device the painter had at construction, so the drawing must go to one of the
 * same size. DrawAltitudeLines and DrawPOI share PlaceNames, which lets altitude labels make room
 * for names. The caller sets the order of the layers, and later ones cover earlier ones.
 */
#include "panel/chart/profile/PathProfileImage.h"

#include "app/base/Pixmaps.h"
#include "foundation/text/Utf8.h"
#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/geo/Sphere.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/ZoneIntersection.h"
#include "navigation/core/NavigationCore.h"
#include "navigation/waypoint/HashContainer.h"
#include "panel/Commons.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace map::path_profile {

namespace {

const QLinearGradient& AirGradient()
{
   static const QLinearGradient gAir = [] {
      QLinearGradient g(0, 0, 0, 1);
      g.setCoordinateMode(QGradient::ObjectBoundingMode);
      g.setSpread(QGradient::PadSpread);
      g.setColorAt(0.0, QColor(109, 193, 255, 202));
      g.setColorAt(1.0, QColor(18, 80, 110, 203));
      return g;
   }();
   return gAir;
}

// Stretched over the whole device, not over the ground shape: the colour at a pixel depends on its
// height in the image, so high terrain looks browner than low terrain.
const QLinearGradient& GroundGradient()
{
   static const QLinearGradient gGround = [] {
      QLinearGradient g(0, 0, 0, 1);
      g.setCoordinateMode(QGradient::StretchToDeviceMode);
      g.setSpread(QGradient::PadSpread);
      g.setColorAt(0.0, QColor(204, 105, 0));
      g.setColorAt(1.0, QColor(35, 117, 0));
      return g;
   }();
   return gGround;
}

// An image, not a pixmap: the profile is drawn off the GUI thread.
const QImage& PlaneImage()
{
   static const QImage pxPlane = pixmap::Pixmaps::GetScaledImage(pixmap::Id::PlaneSide, QSize(48, 48));
   return pxPlane;
}

// Marks along the path closer than this are one mark.
constexpr float MarkSpacing = 20.0f;
// A mark this near the left edge has its name right of its line.
constexpr float LeftEdge = 2.0f;

// Lower ranks are placed first, and PlaceNames drops a mark that would crowd one already kept.
int MarkRank(vazu::waypoint::ClassType type) noexcept
{
   namespace ct = vazu::waypoint::class_type;
   switch (type) {
   case ct::Airfield: return 0;
   case ct::NavAid: return 1;
   case ct::VFR: return 2;
   case ct::User: return 3;
   default: return 4;
   }
}

// The top byte is ignored, so a value that differs from NoColor there alone is also no colour.
bool HasProfileColour(std::uint32_t c) noexcept
{
   return (c & 0xFFFFFFu) != (::option::NoColor & 0xFFFFFFu);
}

QColor ProfileColour(std::uint32_t c)
{
   return QColor::fromRgb(c & 0xFFFFFFu);
}

} // namespace

// m_horizontal is built from m_width, so the class must declare m_width before it: members are
// initialised in the order of their declaration, not of this list.
PathProfileImage::PathProfileImage(QPainter& painter, const ProfileStores& stores, const ProfileInputs& inputs,
                                   std::vector<map::Coordinate3D> path, float altBottom, float altTop)
   : m_stores(stores),
     m_inputs(inputs),
     m_aircraft(inputs.aircraft),
     m_width(static_cast<float>(painter.device()->width())),
     m_height(static_cast<float>(painter.device()->height())),
     m_horizontal(std::move(path), m_width)
{
   ConstructTerrain(altBottom, altTop);
}

void PathProfileImage::ConstructTerrain(float altBottom, float altTop)
{
   const std::vector<map::Coordinate3D>& path = m_horizontal.GetPath();
   const float total = m_horizontal.GetTotalLength();
   if (total > 0 && m_width > 0) {
      // One sample per 4 pixels of the path.
      const float step = 4.0f / (m_width / total) / map::EarthRadius;
      const map::Sphere unit(1.0f);
      for (std::size_t i = 1; i < path.size(); ++i) {
         std::vector<map::Coordinate3D> points = unit.GetArcPoints(path[i - 1], path[i], step);
         if (points.empty()) {
            continue;
         }
         std::vector<bool> known(points.size(), false);
         if (m_stores.elevation != nullptr) {
            known = m_stores.elevation->GetElevations(points);
         }
         m_terrain.Append(static_cast<unsigned>(i - 1), m_horizontal, points, known);
      }
   }
   float bottom = altBottom;
   float top = altTop;
   if (m_terrain.HasKnownTerrain()) {
      const auto [minimum, maximum] = m_terrain.GetMinMaxAltitude();
      // Known terrain can lift both limits, with 30 m to spare: 0 to 3000 with terrain from 400 to
      // 3200 becomes 370 to 3230. The bottom does not go below altBottom, nor the top below
      // altTop.
      bottom = std::max(altBottom, minimum - 30.0f);
      top = std::max(altTop, maximum + 30.0f);
   }
   // Keeps the division below from having a zero divisor: equal or reversed limits get a range of
   // 100 m.
   if (!(top > bottom)) {
      top = bottom + 100.0f;
   }
   // Puts top at y 0 and bottom at y m_height. With a height of 300 and a range of 0 to 3000 m the
   // scale is -0.1 and the offset 300, so 1000 m is at y 200.
   m_altitude.scale = m_height / (bottom - top);
   m_altitude.offset = -m_altitude.scale * top;
   // Has to come last: it needs the altitude mapping, which in turn needs the samples of all legs.
   m_terrain.ConvertToPixCloseRingAndLock(m_altitude, m_width, m_height);
}

void PathProfileImage::DrawProfile(QPainter& painter) const
{
   painter.setBrush(AirGradient());
   painter.setPen(QPen(QBrush(Qt::darkGray), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   painter.drawRect(QRectF(0, 0, m_width - 1, m_height - 1));
   painter.setPen(Qt::NoPen);
   painter.setBrush(GroundGradient());
   const std::vector<QPointF>& ring = m_terrain.GetRing();
   painter.drawPolygon(ring.data(), static_cast<int>(ring.size()), Qt::OddEvenFill);
   // Where the terrain is not known nothing is drawn as ground: the whole
   // height is hatched, as the ground there may be anywhere.
   painter.setBrush(QBrush(QColor(60, 60, 60), Qt::BDiagPattern));
   for (const auto& [from, to] : m_terrain.GetUnknownRanges(m_width)) {
      painter.drawRect(QRectF(from, 0, to - from, m_height));
   }
}

// Returns the closed outline of a zone between two x positions, and the y of its floor halfway
// between them for placing the name. Two fixed limits give a rectangle. A limit measured from the
// ground follows the terrain points instead: the floor runs from x0 to x1 and the ceiling back
// from x1 to x0, so the points go round the shape in one direction.
std::pair<QVector<QPointF>, float> PathProfileImage::MakeZonePolygon(const vazu::airspace::Zone* zone, float x0,
                                                                     float x1) const
{
   using vazu::airspace::AltAttr;
   const bool floorGround = zone->GetFloorReference() == AltAttr::Ground;
   const bool ceilingGround = zone->GetCeilingReference() == AltAttr::Ground;
   const float floorY = m_altitude.ToY(zone->GetFloor(0));
   const float ceilingY = m_altitude.ToY(zone->GetCeiling(0));
   QVector<QPointF> outline;
   if (!floorGround && !ceilingGround) {
      outline = {{x0, floorY}, {x1, floorY}, {x1, ceilingY}, {x0, ceilingY}};
      return {outline, floorY};
   }
   // Reads the ground altitude back from the y of the terrain line, so the limits follow the line
   // in pixels.
   const auto groundOf = [this](const QPointF& p) { return m_altitude.ToAltitude(static_cast<float>(p.y())); };
   const auto floorOver = [&](const QPointF& p) { return m_altitude.ToY(zone->GetFloor(groundOf(p))); };
   const auto ceilingOver = [&](const QPointF& p) { return m_altitude.ToY(zone->GetCeiling(groundOf(p))); };
   const QPointF p0 = m_terrain.GetLinePoint(x0);
   const QPointF p1 = m_terrain.GetLinePoint(x1);
   const std::span<const QPointF> inner = m_terrain.GetSegmentInside(x0, x1);
   if (floorGround) {
      outline.push_back({x0, floorOver(p0)});
      for (const QPointF& s : inner) {
         outline.push_back({s.x(), floorOver(s)});
      }
      outline.push_back({x1, floorOver(p1)});
   } else {
      outline.push_back({x0, floorY});
      outline.push_back({x1, floorY});
   }
   if (ceilingGround) {
      outline.push_back({x1, ceilingOver(p1)});
      for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
         outline.push_back({it->x(), ceilingOver(*it)});
      }
      outline.push_back({x0, ceilingOver(p0)});
   } else {
      outline.push_back({x1, ceilingY});
      outline.push_back({x0, ceilingY});
   }
   return {outline, floorOver(m_terrain.GetLinePoint((x0 + x1) / 2))};
}

void PathProfileImage::DrawZone(QPainter& painter, const QVector<QPointF>& outline,
                                const ::option::AirspaceStyle& style)
{
   // The wide band goes first, so that the fill and the thinner outline lie on top of it.
   if (HasProfileColour(style.band)) {
      painter.setPen(QPen(QBrush(ProfileColour(style.band)), 5.0, Qt::SolidLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawPolygon(outline.data(), static_cast<int>(outline.size()));
   }
   Qt::PenStyle penStyle = Qt::SolidLine;
   switch (style.outline.style) {
   case 0: penStyle = Qt::NoPen; break;
   case 2: penStyle = Qt::DashLine; break;
   case 3: penStyle = Qt::DotLine; break;
   default: break;
   }
   // A width below 1 truncates to 0, which Qt still draws as a one-pixel line; only style 0
   // removes the line.
   painter.setPen(QPen(QBrush(ProfileColour(style.outline.color)), std::trunc(style.outline.width), penStyle));
   painter.setBrush(HasProfileColour(style.fill) ? QBrush(ProfileColour(style.fill)) : QBrush(Qt::NoBrush));
   painter.drawPolygon(outline.data(), static_cast<int>(outline.size()), Qt::OddEvenFill);
}

// Needs a path with some length, as k divides by it. Without useAircraft the search gets altitude
// 0 and not flying, which keeps the aircraft's state out of the result.
void PathProfileImage::DrawAirspace(QPainter& painter, bool useAircraft) const
{
   if (m_stores.airspace == nullptr || !m_horizontal.IsValid() || m_horizontal.GetPath().size() < 2
       || m_horizontal.GetTotalLength() <= 0) {
      return;
   }
   const auto zones = vazu::airspace::BuildZoneIntersections(
      *m_stores.airspace, m_inputs.airspaceFilter, useAircraft ? m_aircraft.altitude : 0.0f,
      useAircraft && m_inputs.flying, m_horizontal.GetPath(), m_horizontal.GetDistances());
   const float k = m_width / m_horizontal.GetTotalLength();
   for (const vazu::airspace::ZoneIntersection& zi : zones) {
      const vazu::airspace::Zone* zone = zi.zone;
      if (zone->GetType() == vazu::airspace::Type::Other) {
         continue;
      }
      const ::option::AirspaceStyle& style = m_inputs.airspaceStyles.GetStyle(
         static_cast<std::uint8_t>(zone->GetType()), static_cast<std::uint8_t>(zone->GetClass()));
      const float ceilingY = std::max(0.0f, m_altitude.ToY(zone->GetCeiling(0)));
      for (const auto& [entry, exit] : zi.crossings) {
         const float x0 = k * entry.distance;
         const float x1 = k * exit.distance;
         const auto [outline, middleFloor] = MakeZonePolygon(zone, x0, x1);
         DrawZone(painter, outline, style);
         panel::Commons::UseFont(painter, panel::FontSize::Small, Qt::white, true);
         if (HasProfileColour(style.fill)) {
            painter.setPen(Qt::black);
         }
         // The name goes halfway between ceiling and floor, both held to the image: a ceiling y of
         // -50 counts as 0 and a floor y of 400 in an image 300 high as 300, which gives 150.
         const QPointF at((x0 + x1) / 2, (ceilingY + std::min(m_height, middleFloor)) / 2);
         panel::Commons::DrawText(painter, at, QString::fromStdString(zone->GetName()), {0.5, 0.5});
         if (zone->GetClass() != vazu::airspace::Class::Unknown) {
            panel::Commons::DrawText(painter, at + QPointF(0, 18), QString(vazu::airspace::GetLetter(zone->GetClass())),
                                     {0.5, 0.5});
         }
      }
   }
}

void PathProfileImage::DrawAltitudeLines(QPainter& painter) const
{
   const unit::Key unitKey = m_inputs.altitudeUnit;
   const float bottom = unit::Convert(m_altitude.ToAltitude(m_height), unit::key::m, unitKey);
   const float top = unit::Convert(m_altitude.ToAltitude(0), unit::key::m, unitKey);
   // The step is in the displayed unit, so the lines fall on round numbers of that unit and are
   // converted back to metres for drawing.
   const float step = unitKey == unit::key::feet ? 2000.0f : 500.0f;
   // The tolerance absorbs conversion errors: 3.000005 stays 3 instead of moving up to 4, which
   // would lose the lowest line.
   const auto roundUp = [](float v) {
      const float f = std::floor(v);
      return v - f < 1e-5f ? f : f + 1.0f;
   };
   const auto roundDown = [](float v) {
      const float c = std::ceil(v);
      return c - v < 1e-5f ? c : c - 1.0f;
   };
   const float first = roundUp(bottom / step) * step;
   const float last = roundDown(top / step) * step;
   // A range that holds fewer than two lines gets none. From 370 to 3230 m, first is 500 and last
   // 3000; from 600 to 1400 m both are 1000 and nothing is drawn.
   if (!(first < last)) {
      return;
   }
   panel::Commons::UseFont(painter, panel::FontSize::Small, Qt::white, false);
   // A name at the left edge reads upwards right of its line, from the top
   // down over the labels there: those labels stand right of the name.
   const QFontMetrics font = painter.fontMetrics();
   std::vector<QRectF> names;
   for (const NameMark& m : PlaceNames(font)) {
      if (m.x <= LeftEdge) {
         const QRect box = font.boundingRect(m.name);
         // Width and height change places because the name is drawn turned by 90 degrees; the y of
         // 3 matches the one in DrawPOI.
         names.emplace_back(m.x, 3.0, box.height(), box.width());
      }
   }
   painter.setPen(QPen(QBrush(Qt::white), 1.0, Qt::DotLine));
   for (float v = first; v <= top; v += step) {
      const int y = static_cast<int>(m_altitude.ToY(unit::Convert(v, unitKey, unit::key::m)));
      painter.drawLine(0, y, static_cast<int>(m_width), y);
      const QString text = QString::number(static_cast<double>(v), 'f', 0);
      const QRect box = font.boundingRect(text);
      qreal x = 0;
      // At most one name is in this list: PlaceNames keeps names at least MarkSpacing apart, far
      // more than LeftEdge. A label moved past it cannot run into a second one.
      for (const QRectF& name : names) {
         if (QRectF(x, y - box.height(), box.width(), box.height()).intersects(name)) {
            x = std::max(x, name.right() + 2.0);
         }
      }
      panel::Commons::DrawText(painter, QPointF(x, y), text, {0, 1});
   }
}

// The choice depends on the font height, so the two callers agree on the names only if the painter
// has the same font metrics in both.
std::vector<PathProfileImage::NameMark> PathProfileImage::PlaceNames(const QFontMetrics& font) const
{
   if (m_stores.waypoints == nullptr || m_horizontal.GetPath().size() < 2) {
      return {};
   }
   // 11,661.904 m reaches the corners of a 20 km by 12 km corridor piece.
   const auto waypoints = m_stores.waypoints->SearchAlong(m_horizontal.GetPath(), 10000.0f, 11661.904f, 0xffff);
   struct Mark
   {
      float x;
      float cross;
      int rank;
      const vazu::waypoint::AbstractWaypoint* waypoint;
   };
   std::vector<Mark> marks;
   for (const vazu::waypoint::AbstractWaypoint* w : waypoints) {
      // A waypoint can get a mark on several legs, for instance where the path passes it twice.
      // The 6000 m limit is half the width of the 12 km corridor.
      for (const HorizontalMapping::XPL& p : m_horizontal.CoorToX(w->GetCoordinate(), MarkSpacing, 6000.0f)) {
         if (p.x >= 0 && p.x <= m_width) {
            marks.push_back({p.x, std::fabs(p.crossTrack), MarkRank(w->GetClassType()), w});
         }
      }
   }
   // One name to a column a text line wide: a line and a name for every
   // point ahead made a comb that hid the picture. Airfields come first,
   // then navaids, reporting points and the rest, each nearest the path
   // first.
   std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
      return a.rank != b.rank ? a.rank < b.rank : a.cross < b.cross;
   });
   const float spacing = std::max(MarkSpacing, static_cast<float>(font.height()) + 2.0f);
   std::vector<NameMark> kept;
   for (const Mark& m : marks) {
      // The sort order makes this a greedy choice: an airfield at x 100 removes a navaid at x 110,
      // even if the navaid is nearer the path.
      if (std::none_of(kept.begin(), kept.end(), [&](const NameMark& k) { return std::fabs(k.x - m.x) < spacing; })) {
         // A list's 8-bit Latin-1 name decodes as UTF-8 only by chance.
         const std::string& key = m.waypoint->GetKeyName();
         kept.push_back({m.x, utf8::IsValid(key) ? QString::fromStdString(key)
                                                 : QString::fromLatin1(key.data(), static_cast<int>(key.size()))});
      }
   }
   return kept;
}

// Sets no font itself: the painter must already have the one meant for the names, the small one if
// the altitude labels are to leave the right room.
void PathProfileImage::DrawPOI(QPainter& painter) const
{
   const std::vector<NameMark> kept = PlaceNames(painter.fontMetrics());
   painter.setPen(QPen(QBrush(Qt::black), 2.0, Qt::DashLine));
   for (const NameMark& m : kept) {
      const QPointF ground = m_terrain.GetLinePoint(m.x);
      painter.drawLine(static_cast<int>(m.x), 0, static_cast<int>(m.x), static_cast<int>(ground.y()));
      painter.save();
      painter.translate(m.x, 3);
      painter.rotate(-90);
      // After the turn the text runs up the image and its downward direction points right.
      // Anchoring the end of the text keeps the name below the top edge; anchoring its bottom puts
      // it left of the line, and anchoring its top puts it right, where a name at the left edge
      // still has room.
      panel::Commons::DrawText(painter, QPointF(0, 0), m.name, m.x <= LeftEdge ? QPointF(1.0, 0.0) : QPointF(1.0, 1.0));
      painter.restore();
   }
}

void PathProfileImage::DrawAircraftAndPrediction(QPainter& painter) const
{
   // The aircraft is projected however far aside it is, and the first matching leg in path order
   // is used. A non-empty result also means that the total length is above 0.
   const std::vector<HorizontalMapping::XPL> places = m_horizontal.CoorToX(m_aircraft, 0.0f,
                                                                           std::numeric_limits<float>::max());
   if (places.empty()) {
      return;
   }
   const float x = places.front().x;
   const float y = m_altitude.ToY(m_aircraft.altitude);
   painter.setPen(QPen(QBrush(Qt::lightGray), 2.0, Qt::SolidLine));
   painter.drawLine(QPointF(x, y), QPointF(m_width, y));
   painter.drawLine(QPointF(x, 0), m_terrain.GetLinePoint(x));
   const QImage& plane = PlaneImage();
   // With an image 48 pixels wide the left side is 32 pixels left of x, so a third of the plane
   // lies ahead of the line.
   painter.drawImage(QPoint(static_cast<int>(x) - 2 * plane.width() / 3, static_cast<int>(y) - plane.height() / 2),
                     plane);

   const float speed = m_inputs.groundSpeed;
   if (!(speed >= 12.0f)) {
      return;
   }
   const float metresPerPixel = m_horizontal.GetTotalLength() / m_width;
   // The lookup gets the distance left between the aircraft and the right edge, so the choice of
   // times fits the visible part.
   const vazu::navigation::TimeInterval* row = vazu::navigation::FindTimeIntervalLowerBound(speed, (m_width - x)
                                                                                                      * metresPerPixel);
   if (row == nullptr) {
      return;
   }
   panel::Commons::UseFont(painter, panel::FontSize::Small, Qt::white, false);
   const QBrush labelBrush(panel::GetStdColor(panel::Color::White));
   for (const auto& [t, label] : {std::pair{row->minor, row->minorLabel}, std::pair{row->major, row->majorLabel}}) {
      // At 100 m per pixel, a speed of 100 and a t of 300 give 30,000 m, which is 300 pixels right
      // of the aircraft.
      const float xt = t * speed / metresPerPixel + x;
      if (xt < -0.1f || xt > m_width + 0.1f) {
         continue;
      }
      // Set again for each mark, as the loop leaves the dotted white pen behind.
      painter.setPen(Qt::black);
      const QRect box = panel::Commons::DrawTextRect(painter, QPointF(xt, m_height), QString::fromLatin1(label),
                                                     {0.5, 1.0}, labelBrush, 1);
      painter.setPen(QPen(QBrush(Qt::white), 1.0, Qt::DotLine));
      painter.drawLine(QPointF(xt, box.top()), QPointF(xt, 0));
   }
}

} // namespace map::path_profile
