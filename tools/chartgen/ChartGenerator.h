#pragma once

#include <QDate>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writes raster chart files ("*.ra") and approach chart files ("*.nam")
// straight from their stored layouts, for test fixtures, benchmarks and the
// laptop run. It shares no code with the readers.
namespace chartgen {

// One resolution level: its image (any format; packed to RGB565 by Qt),
// tile size and scale (level pixels per base pixel).
struct RasterLevel
{
   QImage image;
   std::int16_t tileWidth = 256;
   std::int16_t tileHeight = 256;
   double scale = 1.0;
};

struct RasterChart
{
   std::int32_t type = 2; // user chart
   std::string author = "chartgen";
   std::string name = "Chart";
   std::int32_t version = 1;
   std::int32_t revision = 0;
   std::int32_t created = 2460000; // Julian days
   std::int32_t expires = 2461000;
   std::string sourceName = "chartgen.tif";
   std::string projection = "Plate carree";
   // Outline points in radians (at most 20; none: the reader makes one).
   std::vector<std::pair<float, float>> outline;
   std::int32_t degree = 0;
   std::array<double, 15> pixelX{};
   std::array<double, 15> pixelY{};
   std::array<double, 15> longitude{};
   std::array<double, 15> latitude{};
   std::vector<RasterLevel> levels;

   // Linear georeference of a base image of width x height pixels over the
   // area (radians), north up, and the area's corners as outline.
   void SetArea(float west, float south, float east, float north, int width, int height, bool withOutline = true);
};

// Byte offsets of the layout, for tests that damage files on purpose.
namespace layout {
inline constexpr std::uint32_t Head = 10;
inline constexpr std::uint32_t HeadSize = 3320;
inline constexpr std::uint32_t ChartInfo = Head + 68;
inline constexpr std::uint32_t OutlineCount = Head + 2280;
inline constexpr std::uint32_t Degree = Head + 2444;
inline constexpr std::uint32_t LevelCount = Head + 2928;
inline constexpr std::uint32_t LevelOffsets = Head + 2932;
} // namespace layout

// The file's bytes; empty when the chart cannot be stored (more than 20
// outline points, more than 32 levels, a level without an image).
std::vector<std::uint8_t> MakeRasterChart(const RasterChart& chart);
bool WriteRasterChart(const RasterChart& chart, const std::string& path);
// Puts the head CRC right again after a test changed head bytes.
void FixRasterHeadCRC(std::vector<std::uint8_t>& file);

// A synthetic chart picture: a grid with a colour ramp, easy to recognise.
QImage MakeTestImage(int width, int height);

struct ApproachVertex
{
   double x = 0, y = 0, z = 0, u = 0, v = 0;
};

struct ApproachChartFile
{
   double west = 0, east = 0, south = 0, north = 0; // radians
   QDate created{2024, 1, 1};
   QDate expires{2030, 1, 1};
   QString title = QStringLiteral("LKTB");
   QString description = QStringLiteral("Approach chart");
   QImage image;
   std::vector<ApproachVertex> vertices;
   std::vector<std::int16_t> indices;
   std::int16_t headerVersion = 1;
   std::int16_t bodyVersion = 1;

   // The image on a quad over the area, on the unit globe (two triangles).
   void SetQuad(double westLon, double southLat, double eastLon, double northLat);
};

struct ApproachBytes
{
   std::vector<std::uint8_t> file;
   // Where the header block's and the body's contents begin in the file.
   std::size_t headerBlock = 0;
   std::size_t body = 0;
   std::vector<std::uint8_t> png; // the image as stored
};
ApproachBytes MakeApproachChart(const ApproachChartFile& chart);
bool WriteApproachChart(const ApproachChartFile& chart, const std::string& path);

} // namespace chartgen
