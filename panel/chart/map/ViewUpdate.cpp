/*
 * Decides when the map needs new terrain, vector, raster or shared layers, and runs the rebuild.
 * Request sets a deadline; once IsDue, Decide weighs the new view against the areas kept in
 * m_decision, the rebuild flags and the stored aircraft position, and calls start if something
 * changed. RunPass then rebuilds from m_decision. m_running hands m_decision from one thread to
 * the other, so it must not be written while a pass runs.
 */
#include "panel/chart/map/ViewUpdate.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/Sphere.h"

#include <QElapsedTimer>
#include <QPointF>

#include <algorithm>
#include <array>

namespace panel::chart {

namespace {

qxz::Level ViewLevel(std::uint32_t level)
{
   return qxz::Level(level);
}

// Milliseconds since the last step of a pass, restarting the timer.
qint64 TakePassStep(QElapsedTimer& timer)
{
   return timer.restart();
}

} // namespace

// The first view is due at once: m_pending starts true and the deadline is the current time.
// m_rebuildTerrain also starts true, so the first decision asks for a terrain pass whatever the
// level.
ViewUpdate::ViewUpdate(const map::Coordinate3D& aircraft) : m_deadline(common::GetTime()), m_vectorAircraft(aircraft)
{
   m_decision.camera = aircraft;
   m_decision.terrainArea.Set(ViewLevel(1), map::Coordinate2D(0, 0));
   m_decision.vectorArea.Set(ViewLevel(1), map::Coordinate2D(0, 0));
}

void ViewUpdate::Request(int delayMs)
{
   // Keeping the first deadline stops a stream of requests from pushing the update back without
   // end.
   if (m_pending) {
      return;
   }
   m_deadline = common::GetTime() + static_cast<std::uint32_t>(std::max(delayMs, 0));
   m_pending = true;
}

// A deadline of 4, set shortly before the wrap, gives -5 at clock 4294967295 (not due) and 0 at
// clock 4 (due). This holds for delays below 2^31 ms.
bool ViewUpdate::IsDue() const
{
   // The signed difference copes with the clock's 32-bit wrap.
   return m_pending && static_cast<std::int32_t>(common::GetTime() - m_deadline) >= 0;
}

std::uint32_t ViewUpdate::GetLevel(const map::BoundingRect& view)
{
   return std::min(qxz::GetOptimalLevel(view), MaxLevel);
}

bool ViewUpdate::Decide(const ViewInput& input, AbstractMapLayers& layers, const std::function<void()>& start)
{
   if (!m_pending) {
      return true;
   }
   // The request stays pending, so the caller can ask again once the pass has ended.
   if (IsRunning()) {
      return false;
   }
   layers.TakeInputs();
   const map::Sphere sphere;
   const QVector3D eye = sphere.GetCartesianCoordinate(input.target.longitude, input.target.latitude,
                                                       input.target.altitude);
   const map::BoundingRect view(sphere.GetGeodeticFrustrumPolyline(eye, FieldOfView, input.aspect));
   const std::uint32_t level = GetLevel(view);
   TARVO_DEBUG(panel, "Optimal level is {}.", level);

   const auto [terrainArea, terrainChanged] = GetSphereUpdate(level, input.target, layers);
   // The stored area stays the one last sent to a rebuild, since the edge test measures the camera
   // against it. Storing every new area would move the window along with the camera and defeat
   // that test.
   if (terrainChanged) {
      m_decision.terrainArea = terrainArea;
   }
   const auto [vectorArea, vectorChanged] = GetVectorUpdate(level, input, layers);
   if (vectorChanged) {
      m_decision.vectorArea = vectorArea;
   }
   const auto [rasterChanged, rasterArgument] = layers.TestRaster(input.target, FieldOfView, input.aspect);

   m_decision.view = view;
   // Must follow GetVectorUpdate, which compares the new target altitude with the camera of the
   // previous decision.
   m_decision.camera = input.target;
   m_decision.metresPerPixel = input.metresPerPixel;
   m_decision.terrain = terrainChanged;
   m_decision.vector = vectorChanged;
   m_decision.raster = rasterChanged;
   m_decision.rasterArgument = rasterArgument;
   // CheckGlobal comes first so that it is called even when news is already noted.
   m_decision.global = layers.CheckGlobal() || m_globalNews;
   m_globalNews = false;

   if (m_decision.terrain || m_decision.vector || m_decision.raster || m_decision.global) {
      // Publishes the decision to the pass.
      m_running.store(true, std::memory_order_release);
      start();
   }
   m_pending = false;
   return true;
}

void ViewUpdate::RunPass(AbstractMapLayers& layers)
{
   // Pairs with the release of Decide: the decision is complete here.
   if (!m_running.load(std::memory_order_acquire)) {
      return;
   }
   const Decision& d = m_decision;
   QElapsedTimer timer;
   timer.start();
   if (d.terrain) {
      // Cleared before the rebuild: a terrain change announced while it runs
      // asks for one more.
      m_rebuildTerrain.store(false);
      layers.UpdateSphere(d.terrainArea);
      TARVO_DEBUG(panel, "Sphere update in {}", TakePassStep(timer));
   }
   if (d.vector) {
      m_rebuildVector.store(false);
      layers.UpdateVector(d.vectorArea, d.camera, d.metresPerPixel);
      TARVO_DEBUG(panel, "Vector update in {}", TakePassStep(timer));
   }
   if (d.raster) {
      layers.UpdateRaster(d.view, d.camera, d.rasterArgument);
      TARVO_DEBUG(panel, "Raster update in {}", TakePassStep(timer));
   }
   // Runs in each pass, whatever d.global says; that flag lets Decide start a pass for shared news
   // alone.
   layers.UpdateGlobal(d.camera);
   TARVO_DEBUG(panel, "Global update in {}", TakePassStep(timer));
   // Counted before the state turns idle, so whoever sees idle also sees this pass in the count.
   // Once idle is stored, Decide may overwrite m_decision, so d must not be used after that.
   m_endedPasses.fetch_add(1, std::memory_order_release);
   m_running.store(false, std::memory_order_release);
}

std::pair<qez::TileArea4x4, bool> ViewUpdate::GetSphereUpdate(std::uint32_t level, const map::Coordinate3D& camera,
                                                              AbstractMapLayers& layers) const
{
   qez::TileArea4x4 area;
   const qez::TileArea4x4& current = m_decision.terrainArea;
   if (level <= CoarseLevel) {
      // No patch: the globe alone. Once the patch is gone only a terrain
      // change builds again.
      const bool changed = current.GetLevel().level <= CoarseLevel ? IsRebuildTerrain() : true;
      return {area, changed};
   }
   const std::uint32_t wanted = std::min(level, MaxTerrainLevel);
   area.Set(ViewLevel(wanted), camera);
   const std::uint32_t present = layers.GenerateTerrainIds(area);
   // The data may come from another level, so the window is placed and filled again there. With
   // level 11, wanted is 8; if present is 6, the area ends at level 6, and that is what is
   // compared with the current level.
   if (present != wanted) {
      area.Set(ViewLevel(present), camera);
      layers.GenerateTerrainIds(area);
   }
   bool changed = area.GetLevel().level != current.GetLevel().level || IsRebuildTerrain();
   if (!changed && current.GetRowCount() > 0) {
      changed = GetEdgeDistance(current, camera) < EdgeMargin;
   }
   return {area, changed};
}

std::pair<qvz::TileArea4x4, bool> ViewUpdate::GetVectorUpdate(std::uint32_t level, const ViewInput& input,
                                                              AbstractMapLayers& layers)
{
   const map::Coordinate3D& a = input.aircraft;
   qvz::TileArea4x4 area;
   area.Set(ViewLevel(level), input.target);
   layers.GenerateVectorIds(area);
   if (area.GetLevel().level != level) {
      area.Set(area.GetLevel(), input.target);
   }
   if (!IsRebuildVector()) {
      // Measured from the aircraft position stored at an earlier update, not from the last
      // decision, so short moves add up until they pass a limit.
      const bool climbed = std::abs(a.altitude - m_vectorAircraft.altitude) > VectorHeight;
      const bool moved = map::GetDistanceFlat(a, m_vectorAircraft) > VectorDistance;
      if (climbed || moved) {
         SetRebuildVector();
      }
   }
   if (IsRebuildVector() || input.target.altitude != m_decision.camera.altitude) {
      m_vectorAircraft = a;
      return {area, true};
   }
   const qvz::TileArea4x4& current = m_decision.vectorArea;
   const bool changed = current.GetRowCount() > 0 && current.GetLevel().level != 0
                     && GetEdgeDistance(current, input.target) < EdgeMargin;
   return {area, changed};
}

float ViewUpdate::GetEdgeDistance(const qxz::TileArea4x4& area, const map::Coordinate3D& camera)
{
   const map::BoundingRect r = area.GetBoundingRect();
   const float south = r.GetLatitudeMin();
   const float north = r.GetLatitudeMax();
   const float west = r.GetWest();
   const float dLon = r.GetLongitudeSpan();
   const float dLat = north - south;
   if (!(dLon > 0) || !(dLat > 0)) {
      return 0; // no window: as good as at its edge
   }
   float east = west + dLon;
   if (east > map::TwoPi) {
      east -= map::TwoPi;
   }
   const map::Sphere sphere;
   float result = 1.0f;
   static constexpr std::array<QPointF, 4> Directions = {QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0), QPointF(0, -1)};
   for (const QPointF& direction : Directions) {
      const map::Coordinate3D p = sphere.GetGeodeticCoordinate(camera, direction, FieldOfView);
      // Each value is the distance from one border divided by the area's size: with west 1.0, dLon
      // 0.4 and a point at 1.1, the west fraction is 0.25 and the east one 0.75. The smallest over
      // the four points counts.
      const float fractions[4] = {
         map::SignedWrap(p.longitude - west) / dLon,
         map::SignedWrap(east - p.longitude) / dLon,
         map::SignedWrap(p.latitude - south) / dLat,
         map::SignedWrap(north - p.latitude) / dLat,
      };
      for (const float f : fractions) {
         result = std::min(result, f);
      }
   }
   TARVO_DEBUG(panel, "Distance to border {}", result);
   return result;
}

} // namespace panel::chart
