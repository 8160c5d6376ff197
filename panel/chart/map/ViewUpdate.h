#pragma once

#include "mapdata/elevation/ElevationArea.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/geo/MapBase.h"
#include "mapdata/vector/TileArea4x4.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace panel::chart {

// What the map's view update reads and rebuilds: the tile sources of its
// decisions (GUI thread) and the layer rebuilds of one pass (map thread).
// The map item's own implementation drives the renderers; tests use fakes.
class AbstractMapLayers
{
public:
   virtual ~AbstractMapLayers() = default;

   // GUI thread, while no pass runs.
   // Fills the window's elevation ids; the level the data come from.
   virtual std::uint32_t GenerateTerrainIds(qez::TileArea4x4& area) = 0;
   // Fills the window's vector ids; the level they are of.
   virtual std::uint32_t GenerateVectorIds(qvz::TileArea4x4& area) = 0;
   // {changed, argument} of the raster layer for the camera.
   virtual std::pair<bool, int> TestRaster(const map::Coordinate3D& camera, float fieldOfView, float aspect) = 0;
   // Whether the shared layers (weather) have news.
   virtual bool CheckGlobal() = 0;
   // Copies what the tests and the pass read of the GUI thread's state
   // (position, options); first in every decision.
   virtual void TakeInputs() {}

   // Map thread, one pass.
   virtual void UpdateSphere(const qez::TileArea4x4& area) = 0;
   virtual void UpdateVector(const qvz::TileArea4x4& area, const map::Coordinate3D& camera, float metresPerPixel) = 0;
   virtual void UpdateRaster(const map::BoundingRect& view, const map::Coordinate3D& camera, int argument) = 0;
   virtual void UpdateGlobal(const map::Coordinate3D& camera) = 0;
};

// The view as a decision sees it, taken on the GUI thread.
struct ViewInput
{
   map::Coordinate3D target;   // the target camera
   map::Coordinate3D aircraft; // the aircraft position
   float aspect = 4.0f / 3.0f;
   float metresPerPixel = 0;
};

// The map's view update: a request with a deadline, the decision which
// layers a view needs rebuilt, and the pass of the map thread that rebuilds
// them. Requests and decisions run on the GUI thread; the pass on the map
// thread.
//
// Hand-over: a decision is made only while the pass state is idle, read
// with acquire; the decision results and the layers' inputs are written
// before the state becomes running (release) and read only by that pass,
// which sets the state back to idle (release) as its very last step. The rebuild flags are atomics: the
// GUI thread sets them at any time and the pass clears each one before the
// rebuild that serves it, so a request made during a rebuild is kept.
class ViewUpdate
{
public:
   static constexpr float FieldOfView = 0.7853982f; // pi / 4
   static constexpr std::uint32_t MaxLevel = 13;
   static constexpr std::uint32_t MaxTerrainLevel = 8;
   static constexpr std::uint32_t CoarseLevel = 2; // at or below: no terrain patch
   static constexpr float EdgeMargin = 0.05f;
   static constexpr float VectorDistance = 2500.0f; // m of aircraft travel
   static constexpr float VectorHeight = 100.0f;    // m of aircraft climb or descent

   // The results of the last decision, read by the pass it starts.
   struct Decision
   {
      bool terrain = false;
      bool vector = false;
      bool raster = false;
      bool global = false;
      map::Coordinate3D camera;
      float metresPerPixel = 0;
      map::BoundingRect view;
      qez::TileArea4x4 terrainArea;
      qvz::TileArea4x4 vectorArea;
      int rasterArgument = 0;
   };

   // Pending, with the terrain to build; both areas at level 1 around (0, 0).
   explicit ViewUpdate(const map::Coordinate3D& aircraft);

   // A request due delay ms from now; a pending request keeps its deadline.
   void Request(int delayMs);
   bool IsPending() const noexcept { return m_pending; }
   // Pending and its deadline passed.
   bool IsDue() const;
   std::uint32_t GetDeadline() const noexcept { return m_deadline; }

   // GUI thread. Nothing pending: true. A pass running: false, the request
   // kept. Otherwise decides, calls start when anything changed (the state
   // is running by then), clears the request and returns true.
   bool Decide(const ViewInput& input, AbstractMapLayers& layers, const std::function<void()>& start);

   // Map thread: one pass over the last decision.
   void RunPass(AbstractMapLayers& layers);
   bool IsRunning() const noexcept { return m_running.load(std::memory_order_acquire); }
   // Passes ended so far: a pass may start and end between two looks at
   // IsRunning.
   std::uint64_t GetEndedPasses() const noexcept { return m_endedPasses.load(std::memory_order_acquire); }

   // {area, changed} for the level (GUI thread).
   std::pair<qez::TileArea4x4, bool> GetSphereUpdate(std::uint32_t level, const map::Coordinate3D& camera,
                                                     AbstractMapLayers& layers) const;
   std::pair<qvz::TileArea4x4, bool> GetVectorUpdate(std::uint32_t level, const ViewInput& input,
                                                     AbstractMapLayers& layers);
   // How near the view from the camera comes to the area's border, as a
   // fraction of the area's size (negative when beyond it), at most 1.
   static float GetEdgeDistance(const qxz::TileArea4x4& area, const map::Coordinate3D& camera);
   // The level for a view rectangle, capped.
   static std::uint32_t GetLevel(const map::BoundingRect& view);

   // Set from outside (notifications), any time.
   void SetRebuildTerrain() noexcept { m_rebuildTerrain.store(true); }
   void SetRebuildVector() noexcept { m_rebuildVector.store(true); }
   bool IsRebuildTerrain() const noexcept { return m_rebuildTerrain.load(); }
   bool IsRebuildVector() const noexcept { return m_rebuildVector.load(); }
   // GUI thread: the shared layers reported news (the check that found it
   // took it); the next decision runs a pass for it.
   void NoteGlobalNews() noexcept { m_globalNews = true; }

   // GUI thread: valid while no pass runs.
   const Decision& GetDecision() const noexcept { return m_decision; }
   const map::Coordinate3D& GetVectorAircraft() const noexcept { return m_vectorAircraft; }

   // The owner is being destroyed and waits for the pass.
   void SetClosing() noexcept { m_closing.store(true); }
   bool IsClosing() const noexcept { return m_closing.load(); }

private:
   // GUI thread only.
   bool m_pending = true;
   std::uint32_t m_deadline = 0;
   map::Coordinate3D m_vectorAircraft;
   bool m_globalNews = false;
   // Written by the GUI thread while idle, read by the pass.
   Decision m_decision;
   std::atomic<bool> m_running{false};
   std::atomic<std::uint64_t> m_endedPasses{0};
   std::atomic<bool> m_rebuildTerrain{true};
   std::atomic<bool> m_rebuildVector{false};
   std::atomic<bool> m_closing{false};
};

} // namespace panel::chart
