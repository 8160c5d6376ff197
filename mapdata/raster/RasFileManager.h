#pragma once

#include "foundation/geometry/Polygon.h"
#include "mapdata/raster/RasChartInfo.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace raster {

// The catalogue of the installed raster charts, each in its newest version,
// and the choice of the chart under the view position.
//
// The catalogue is filled on the GUI thread before the map worker starts and
// is not changed afterwards. The choice (active chart, last position,
// depths) changes on the map worker (Update) and on the GUI thread
// (ClearActive), so it is kept under the manager's mutex.
class FileManager
{
public:
   struct Item
   {
      std::string path;
      gui::Polygon outline; // points in 0.0001 rad
      ChartInfo info;
      float depth = 0; // 0.0001 rad from the last position to the outline while inside, else 0
   };

   // The position must move farther than this (sum of both differences,
   // radians) before the choice is made again.
   static constexpr float MoveThreshold = 0.0007849294f;
   // A deeper chart takes over only when this much deeper.
   static constexpr float DepthRatio = 1.25f;

   FileManager();

   // Adds the charts of one directory (not its sub-directories) whose
   // extension equals the given one; the identities of the charts added.
   std::vector<std::uint32_t> Load(const std::string& directory, const std::string& extension);
   // Adds one chart file, keeping only the newest version of each chart;
   // its identity when it was added.
   std::optional<std::uint32_t> Add(const std::string& path);
   bool Remove(const std::string& path);

   // Chooses the active chart at the position, skipping the excluded
   // identities; true when the active chart changed (also to none).
   bool Update(float longitude, float latitude, const std::vector<std::uint32_t>& excluded);
   std::string GetActiveFile() const;
   void ClearActive();

   bool IsPresent(ChartType type) const;
   std::string GetStartupText(const std::string& separator) const;

   // A copy of the catalogue (paths, outlines, identities, last depths).
   std::vector<Item> GetItems() const;

private:
   mutable std::mutex m_mutex;
   std::vector<Item> m_items;
   std::optional<std::size_t> m_active;
   float m_lastLongitude = 0;
   float m_lastLatitude = 0;
};

} // namespace raster
