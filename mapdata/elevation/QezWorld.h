#pragma once

#include "foundation/geometry/Rect.h"
#include "mapdata/elevation/ElevationArea.h"
#include "mapdata/elevation/ElevationColors.h"
#include "mapdata/elevation/Elevations.h"
#include "mapdata/elevation/TileCache.h"
#include "mapdata/elevation/TileExistance.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qez {

class World;

// The level of the local grid and of the world's single queries.
inline constexpr std::uint32_t LocalLevel = 8;
// What the local grid answers where it has no answer: the position is not
// covered, or the grid holds no data there.
inline constexpr float NotCovered = -999.0f;

// n x n raw samples around a centre, the southern row first.
struct ElevationSquare
{
   std::vector<EleShade> samples;
   map::Coordinate2D centre;
};

// The grid of the 4 x 4 level-8 tiles around the aircraft, rebuilt on a
// thread of its own when the aircraft leaves the middle of the grid, and
// swapped in under the mutex. Update, Wait and the destructor belong to one
// thread (the GUI thread); the queries may come from any.
class WorldLocal
{
public:
   explicit WorldLocal(const World& world);
   // Waits for a running build.
   ~WorldLocal();
   WorldLocal(const WorldLocal&) = delete;
   WorldLocal& operator=(const WorldLocal&) = delete;

   // Once a second with the aircraft position (GUI thread): starts a build
   // when the thread is idle and the position is outside the grid's core.
   void Update(const map::Coordinate2D& position);

   // Metres, or NotCovered (outside the grid, or no data there).
   float GetElevation(const map::Coordinate2D& position) const;
   // Sets each altitude, NotCovered where the grid has no answer; true when
   // at least one point got NotCovered.
   bool GetElevations(std::vector<map::Coordinate3D>& points) const;
   // n x n raw samples at step metres around the position; empty for an odd
   // n, without a grid, or when the square reaches beyond the grid.
   ElevationSquare GetElevationSquare(const map::Coordinate2D& position, float step, int n) const;

   // The level-8 global pixels the grid covers (null before the first grid).
   gui::Rect GetCovered() const;
   bool IsRunning() const noexcept { return m_running.load(std::memory_order_acquire); }
   // Until the build started last has ended.
   void Wait();

private:
   // One grid build around the request.
   void Run();

   // The grid's sample at a level-8 global pixel, NoDataSample outside;
   // called with the mutex held.
   EleShade SampleLocked(std::int64_t gx, std::int64_t gy) const noexcept;
   bool IsCoveredLocked(std::int64_t gx, std::int64_t gy) const noexcept;

   const World& m_world;
   mutable std::mutex m_mutex;
   Elevations m_grid;
   TileArea4x4 m_window;
   gui::Rect m_covered = gui::Rect::Null();
   // Written by Update only while no build runs, before it starts one.
   map::Coordinate2D m_request;
   std::atomic<bool> m_running{false};
   std::thread m_thread;
};

// The terrain model: the existence tables, a cache of 50 tiles, the local
// grid around the aircraft and the terrain colours.
class World
{
public:
   World();
   // The grid thread ends before the tables and the cache go.
   ~World();
   World(const World&) = delete;
   World& operator=(const World&) = delete;

   // Reads the existence tables of levels 0 to 8; true when all read.
   bool Load();
   void ClearCache();

   // The terrain elevation in metres, or nothing where the terrain is not
   // known (no tile, no data in it): never a made-up 0.
   std::optional<float> GetElevation(const map::Coordinate2D& position, std::uint32_t level) const;
   // Sets each point's altitude; the flags tell which points have terrain
   // (the others get 0).
   std::vector<bool> GetElevations(std::vector<map::Coordinate3D>& points) const;

   // Applies the built-in ramp of that name; false (colours unchanged) for
   // another name.
   bool SetElevationTerrain(const std::string& name);

   std::shared_ptr<const Tile> GetTile(const qxz::Id& id) const { return m_cache.GetTile(id); }
   const TileExistance& GetExistance() const noexcept { return m_existance; }
   std::size_t GetCachedTileCount() const { return m_cache.GetSize(); }

private:
   // The sample of a position in the tile of the id (the tile found for it).
   std::optional<float> ReadTile(const map::Coordinate2D& position, std::uint32_t level, bool report) const;

   TileExistance m_existance;
   mutable TileCache m_cache;

public:
   WorldLocal local;
   ElevationColors colors;
};

} // namespace qez
