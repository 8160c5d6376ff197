/*
 * Answers elevation queries from a prebuilt level-8 grid around the aircraft and falls back to
 * cached tiles where the grid has no answer. Update starts a build thread, Run assembles the new
 * grid without holding the mutex and swaps it in under it, and queries look up samples under the
 * same mutex. World passes a position to the grid first; NotCovered is the signal to look for a
 * tile. Build threads read tiles through World, so they must end before its cache is destroyed.
 */
#include "mapdata/elevation/QezWorld.h"

#include "foundation/log/Log.h"
#include "mapdata/geo/FlatEarth.h"

#include <algorithm>
#include <utility>

namespace qez {

namespace {

const qxz::Level& LocalGridLevel()
{
   static const qxz::Level level(LocalLevel);
   return level;
}

} // namespace

WorldLocal::WorldLocal(const World& world) : m_world(world) {}

WorldLocal::~WorldLocal()
{
   Wait();
}

void WorldLocal::Wait()
{
   if (m_thread.joinable()) {
      m_thread.join();
   }
}

void WorldLocal::Update(const map::Coordinate2D& position)
{
   if (IsRunning()) {
      return; // the next second tries again
   }
   Wait(); // the last build has ended: its thread is joined
   gui::Rect core;
   {
      const std::lock_guard lock(m_mutex);
      core = m_window.GetGlobalCoreRect(128);
   }
   const qxz::TilePoint p = LocalGridLevel().GetTilePoint(position);
   if (!core.IsNull() && core.IsInside(p.GetGlobalX(), p.GetGlobalY())) {
      return;
   }
   m_request = position;
   // Set before the thread starts: set afterwards, it could overwrite the false of a build that
   // had already ended, and Update would never start another.
   m_running.store(true, std::memory_order_release);
   m_thread = std::thread([this] {
      Run();
      m_running.store(false, std::memory_order_release);
   });
}

void WorldLocal::Run()
{
   TileArea4x4 window;
   window.Set(LocalGridLevel(), m_request);
   window.GenerateIds(m_world.GetExistance());
   // A window without rows leaves the old grid and its core in place.
   if (window.GetRowCount() > 0) {
      // Declared before the lock and so destroyed after it, which lets queries go on while the old
      // samples are freed.
      Elevations grid;
      grid.Create(m_world, window);
      const std::lock_guard lock(m_mutex);
      std::swap(m_grid, grid);
      m_window = window;
      const std::int32_t left = window.GetFirstColumn() * qxz::TileSize;
      const std::int32_t top = window.GetFirstRow() * qxz::TileSize;
      // Right and bottom are the last covered pixels, hence the - 1 here and the <= in
      // IsCoveredLocked.
      m_covered = gui::Rect(left, top, left + 4 * qxz::TileSize - 1, top + window.GetRowCount() * qxz::TileSize - 1);
   } // the previous grid goes here, after the lock
   const gui::Point c = window.GetGlobalCenter();
   const qxz::TilePoint centre(c.x, c.y);
   TARVO_LOG(mapdata, "WorldLocal updated to TileX {}:{}, TileY {}:{}", centre.tileX, centre.pixelX, centre.tileY,
             centre.pixelY);
}

bool WorldLocal::IsCoveredLocked(std::int64_t gx, std::int64_t gy) const noexcept
{
   return !m_grid.IsEmpty() && gx >= m_covered.left && gx <= m_covered.right && gy >= m_covered.top
       && gy <= m_covered.bottom;
}

EleShade WorldLocal::SampleLocked(std::int64_t gx, std::int64_t gy) const noexcept
{
   if (!IsCoveredLocked(gx, gy)) {
      return NoDataSample;
   }
   const auto x = static_cast<std::int32_t>(gx - m_covered.left);
   const auto y = static_cast<std::int32_t>(gy - m_covered.top);
   // The rectangle is measured in qxz::TileSize and the grid in TileSide; this keeps the index
   // inside the grid should they differ.
   if (x >= m_grid.GetWidth() || y >= m_grid.GetHeight()) {
      return NoDataSample;
   }
   return m_grid.GetSample(x, y);
}

float WorldLocal::GetElevation(const map::Coordinate2D& position) const
{
   const qxz::TilePoint p = LocalGridLevel().GetTilePoint(position);
   const std::lock_guard lock(m_mutex);
   const std::optional<float> e = FindElevation(SampleLocked(p.GetGlobalX(), p.GetGlobalY()));
   // Samples with data decode to -497.5 m or more, so NotCovered cannot be mistaken for an
   // elevation.
   return e ? *e : NotCovered;
}

bool WorldLocal::GetElevations(std::vector<map::Coordinate3D>& points) const
{
   bool missing = false;
   // One lock for the whole list, so all points are read from the same grid.
   const std::lock_guard lock(m_mutex);
   for (map::Coordinate3D& point : points) {
      const qxz::TilePoint p = LocalGridLevel().GetTilePoint(point);
      const std::optional<float> e = FindElevation(SampleLocked(p.GetGlobalX(), p.GetGlobalY()));
      point.altitude = e ? *e : NotCovered;
      missing = missing || !e;
   }
   return missing;
}

ElevationSquare WorldLocal::GetElevationSquare(const map::Coordinate2D& position, float step, int n) const
{
   // An odd n would lose a row and a column: 5 / 2 is 2, and -2 to 1 are only four steps.
   if (n % 2 != 0) {
      TARVO_WARN(mapdata, "Error: GetElevationSquare iNSteps must be even number.");
      return {};
   }
   const qxz::Level& level = LocalGridLevel();
   const std::lock_guard lock(m_mutex);
   if (m_grid.IsEmpty()) {
      return {};
   }
   const map::FlatEarth flat(level.GetCoordinate(level.GetTilePoint(position)));
   const auto pixel = [&flat, &level](float x, float y) { return level.GetTilePoint(flat.GetWGSFromFlat(x, y)); };
   const float h = static_cast<float>(n / 2) * step;
   // The corners lie at plus and minus n / 2 steps, one step beyond the last sample on the upper
   // side: n = 4 checks -2 and 2 but samples -2 to 1.
   for (const auto& [x, y] : {std::pair(-h, -h), std::pair(h, -h), std::pair(-h, h), std::pair(h, h)}) {
      const qxz::TilePoint corner = pixel(x, y);
      if (!IsCoveredLocked(corner.GetGlobalX(), corner.GetGlobalY())) {
         return {};
      }
   }
   ElevationSquare square;
   square.samples.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
   for (int j = -n / 2; j < n / 2; ++j) {
      for (int i = -n / 2; i < n / 2; ++i) {
         const qxz::TilePoint p = pixel(static_cast<float>(i) * step, static_cast<float>(j) * step);
         square.samples.push_back(SampleLocked(p.GetGlobalX(), p.GetGlobalY()));
      }
   }
   // The mean of the sample offsets is half a step below zero: for n = 4, (-2 - 1 + 0 + 1) / 4 =
   // -0.5.
   square.centre = flat.GetWGSFromFlat(-step / 2, -step / 2);
   return square;
}

gui::Rect WorldLocal::GetCovered() const
{
   const std::lock_guard lock(m_mutex);
   return m_covered;
}

World::World() : m_existance(LocalLevel), m_cache(m_existance), local(*this) {}

World::~World()
{
   local.Wait();
}

bool World::Load()
{
   return m_existance.Load();
}

void World::ClearCache()
{
   m_cache.Clear();
}

std::optional<float> World::ReadTile(const map::Coordinate2D& position, std::uint32_t level, bool report) const
{
   const qxz::Id id = m_existance.FindLocalSubId(qxz::Id(level, position));
   if (!id.IsValid()) {
      return std::nullopt;
   }
   const std::shared_ptr<const Tile> tile = m_cache.GetTile(id);
   if (!tile) {
      if (report && !m_cache.HasFailed(id)) {
         TARVO_WARN(mapdata, "This tile should exist: Lvl {}, TX {}, TY {}", id.GetLevel(), id.GetX(), id.GetY());
      }
      return std::nullopt;
   }
   // The nearest pixel inside the tile found: a position in the tile's last
   // half pixel takes its edge, not the far edge.
   const qxz::TilePoint p = qxz::Level(id.GetLevel()).GetTilePoint(position);
   // The tile found may be of another level, so the offset is taken from its own origin: in column
   // 3, which starts at 1536, global pixel 2048 gives 512, limited to 511.
   const auto inside = [](std::int64_t global, std::uint32_t index) {
      return static_cast<std::int32_t>(
         std::clamp<std::int64_t>(global - std::int64_t{index} * TileSide, 0, TileSide - 1));
   };
   return FindElevation(tile->GetSample(inside(p.GetGlobalX(), id.GetX()), inside(p.GetGlobalY(), id.GetY())));
}

std::optional<float> World::GetElevation(const map::Coordinate2D& position, std::uint32_t level) const
{
   // The grid first; its query has returned before any tile is read.
   if (const float e = local.GetElevation(position); e != NotCovered) {
      return e;
   }
   // Reached for positions outside the grid and for its samples without data; level matters only
   // here, as the grid holds level 8.
   return ReadTile(position, level, true);
}

std::vector<bool> World::GetElevations(std::vector<map::Coordinate3D>& points) const
{
   std::vector<bool> known(points.size(), true);
   if (!local.GetElevations(points)) {
      return known;
   }
   for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].altitude != NotCovered) {
         continue;
      }
      const std::optional<float> e = ReadTile(points[i], LocalLevel, false);
      points[i].altitude = e.value_or(0.0f);
      known[i] = e.has_value();
   }
   return known;
}

bool World::SetElevationTerrain(const std::string& name)
{
   // The ramp pointer may point into this container, so the container has to live until ApplyRamp
   // is done.
   const ColorRampContainer ramps;
   const ColorRamp* ramp = ramps.GetColorRamp(name);
   if (ramp == nullptr) {
      return false;
   }
   colors.ApplyRamp(*ramp);
   return true;
}

} // namespace qez
