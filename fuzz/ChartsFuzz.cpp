// Raster chart files and approach chart files as they come from the map
// partition. Input: a mode byte, then the file's bytes.
// Mode bit 0 clear: a raster chart. With bit 1 set the head CRC and the
// stored file size are put right first, so damage reaches the levels and
// tiles; every level then lists and reads the tiles of a rect.
// Mode bit 0 set: an approach chart; with bit 1 set the bytes are a body
// (ReadFromBuffer), else a whole file (Load and LoadHeader).

#include "foundation/checksum/Crc.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "mapdata/raster/RasReader.h"
#include "navigation/approach/ApproachChart.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Readers take a path: each input goes to a file of this process, removed
// at exit (the name is never destroyed, so the exit handler may use it).
const std::string& ChartFile()
{
   static const std::string* const path = [] {
      const char* root = std::getenv("TARVO_ROOT");
      const std::filesystem::path folder = root != nullptr && *root != '\0' ? root : ".";
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      return new std::string((folder / ("fuzz-chart-" + std::to_string(::getpid()))).string());
   }();
   static const bool removeAtExit = std::atexit([] {
                                       std::error_code ignored;
                                       std::filesystem::remove(ChartFile(), ignored);
                                    })
                                 == 0;
   (void)removeAtExit;
   return *path;
}

void WriteChartFile(const std::vector<std::uint8_t>& bytes)
{
   std::ofstream out(ChartFile(), std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Raster(std::vector<std::uint8_t> bytes, bool repair)
{
   constexpr std::size_t head = raster::read::Reader::HeadOffset;
   if (repair && bytes.size() >= head + raster::read::Reader::HeadSize) {
      const auto size = static_cast<std::uint32_t>(bytes.size());
      std::memcpy(bytes.data() + head + 68 + 84, &size, 4);
      const std::uint32_t crc = common::CRC32::Calc(bytes.data() + head + 4, raster::read::Reader::HeadSize - 4);
      std::memcpy(bytes.data() + head, &crc, 4);
   }
   WriteChartFile(bytes);
   raster::read::Reader reader;
   if (!reader.Open(ChartFile())) {
      return;
   }
   const auto& info = reader.GetHead();
   FUZZ_CHECK(info.outlineCount <= raster::read::Reader::MaxOutlinePoints);
   FUZZ_CHECK(!reader.GetLevels().empty() && reader.GetLevels().size() <= raster::read::Reader::MaxLevels);
   (void)reader.GetBoundingRect();
   std::vector<std::uint8_t> scratch(4096);
   raster::read::Tile tile;
   for (const auto& level : reader.GetLevels()) {
      const auto& h = level->GetHead();
      // Tiles larger than this are real but not worth the fuzzer's time.
      if (std::int64_t{h.tileWidth} * h.tileHeight > 1 << 20) {
         continue;
      }
      scratch.resize(static_cast<std::size_t>(h.tileWidth) * static_cast<std::size_t>(h.tileHeight) * 3);
      std::vector<std::uint32_t> list;
      level->GetTiles(gui::Rect(-h.tileWidth, -h.tileHeight, 2 * h.tileWidth, 2 * h.tileHeight), list);
      FUZZ_CHECK(list.size() <= 9);
      for (std::uint32_t index : list) {
         FUZZ_CHECK(index < level->GetTileCount());
         if (level->LoadTile(tile, static_cast<int>(index), scratch)) {
            FUZZ_CHECK(tile.pixels.size() == static_cast<std::size_t>(h.tileWidth) * h.tileHeight);
         }
      }
      float lon = 0;
      float lat = 0;
      level->Transform(gui::Point(h.width, h.height), lon, lat);
      (void)level->Transform(lon, lat);
   }
}

void CheckMesh(const vazu::approach::ApproachChart& chart)
{
   for (std::uint16_t index : chart.indices) {
      FUZZ_CHECK(index < chart.vertices.size());
   }
}

void Approach(const std::vector<std::uint8_t>& bytes, bool body)
{
   vazu::approach::ApproachChart chart;
   if (body) {
      const QByteArray buffer(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
      if (chart.ReadFromBuffer(buffer)) {
         CheckMesh(chart);
      }
      return;
   }
   WriteChartFile(bytes);
   const QString path = QString::fromStdString(ChartFile());
   vazu::approach::FileHeader header;
   (void)vazu::approach::ApproachChart::LoadHeader(path, header);
   if (chart.Load(path)) {
      CheckMesh(chart);
      (void)chart.IsValid();
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   const std::vector<std::uint8_t> bytes = fuzz::ToVector(in.Rest());
   if ((mode & 1u) == 0) {
      Raster(bytes, (mode & 2u) != 0);
   } else {
      Approach(bytes, (mode & 2u) != 0);
   }
   return 0;
}
