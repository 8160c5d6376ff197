#pragma once

// Map layers without GL for the view-update tests: tile levels and the
// raster and weather answers are set by the test; every rebuild is counted,
// and a hook runs inside each so a test can act while a pass is under way.

#include "panel/chart/map/ViewUpdate.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace maptest {

class FakeMapLayers : public panel::chart::AbstractMapLayers
{
public:
   // The finest elevation level present (0: every level).
   std::uint32_t terrainPresent = 0;
   // The finest vector level present (0: every level).
   std::uint32_t vectorPresent = 0;
   std::pair<bool, int> raster{false, 0};
   bool global = false;
   // Called inside each rebuild with its name ("sphere", "vector", ...).
   std::function<void(const std::string&)> during;

   std::uint32_t GenerateTerrainIds(qez::TileArea4x4& area) override
   {
      const std::uint32_t level = area.GetLevel().level;
      return terrainPresent != 0 && terrainPresent < level ? terrainPresent : level;
   }
   std::uint32_t GenerateVectorIds(qvz::TileArea4x4& area) override
   {
      if (vectorPresent != 0 && vectorPresent < area.GetLevel().level) {
         area.SetLevel(qxz::Level(vectorPresent));
      }
      return area.GetLevel().level;
   }
   std::pair<bool, int> TestRaster(const map::Coordinate3D&, float, float) override { return raster; }
   bool CheckGlobal() override { return global; }

   void UpdateSphere(const qez::TileArea4x4& area) override
   {
      Step("sphere");
      sphereLevel = area.GetLevel().level;
      ++spheres;
   }
   void UpdateVector(const qvz::TileArea4x4& area, const map::Coordinate3D&, float) override
   {
      Step("vector");
      vectorLevel = area.GetLevel().level;
      ++vectors;
   }
   void UpdateRaster(const map::BoundingRect&, const map::Coordinate3D&, int argument) override
   {
      Step("raster");
      rasterArgument = argument;
      ++rasters;
   }
   void UpdateGlobal(const map::Coordinate3D&) override
   {
      Step("global");
      ++globals;
   }

   std::atomic<int> spheres{0};
   std::atomic<int> vectors{0};
   std::atomic<int> rasters{0};
   std::atomic<int> globals{0};
   std::uint32_t sphereLevel = 0;
   std::uint32_t vectorLevel = 0;
   int rasterArgument = 0;

private:
   void Step(const std::string& name)
   {
      if (during) {
         during(name);
      }
   }
};

} // namespace maptest
