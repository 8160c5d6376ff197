#pragma once

#include "gl/AreaRenderer.h"
#include "gl/LineRenderer.h"
#include "mapdata/geo/MapBase.h"
#include "mapdata/vector/Area.h"
#include "mapdata/vector/Place.h"
#include "mapdata/vector/Polyline.h"
#include "navigation/waypoint/HashContainer.h"
#include "panel/chart/layers/AirspaceAreaCache.h"
#include "panel/chart/layers/VectorSources.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QObject;

namespace option {
class Maps;
}
namespace qvz {
class TileArea4x4;
class TileCache;
} // namespace qvz
namespace qvz {
class Airfield;
}
namespace vazu::airspace {
class Zone;
}
namespace vazu::waypoint {
class AbstractWaypoint;
class TransitVFR;
namespace airfield {
class Airfield;
}
} // namespace vazu::waypoint

namespace opengl {
class FontRenderer;
}

namespace panel::chart::layers {

class AbstractVectorSymbols;
class VectorAtlas;

// The vector layer of the moving map: roads, rivers, areas, airspace zones,
// waypoint symbols, runways and airfield drawings with their labels. The map
// worker rebuilds it (Update); the GL thread draws the last hand-over
// (Render). Lines cross by the line layer's swap, areas by the area layer's
// mutex and dirty flag, labels under the label mutex.
class VectorRenderer
{
public:
   static constexpr float EarthRadius = 6371000.0f;
   static constexpr float MinLineWidth = 2e-6f;
   // Eye altitudes (earth radii) below which each kind of content is built.
   static constexpr float ZoneAltitude = 0.07f;
   static constexpr float WaypointAltitude = 0.038f;
   static constexpr float TransitAltitude = 0.023f;
   static constexpr float ZoomedOutAltitude = 0.018f;
   static constexpr float RunwayAltitude = 0.004f;
   static constexpr float MarkingAltitude = 0.0007f;
   static constexpr float NearAirfieldMetres = 20000.0f;
   static constexpr std::size_t MaxUnsimplifiedPoints = 60;
   static constexpr float FillSimplifyTolerance = 8e-5f;
   static constexpr int MaxLabels = 50;
   static constexpr std::int16_t WaypointLabelType = -1; // 0xFFFF
   static constexpr int AirfieldTypeColorCount = 39;

   // One process-wide cache of zone fills.
   static AirspaceAreaCache s_areaCache;

   // The symbols may be null until the atlas exists (then nothing has a
   // pen); a store left null draws nothing of its kind.
   VectorRenderer(const qvz::TileCache& tiles, const AbstractVectorSymbols* symbols, const VectorStores& stores = {});
   // On the map symbol atlas (null: no symbols yet).
   VectorRenderer(const qvz::TileCache& tiles, const VectorAtlas* atlas, const VectorStores& stores = {});
   ~VectorRenderer();
   VectorRenderer(const VectorRenderer&) = delete;
   VectorRenderer& operator=(const VectorRenderer&) = delete;

   // GL thread, before the map worker's first Update.
   void Initialize(QObject* parent);
   // Map worker thread: rebuilds the window for the eye from the tiles, the
   // stores and the inputs the GUI thread took for this pass.
   void Update(const qvz::TileArea4x4& window, const map::Coordinate3D& eye, float metresPerPixel,
               const VectorInputs& inputs = {});
   // GL thread: rotation of the map in radians, metresPerPixel the scale
   // for scaled label heights. Labels go to the painter's font renderer.
   void Render(const QMatrix4x4& matrix, opengl::FontRenderer* font, QSize viewport, float rotation,
               float metresPerPixel);
   // The labels alone, as Render adds them: a map picture kept from an
   // earlier frame has them added again each frame, in that frame's view.
   void AddLabels(const QMatrix4x4& matrix, opengl::FontRenderer& font, QSize viewport, float rotation,
                  float metresPerPixel);

   QPointF GetScreenCoordinate(const map::Coordinate3D& c, const QMatrix4x4& matrix, const QSize& viewport) const;
   void AddAreas(const qvz::AreaMap& areas, float altitude);
   void AddArea(unsigned int id, const std::vector<map::Coordinate2D>& ring, float altitude, unsigned int colour);

   // The labels of the last rebuild, copied under the label mutex.
   std::vector<qvz::Place> GetLabels() const;
   opengl::AreaRenderer& GetAreaRenderer() noexcept { return m_areas; }
   opengl::LineRenderer& GetLineRenderer() noexcept { return m_lines; }

   // How each kind is drawn (no GL needed).
   // (pen, width in radians) of a polyline kind at t radians per pixel.
   static std::pair<int, float> GetLineAttr(const qvz::Polyline& polyline, float t) noexcept;
   // Area colour in vertex byte order.
   static unsigned int GetColor(int kind, int subKind) noexcept;
   static bool FilterSymbol(const ::option::Maps& maps, const vazu::waypoint::AbstractWaypoint* waypoint);
   // Zone border width in design pixels at eye altitude h.
   static float GetZoneBorderPixels(float h) noexcept;
   // The ring drawn for a zone outline: as given up to 60 points, else
   // simplified (fixed tolerance when filled, five pixels when not).
   static std::vector<map::Coordinate2D> GetZoneRing(const std::vector<map::Coordinate2D>& polygon, unsigned int fill,
                                                     float t);
   // Font pixel size of a label at the scale.
   static float GetLabelPixelSize(const qvz::Place& label, float metresPerPixel) noexcept;
   // Degrees a label of the angle is turned by on a map turned by mapDegrees.
   static int GetLabelRotation(int angle, int mapDegrees) noexcept;
   // The map rotation in whole degrees, halves up.
   static int GetMapDegrees(float rotation) noexcept;
   // Indices of the labels to draw: those inside the viewport inset by ten
   // pixels, the first 50 of them in list order.
   static std::vector<std::size_t> ChooseLabels(const std::vector<QPointF>& screen, QSize viewport);

private:
   // One rebuild: the eye (altitude in earth radii), radians per pixel, the
   // pass's inputs and the line layer it builds.
   struct Pass
   {
      float h;
      float t;
      map::Coordinate2D eye;
      const VectorInputs& inputs;
      opengl::Lines& lines;
   };
   // What the window holds, read from the tiles and the stores. The
   // waypoint hits keep the database snapshots they point into alive.
   struct Content
   {
      qvz::PolylineMap polylines;
      qvz::AreaMap areas;
      std::vector<const vazu::airspace::Zone*> zones;
      vazu::waypoint::HashContainer::WaypointList waypoints;
      std::vector<const vazu::waypoint::TransitVFR*> transits;
   };
   // The near airfields and their drawings (null where there is none).
   struct NearAirfields
   {
      std::vector<const vazu::waypoint::airfield::Airfield*> airfields;
      std::vector<std::shared_ptr<const qvz::Airfield>> drawings;
   };

   // The steps of Update, in their order.
   Content ReadContent(const qvz::TileArea4x4& window, float h) const;
   void AddTileLines(const Pass& pass, const qvz::PolylineMap& polylines) const;
   // Zone outlines go to the lines; their fills come back for the areas.
   std::vector<AirspaceAreaCache::ItemPtr> AddZones(const Pass& pass,
                                                    const std::vector<const vazu::airspace::Zone*>& zones) const;
   void AddTransits(const Pass& pass, const std::vector<const vazu::waypoint::TransitVFR*>& transits) const;
   // Waypoint symbols and runways; returns the near airfields.
   NearAirfields AddWaypoints(const Pass& pass, const vazu::waypoint::HashContainer::WaypointList& waypoints) const;
   void AddDrawings(const Pass& pass, NearAirfields& near) const;
   void FillAreas(const std::vector<AirspaceAreaCache::ItemPtr>& zoneFills, const qvz::AreaMap& areas,
                  const NearAirfields& near);
   std::vector<qvz::Place> MakeLabels(const Pass& pass, const qvz::TileArea4x4& window, const Content& content,
                                      const NearAirfields& near) const;
   void SetLabels(std::vector<qvz::Place> labels);

   // The line layer's builder; null before Initialize.
   opengl::Lines* GetBuildLines() noexcept { return m_lines.GetLines(); }
   QRectF FindPen(int pen) const;
   static void AddLine(opengl::Lines& lines, const std::vector<map::Coordinate2D>& points, float width,
                       const QRectF& pen, bool caps);

   const qvz::TileCache& m_tiles;
   std::unique_ptr<AbstractVectorSymbols> m_atlasSymbols; // when made on the atlas
   const AbstractVectorSymbols* m_symbols;
   VectorStores m_stores;
   opengl::LineRenderer m_lines;
   opengl::AreaRenderer m_areas;
   mutable std::mutex m_labelMutex;
   std::vector<qvz::Place> m_labels;
};

// The colours of airfield-drawing areas by sub-kind, vertex byte order.
extern const unsigned int g_aAirfieldTypeColor[VectorRenderer::AirfieldTypeColorCount];

} // namespace panel::chart::layers
