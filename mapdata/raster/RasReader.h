#pragma once

#include "foundation/file/QtFile.h"
#include "foundation/math/Polynomial2D.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/raster/RasChartInfo.h"
#include "mapdata/raster/RasLevel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui {
class Pixmap16;
}

// Raster chart files ("*.ra"): a georeferenced pyramid of LZO-compressed
// RGB565 tiles behind a head with the chart's identity and outline.
namespace raster::read {

class Reader
{
public:
   static constexpr char Magic[] = "XAR12001";
   static constexpr std::uint32_t HeadOffset = 10;
   static constexpr std::uint32_t HeadSize = 3320;
   static constexpr std::uint32_t LegendOffset = HeadOffset + HeadSize;
   static constexpr std::int32_t MaxOutlinePoints = 20;
   static constexpr std::uint32_t MaxLevels = 32;

   // The decoded head.
   struct Head
   {
      std::uint32_t crc = 0;
      ChartInfo chartInfo;
      std::string sourceName;
      std::string projection;
      std::int32_t outlineCount = 0;
      std::array<float, MaxOutlinePoints> outlineLongitude{};
      std::array<float, MaxOutlinePoints> outlineLatitude{};
      common::Polynomial2DDegree degree = common::Polynomial2DDegree::Linear;
      common::Polynomial2DCoefficients pixelX{};
      common::Polynomial2DCoefficients pixelY{};
      common::Polynomial2DCoefficients longitude{};
      common::Polynomial2DCoefficients latitude{};
      std::uint32_t levelCount = 0;
      std::array<std::uint32_t, MaxLevels> levelOffsets{};
   };

   Reader() = default;
   ~Reader();
   Reader(const Reader&) = delete;
   Reader& operator=(const Reader&) = delete;

   // Opens and checks the file and reads its levels. After a failure the
   // file stays open until Close (the levels read so far stay too).
   bool Open(const std::string& path);
   void Close();

   // The outline's extent; empty without outline points.
   map::BoundingRect GetBoundingRect() const;
   const Head& GetHead() const noexcept { return m_head; }
   const std::vector<std::unique_ptr<Level>>& GetLevels() const noexcept { return m_levels; }
   // The legend record behind the head.
   bool ReadLegend(gui::Pixmap16& legend);

private:
   bool ReadHead();

   file::FileQt m_file;
   Head m_head;
   std::vector<std::unique_ptr<Level>> m_levels;
};

} // namespace raster::read
