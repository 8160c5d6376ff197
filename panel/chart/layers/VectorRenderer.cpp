/*
 * Builds the lines, filled areas and labels of the vector map for a window of tiles and draws
 * them. Initialize has to come first, because it creates the two layers that Update fills. Update
 * reads tiles and stores into one Content, adds lines kind by kind, then refills the areas and
 * replaces the labels; Render draws areas, lines and text in that order. Labels pass between the
 * two under m_labelMutex, while lines and areas are flagged on their layers for upload. Lengths
 * are measured on a sphere of radius 1, so metres are divided by EarthRadius.
 */
#include "panel/chart/layers/VectorRenderer.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "gl/FontRenderer.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/Sphere.h"
#include "mapdata/vector/AirfieldCache.h"
#include "mapdata/vector/TileArea4x4.h"
#include "mapdata/vector/TileCache.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/TransitVFR.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionMaps.h"
#include "panel/Commons.h"
#include "panel/chart/layers/AbstractVectorSymbols.h"
#include "panel/chart/layers/VectorAtlasSymbols.h"

#include <QColor>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace panel::chart::layers {

namespace {

constexpr unsigned int VecWhite = 0xFFFFFFFFu;
constexpr unsigned int VecBlack = 0xFF000000u;
constexpr float VecPi = 3.14159265358979f;
// These two sub-kinds are the ones that show the heliport image in the atlas's symbol table.
constexpr int HeliportSubKind1 = 8;
constexpr int HeliportSubKind2 = 9;
constexpr std::size_t LayerReserve = 1 << 16;

bool IsHeliport(const vazu::waypoint::AbstractWaypoint& w)
{
   return w.GetClassType() == vazu::waypoint::class_type::Airfield
       && (w.GetSubType() == HeliportSubKind1 || w.GetSubType() == HeliportSubKind2);
}

// An airfield that shows when zoomed out: one runway at least and an
// identifier.
bool IsMajorAirfield(const vazu::waypoint::airfield::Airfield& a)
{
   return !a.GetRunways().empty() && !a.GetICAO().empty();
}

} // namespace

const unsigned int g_aAirfieldTypeColor[VectorRenderer::AirfieldTypeColorCount] = {
   0xFF000000, 0xFF00B300, 0xFFFFFFFF, 0xFF000000, 0xFF00B300, 0xFF4D4D4D, 0xFF808080, 0xFF99CCFF,
   0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF4D4D4D, 0xFFC1C040, 0xFF206020, 0xFF00FFFF,
   0xFF0099FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
   0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000,
   0x90606060, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0099FF, 0xFFFFFFFF, 0xFFFF00FF, 0xFFFF66FF,
};

// Shared by all renderers, so a zone prepared for one map can serve another.
AirspaceAreaCache VectorRenderer::s_areaCache;

VectorRenderer::VectorRenderer(const qvz::TileCache& tiles, const AbstractVectorSymbols* symbols,
                               const VectorStores& stores)
   : m_tiles(tiles), m_symbols(symbols), m_stores(stores)
{
}

// m_symbols is taken from m_atlasSymbols, so m_atlasSymbols must stay declared before it in the
// class; members are initialised in declaration order. A null atlas leaves m_symbols null, which
// the lookups check for.
VectorRenderer::VectorRenderer(const qvz::TileCache& tiles, const VectorAtlas* atlas, const VectorStores& stores)
   : m_tiles(tiles),
     m_atlasSymbols(atlas != nullptr ? std::make_unique<VectorAtlasSymbols>(*atlas) : nullptr),
     m_symbols(m_atlasSymbols.get()),
     m_stores(stores)
{
}

// Defined here, where VectorAtlasSymbols is a complete type, as a unique_ptr needs to delete it.
VectorRenderer::~VectorRenderer() = default;

void VectorRenderer::Initialize(QObject* parent)
{
   m_lines.Initialize(parent);
   m_lines.SetLayer(m_lines.CreateNewLayer());
   m_areas.Initialize(parent);
   m_areas.SetLayer(m_areas.CreateNewLayer());
}

// Pen numbers are the values of Pixmap in VectorAtlas.h. Since t is the length of one pixel, the
// factors are widths in pixels: type 2 with subtype 3 gives pen 1 and a line two pixels wide at
// any zoom, until MinLineWidth takes over close to the ground.
std::pair<int, float> VectorRenderer::GetLineAttr(const qvz::Polyline& polyline, float t) noexcept
{
   int pen = 4;
   float width = 1.1f * t;
   switch (polyline.GetType()) {
   case 0:
      pen = 5;
      width = 2.0f * t;
      break;
   case 1:
      pen = 3;
      width = 1.5f * t;
      break;
   case 2:
      switch (polyline.GetSubtype()) {
      case 0:
         pen = 0;
         width = 4.0f * t;
         break;
      case 1:
         pen = 1;
         width = 3.0f * t;
         break;
      case 3:
      case 4:
         pen = 1;
         width = 2.0f * t;
         break;
      default:
         pen = 2;
         width = 2.5f * t;
         break;
      }
      break;
   case 3:
      pen = 6;
      width = 2.5f * t;
      break;
   default: break;
   }
   return {pen, std::max(width, MinLineWidth)};
}

// The colours go to the same area layer as the zone fills, so they too have red in the low byte. A
// kind without a case, or a sub-kind outside the table, gets the last colour.
unsigned int VectorRenderer::GetColor(int kind, int subKind) noexcept
{
   switch (kind) {
   case 4: return 0x90606060u;
   case 5: return 0xFFC1C040u;
   case 6: return 0xF0A80030u;
   case 100:
      if (subKind >= 0 && subKind < AirfieldTypeColorCount) {
         return g_aAirfieldTypeColor[subKind];
      }
      break;
   default: break;
   }
   return 0xE0010040u;
}

// Only heliports can be switched off here. A heliports setting of 0 hides the symbol; MakeLabels
// asks for 2 before it adds the name, so a setting of 1 shows the symbol alone.
bool VectorRenderer::FilterSymbol(const ::option::Maps& maps, const vazu::waypoint::AbstractWaypoint* waypoint)
{
   if (waypoint == nullptr) {
      return false;
   }
   return !IsHeliport(*waypoint) || maps.heliports != 0;
}

float VectorRenderer::GetZoneBorderPixels(float h) noexcept
{
   if (h <= 0.006f) {
      return 22.0f;
   }
   if (h >= 0.06f) {
      return 10.0f;
   }
   // Falls in a straight line between the two limits and meets both without a jump: at 0.033 it
   // gives 22 - 12 * 0.027 / 0.054 = 16 pixels.
   return 22.0f - 12.0f * (h - 0.006f) / 0.054f;
}

std::vector<map::Coordinate2D> VectorRenderer::GetZoneRing(const std::vector<map::Coordinate2D>& polygon,
                                                           unsigned int fill, float t)
{
   if (polygon.size() <= MaxUnsimplifiedPoints) {
      return polygon;
   }
   // A filled ring has a fixed tolerance, so s_areaCache is asked for the same ring at every zoom.
   // A ring with only an outline is not cached and can follow the zoom, losing detail finer than
   // about five pixels.
   return map::SimplifyRing(polygon, fill != 0 ? FillSimplifyTolerance : 5.0f * t);
}

float VectorRenderer::GetLabelPixelSize(const qvz::Place& label, float metresPerPixel) noexcept
{
   // A non-zero height at one metre per pixel marks a label with a height of its own, which is
   // then worked out for the current zoom and kept at 13 or more. Other labels go by type: 0 gives
   // 20, 3 gives 14, and types outside 0 to 3 give 13.
   if (label.GetPixelHeight(1.0f) != 0) {
      return std::max(13.0f, static_cast<float>(label.GetPixelHeight(metresPerPixel)));
   }
   const int type = label.GetType();
   return type >= 0 && type <= 3 ? static_cast<float>(20 - 2 * type) : 13.0f;
}

int VectorRenderer::GetLabelRotation(int angle, int mapDegrees) noexcept
{
   // The remainder keeps the sign of its left side, hence the second addition: angle 10 on a map
   // turned by 400 gives -30 first and 330 in the end.
   return ((angle - mapDegrees + 360) % 360 + 360) % 360;
}

int VectorRenderer::GetMapDegrees(float rotation) noexcept
{
   // Floor after adding a half also rounds negative angles to the nearest degree; a plain cast
   // would turn -89.5 into -89 where -90 is wanted.
   return static_cast<int>(std::floor(rotation * 180.0f / VecPi + 0.5f));
}

// Returns indices into screen, in the order of the input, and stops at MaxLabels, so earlier
// labels win when there are too many. Points within 10 pixels of the edge are left out: a viewport
// of 800 by 600 accepts x from 10 to 790 and y from 10 to 590.
std::vector<std::size_t> VectorRenderer::ChooseLabels(const std::vector<QPointF>& screen, QSize viewport)
{
   const QRectF visible(10, 10, viewport.width() - 20, viewport.height() - 20);
   std::vector<std::size_t> chosen;
   for (std::size_t i = 0; i < screen.size() && chosen.size() < static_cast<std::size_t>(MaxLabels); ++i) {
      if (visible.contains(screen[i])) {
         chosen.push_back(i);
      }
   }
   return chosen;
}

QRectF VectorRenderer::FindPen(int pen) const
{
   // Without symbols the rectangle is empty, and AddLine then draws nothing.
   return m_symbols != nullptr ? m_symbols->FindPen(pen) : QRectF();
}

void VectorRenderer::AddLine(opengl::Lines& lines, const std::vector<map::Coordinate2D>& points, float width,
                             const QRectF& pen, bool caps)
{
   // A pen missing from the atlas draws nothing; its zero-size rectangle
   // would sample one texel of another image.
   if (!pen.isEmpty()) {
      lines.AddSphere(points, width, pen, caps);
   }
}

QPointF VectorRenderer::GetScreenCoordinate(const map::Coordinate3D& c, const QMatrix4x4& matrix,
                                            const QSize& viewport) const
{
   // Mapping a QVector3D includes the division by w, so the visible range is -1 to 1 on both axes.
   // In a viewport 800 wide, an x of 0 lands at 400. The y result counts from the bottom edge;
   // AddLabels turns it over.
   const QVector3D p = matrix.map(map::Sphere(1.0f).GetCartesianCoordinate(c.longitude, c.latitude, c.altitude));
   return {viewport.width() * (p.x() * 0.5 + 0.5), viewport.height() * (p.y() * 0.5 + 0.5)};
}

void VectorRenderer::AddAreas(const qvz::AreaMap& areas, float altitude)
{
   const map::Sphere sphere(1.0f);
   std::vector<QVector3D> positions;
   for (const auto& [key, area] : areas.Get()) {
      // The buffer is reused from area to area. The positions must keep the order of the vertices,
      // because the indices refer to them by place.
      positions.clear();
      positions.reserve(area.GetVertices().size());
      for (const map::Coordinate2D& v : area.GetVertices()) {
         positions.push_back(sphere.GetCartesianCoordinate(v.longitude, v.latitude, altitude));
      }
      m_areas.Add(positions, area.GetIndices(), GetColor(area.GetType(), area.GetSubtype()));
   }
}

void VectorRenderer::AddArea(unsigned int id, const std::vector<map::Coordinate2D>& ring, float altitude,
                             unsigned int colour)
{
   // Unlike FillAreas, this neither clears the layer nor marks it dirty.
   const AirspaceAreaCache::ItemPtr item = s_areaCache.Get(id, ring, altitude, colour);
   m_areas.Add(item->positions, item->indices, item->color);
}

std::vector<qvz::Place> VectorRenderer::GetLabels() const
{
   // The lock lasts until the returned copy is complete, so the caller can use the list while
   // SetLabels replaces the original.
   std::lock_guard lock(m_labelMutex);
   return m_labels;
}

void VectorRenderer::Update(const qvz::TileArea4x4& window, const map::Coordinate3D& eye, float metresPerPixel,
                            const VectorInputs& inputs)
{
   opengl::Lines* lines = GetBuildLines();
   if (lines == nullptr || m_areas.GetLayer() == nullptr) {
      TARVO_WARN(gl, "VectorRenderer: Update before Initialize; nothing built.");
      return;
   }
   const std::uint32_t start = common::GetMonotonicMs();
   // Dividing by EarthRadius turns the metres of one pixel into its length on the unit sphere; a
   // width of n times this value is n pixels wide.
   const Pass pass{eye.altitude, metresPerPixel / EarthRadius, map::Coordinate2D(eye.longitude, eye.latitude), inputs,
                   *lines};
   const Content content = ReadContent(window, pass.h);
   TARVO_DEBUG(gl, "# AS zones {}, Eye altitude {}", content.zones.size(), pass.h);
   TARVO_DEBUG(gl, "Loaded {} vector tiles in {} ms.", window.GetIds().size(), common::GetMonotonicMs() - start);

   const std::uint32_t generateStart = common::GetMonotonicMs();
   AddTileLines(pass, content.polylines);
   // The zone fills wait for the other areas, so that the area layer is
   // emptied and refilled in one short run while the GL thread may still
   // upload the last build.
   const std::vector<AirspaceAreaCache::ItemPtr> zoneFills = AddZones(pass, content.zones);
   AddTransits(pass, content.transits);
   NearAirfields near = AddWaypoints(pass, content.waypoints);
   // Needs the airfields found by AddWaypoints and adds one drawing entry for each of them, which
   // FillAreas and MakeLabels rely on further down.
   AddDrawings(pass, near);
   TARVO_DEBUG(gl, "Generated lines in {} ms.", common::GetMonotonicMs() - generateStart);
   // Requested only now that tile lines, zones, transits, runways and drawings are all in, so that
   // the upload gets the whole build.
   m_lines.GetLayer()->RequestCopyToVBO();

   FillAreas(zoneFills, content.areas, near);
   SetLabels(MakeLabels(pass, window, content, near));
}

VectorRenderer::Content VectorRenderer::ReadContent(const qvz::TileArea4x4& window, float h) const
{
   // Tiles of the window, merged kind by kind.
   Content content;
   for (const qxz::Id& id : window.GetIds()) {
      // A tile the cache does not return is passed over, and the map is built from the rest.
      if (const auto tile = m_tiles.GetTile(id)) {
         content.polylines.Add(tile->GetPolylines());
         content.areas.Add(tile->GetAreas());
      }
   }
   // The three stores are asked with the same keys, those of the window's bounding rectangle.
   // Above their altitude limits zones and waypoints stay empty, so the later steps have nothing
   // to do; transits are read at any height and AddTransits applies the limit.
   const std::vector<std::uint16_t> keys = map::GetKeys(window.GetBoundingRect());
   if (m_stores.airspace != nullptr && h < ZoneAltitude) {
      content.zones = m_stores.airspace->GetZones(keys);
   }
   if (m_stores.waypoints != nullptr && h < WaypointAltitude) {
      content.waypoints = m_stores.waypoints->GetWaypoints(keys);
   }
   if (m_stores.transits != nullptr) {
      content.transits = m_stores.transits->GetTransitVFRs(keys);
   }
   return content;
}

void VectorRenderer::AddTileLines(const Pass& pass, const qvz::PolylineMap& polylines) const
{
   for (const auto& [key, polyline] : polylines.Get()) {
      const auto [pen, width] = GetLineAttr(polyline, pass.t);
      // The pen is looked up once for a polyline, as its separate lines share type and subtype.
      const QRectF rect = FindPen(pen);
      for (const auto& line : polyline.GetLines()) {
         AddLine(pass.lines, line, width, rect, true);
      }
   }
}

// Adds the outlines to the line layer at once but only returns the fills, which the caller must
// pass to FillAreas. A zone is dropped when the filter rejects it, when it is not active now, when
// its category has no pen or when it is too small to see.
std::vector<AirspaceAreaCache::ItemPtr> VectorRenderer::AddZones(
   const Pass& pass, const std::vector<const vazu::airspace::Zone*>& zones) const
{
   // Outline always, fill through the cache.
   std::vector<AirspaceAreaCache::ItemPtr> fills;
   const float t = pass.t;
   const float border = t * panel::Commons::GetPixel(GetZoneBorderPixels(pass.h));
   // The area of a square five pixels wide; a zone smaller than these 25 square pixels is skipped.
   const float minArea = (5.0f * t) * (5.0f * t);
   const VectorInputs& in = pass.inputs;
   for (const vazu::airspace::Zone* zone : zones) {
      if (!in.airspaceFilter.Filter(*zone, in.aircraftAltitude, in.flying) || !zone->GetActive().IsActive(in.now)) {
         continue;
      }
      const auto category = ::option::AirspaceStyles::GetCategory(static_cast<std::uint8_t>(zone->GetType()),
                                                                  static_cast<std::uint8_t>(zone->GetClass()));
      const auto [rect, fill] = m_symbols != nullptr ? m_symbols->FindAirspace(category)
                                                     : std::pair<QRectF, std::uint32_t>{};
      // A category without a pen loses its fill along with its outline.
      if (rect.width() <= 0 || rect.height() <= 0) {
         continue;
      }
      // Outline and fill both use this simplified ring, so their edges agree.
      const std::vector<map::Coordinate2D> ring = GetZoneRing(zone->GetCoordinates(), fill, t);
      // The sign of the area depends on the direction in which the ring runs, hence the absolute
      // value.
      if (std::fabs(map::CalculateRingArea(ring)) < minArea) {
         continue;
      }
      pass.lines.AddSphere(ring, border, rect, false);
      if (fill != 0) {
         fills.push_back(s_areaCache.Get(zone->GetId(), ring, 0.0f, fill));
      }
   }
   return fills;
}

void VectorRenderer::AddTransits(const Pass& pass, const std::vector<const vazu::waypoint::TransitVFR*>& transits) const
{
   // Style 0 also coloured pen 14 when the atlas was filled. Visibility and width are read afresh
   // in each Update, whereas a new colour waits for the atlas to be filled again.
   const ::option::OFMLayer& layer = pass.inputs.maps.layers[0];
   if (!layer.shown || pass.h >= TransitAltitude) {
      return;
   }
   const QRectF rect = FindPen(14);
   for (const vazu::waypoint::TransitVFR* transit : transits) {
      AddLine(pass.lines, transit->points, pass.t * layer.pen.width, rect, true);
   }
}

// Adds symbols and runways, and returns the airfields close enough to the eye for detailed
// drawings. Zoomed out, only airfields with a runway and an identifier remain.
VectorRenderer::NearAirfields VectorRenderer::AddWaypoints(
   const Pass& pass, const vazu::waypoint::HashContainer::WaypointList& waypoints) const
{
   NearAirfields near;
   const float h = pass.h;
   const float symbol = pass.t * panel::Commons::GetPixel(25.0f);
   const bool zoomedOut = h > ZoomedOutAltitude;
   for (const vazu::waypoint::AbstractWaypoint* w : waypoints) {
      // The cast relies on the class type Airfield being carried by Airfield objects alone.
      const auto* airfield = w->GetClassType() == vazu::waypoint::class_type::Airfield
                              ? static_cast<const vazu::waypoint::airfield::Airfield*>(w)
                              : nullptr;
      if (zoomedOut && (airfield == nullptr || !IsMajorAirfield(*airfield))) {
         continue;
      }
      const bool symbolShown = FilterSymbol(pass.inputs.maps, w);
      if (!symbolShown && airfield == nullptr) {
         continue;
      }
      const map::Coordinate2D at(w->GetCoordinate().longitude, w->GetCoordinate().latitude);
      // A hidden symbol does not end the work on an airfield: a heliport that is switched off
      // still has its runways drawn and can still join the near list.
      if (symbolShown && m_symbols != nullptr) {
         if (const QRectF rect = m_symbols->FindWaypoint(w); !rect.isEmpty()) {
            pass.lines.AddSpherePoint(at, symbol, rect);
         }
      }
      if (airfield == nullptr) {
         continue;
      }
      if (h < RunwayAltitude && map::GetDistanceFlat(pass.eye, at) < NearAirfieldMetres) {
         near.airfields.push_back(airfield);
      }
      const map::FlatEarth flat(at);
      for (const auto& runway : airfield->GetRunways()) {
         if (!runway.IsValid()) {
            continue;
         }
         std::vector<map::Coordinate2D> line(2);
         float width = 0;
         // Close in, the runway has its true ends and its true width, converted from metres to the
         // unit sphere.
         if (h < RunwayAltitude) {
            const auto ends = runway.GetCenterLine(at);
            line = {ends.first, ends.second};
            width = runway.GetWidth() / EarthRadius;
         } else {
            const float course = runway.GetDirection1().trueCourse;
            // Further out, a stroke through the airfield's position stands for the runway and
            // scales with the symbol. It reaches 0.65 of the symbol size both ways, converted to
            // metres for FlatEarth: a symbol of 20 pixels gets a stroke 26 long and 6 wide.
            const float reach = 0.65f * symbol * EarthRadius;
            line = {flat.GetWGSFromPhiR(course + VecPi, reach), flat.GetWGSFromPhiR(course, reach)};
            width = 0.3f * symbol;
         }
         AddLine(pass.lines, line, width, FindPen(runway.IsPaved() ? 7 : 8), false);
         // Only paved runways get a centre line, two pixels wide and from end to end.
         if (h < MarkingAltitude && runway.IsPaved()) {
            AddLine(pass.lines, line, 2.0f * pass.t, FindPen(9), false);
         }
      }
   }
   return near;
}

void VectorRenderer::AddDrawings(const Pass& pass, NearAirfields& near) const
{
   // The drawings' procedure lines follow the pilot's layer styles.
   static constexpr int StyleOf[4] = {2, 1, 3, 4};
   for (const auto* airfield : near.airfields) {
      std::shared_ptr<const qvz::Airfield> detail;
      if (m_stores.airfields != nullptr) {
         detail = m_stores.airfields->GetAirfield(airfield->GetDetailId());
      }
      // A missing drawing is stored as null, not skipped, so that drawings[i] belongs to
      // airfields[i]; MakeLabels depends on the shared index.
      near.drawings.push_back(detail);
      if (detail == nullptr) {
         continue;
      }
      for (const auto& [key, polyline] : detail->GetPolylines().Get()) {
         // Sub-kinds outside 37 to 40 use the pen of the runway centre line, two pixels wide.
         int pen = 9;
         float width = 2.0f * pass.t;
         const int sub = polyline.GetSubtype();
         if (sub >= 37 && sub <= 40) {
            // Sub-kind 39 reads style StyleOf[2] = 3 and uses pen 12, which the atlas coloured
            // from that same style.
            const ::option::OFMLayer& style = pass.inputs.maps.layers[static_cast<std::size_t>(StyleOf[sub - 37])];
            if (!style.shown) {
               continue;
            }
            pen = 10 + (sub - 37);
            width = pass.t * style.pen.width;
         } else if (sub == 2 && pass.h > MarkingAltitude) {
            // Sub-kind 2 disappears above the altitude at which the runway centre lines also stop.
            continue;
         }
         const QRectF rect = FindPen(pen);
         for (const auto& line : polyline.GetLines()) {
            AddLine(pass.lines, line, width, rect, true);
         }
      }
   }
}

// Replaces the whole area layer: zone fills, then tile areas, then the drawings of near airfields,
// all at altitude 0.
void VectorRenderer::FillAreas(const std::vector<AirspaceAreaCache::ItemPtr>& zoneFills, const qvz::AreaMap& areas,
                               const NearAirfields& near)
{
   m_areas.Clear();
   for (const AirspaceAreaCache::ItemPtr& fill : zoneFills) {
      m_areas.Add(fill->positions, fill->indices, fill->color);
   }
   AddAreas(areas, 0.0f);
   for (const auto& detail : near.drawings) {
      // Near airfields without a drawing have a null entry here.
      if (detail != nullptr) {
         AddAreas(detail->GetAreas(), 0.0f);
      }
   }
   // Marked last, when the layer is complete again.
   m_areas.GetLayer()->SetDirty();
}

// The order decides which labels survive, because ChooseLabels keeps the first ones up to
// MaxLabels: waypoint names, then the places and runway designators of near airfields, then the
// places of the tiles.
std::vector<qvz::Place> VectorRenderer::MakeLabels(const Pass& pass, const qvz::TileArea4x4& window,
                                                   const Content& content, const NearAirfields& near) const
{
   // Waypoints, runway designators, tile places.
   std::vector<qvz::Place> labels;
   const bool zoomedOut = pass.h > ZoomedOutAltitude;
   for (const vazu::waypoint::AbstractWaypoint* w : content.waypoints) {
      const bool isAirfield = w->GetClassType() == vazu::waypoint::class_type::Airfield;
      // The same test as in AddWaypoints, so a waypoint dropped there when zoomed out has no name
      // left on the map.
      if (zoomedOut && (!isAirfield || !IsMajorAirfield(*static_cast<const vazu::waypoint::airfield::Airfield*>(w)))) {
         continue;
      }
      if (IsHeliport(*w) && pass.inputs.maps.heliports != 2) {
         continue;
      }
      labels.emplace_back(w->GetKeyName(), WaypointLabelType,
                          map::Coordinate2D(w->GetCoordinate().longitude, w->GetCoordinate().latitude));
   }
   if (pass.h < MarkingAltitude) {
      for (std::size_t i = 0; i < near.airfields.size(); ++i) {
         if (near.drawings[i] == nullptr) {
            // Without a drawing an airfield gets no runway designators either, though its runways
            // are drawn.
            continue;
         }
         for (const qvz::Place& place : near.drawings[i]->GetPlaces().Get()) {
            labels.push_back(place);
         }
         const auto* airfield = near.airfields[i];
         const map::Coordinate2D at(airfield->GetCoordinate().longitude, airfield->GetCoordinate().latitude);
         for (const auto& runway : airfield->GetRunways()) {
            if (!runway.IsValid()) {
               continue;
            }
            const auto ends = runway.GetCenterLine(at);
            auto designator = [&labels](const std::string& text, const map::Coordinate2D& c, float course) {
               qvz::Place p(text, WaypointLabelType, c);
               // The course goes from radians to whole degrees, so pi / 2 is stored as 90. The
               // mask keeps ten bits, enough to leave 0 to 360 unchanged.
               p.SetRotation(static_cast<std::int16_t>(std::lround(course * 180.0f / VecPi) & 0x3FF));
               p.SetGlyphColor(VecWhite, 1.0f);
               p.SetOutlineColor(VecBlack, 0.2f);
               p.SetPixelHeight(30);
               p.SetScaled(true);
               labels.push_back(std::move(p));
            };
            designator(runway.GetDirection1().designator, ends.first, runway.GetDirection1().trueCourse);
            // A negative course means that there is no second direction to label.
            if (runway.GetDirection2().trueCourse >= 0) {
               designator(runway.GetDirection2().designator, ends.second, runway.GetDirection2().trueCourse);
            }
         }
      }
   }
   for (const qxz::Id& id : window.GetIds()) {
      if (const auto tile = m_tiles.GetTile(id)) {
         for (const qvz::Place& place : tile->GetPlaces().Get()) {
            labels.push_back(place);
         }
      }
   }
   return labels;
}

void VectorRenderer::SetLabels(std::vector<qvz::Place> labels)
{
   // The list was built without the lock; only the move happens under it, so a Render in progress
   // on another thread delays it, but not the work before it.
   std::lock_guard lock(m_labelMutex);
   m_labels = std::move(labels);
}

void VectorRenderer::Render(const QMatrix4x4& matrix, opengl::FontRenderer* font, QSize viewport, float rotation,
                            float metresPerPixel)
{
   if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
      // With culling on, triangles wound the other way round would vanish.
      context->functions()->glDisable(GL_CULL_FACE);
   }
   m_areas.Render(matrix);
   // Lines follow the areas so that outlines and routes are painted over the fills. Without
   // symbols the texture is null.
   m_lines.Render(matrix, m_symbols != nullptr ? m_symbols->GetTexture() : nullptr);
   if (font != nullptr) {
      AddLabels(matrix, *font, viewport, rotation, metresPerPixel);
   }
}

void VectorRenderer::AddLabels(const QMatrix4x4& matrix, opengl::FontRenderer& font, QSize viewport, float rotation,
                               float metresPerPixel)
{
   QMatrix4x4 labelTransform;
   labelTransform.scale(1.0f, -1.0f, 1.0f);
   // The matrix turns y over: translation acts on the point first, then the scale, giving height -
   // y. In a viewport 600 high, a label 450 above the bottom is placed at y = 150 below, and this
   // matrix takes it back to 450.
   labelTransform.translate(0.0f, -static_cast<float>(viewport.height()), 0.0f);
   const int mapDegrees = GetMapDegrees(rotation);

   // Held to the end of the method, because the chosen indices and the label references point into
   // m_labels, which SetLabels may replace at any moment.
   std::lock_guard lock(m_labelMutex);
   std::vector<QPointF> screen;
   screen.reserve(m_labels.size());
   for (const qvz::Place& label : m_labels) {
      // One point for each label in the same order, so that an index from ChooseLabels fits both
      // lists.
      screen.push_back(GetScreenCoordinate(map::Coordinate3D(label.GetCoordinate(), 0.0f), matrix, viewport));
   }
   for (const std::size_t i : ChooseLabels(screen, viewport)) {
      const qvz::Place& label = m_labels[i];
      font.SetPixelSize(GetLabelPixelSize(label, metresPerPixel));
      // A thickness of 0 means that the label brings no style of its own; glyph and outline fall
      // back to their defaults separately.
      if (label.GetGlyphThickness() != 0) {
         font.SetGlyph(QColor::fromRgba(label.GetGlyphColor()), label.GetGlyphThickness());
      } else {
         font.SetGlyph(Qt::black, 1.1f);
      }
      if (label.GetOutlineThickness() != 0) {
         font.SetOutline(QColor::fromRgba(label.GetOutlineColor()), label.GetOutlineThickness());
      } else {
         font.SetOutline(Qt::lightGray, 0.5f);
      }
      const float x = static_cast<float>(screen[i].x());
      const float y = static_cast<float>(viewport.height() - screen[i].y());
      const int angle = label.GetRotation();
      // Angle 0 stands for text that stays upright on the screen however the map is turned. It is
      // centred across its point and set five pixels lower.
      if (angle == 0) {
         font.AddText(label.GetName(), QPointF(x, y + 5.0f), 0.5f, 0.0f, labelTransform);
      } else {
         // Text with an angle turns with the map. Moving to the point before rotating makes it
         // spin about its own position, and the text is then centred on the origin both ways.
         QMatrix4x4 turned = labelTransform;
         turned.translate(x, y, 0.0f);
         turned.rotate(static_cast<float>(GetLabelRotation(angle, mapDegrees)), 0.0f, 0.0f, 1.0f);
         font.AddText(label.GetName(), QPointF(0, 0), 0.5f, 0.5f, turned);
      }
   }
}

} // namespace panel::chart::layers
