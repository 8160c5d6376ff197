// Writes one raster chart or approach chart file:
//   chartgen raster --out <file.ra> --area W,S,E,N [--name N] [--version V]
//            [--revision R] [--type T] [--size WxH] [--levels L]
//   chartgen approach --out <file.nam> --area W,S,E,N [--title T]
// The area is in degrees; the picture is a synthetic grid. A raster chart
// gets L levels, each half the size of the one before.

#include "tools/chartgen/ChartGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int Usage()
{
   std::fputs("usage: chartgen raster --out <file> --area W,S,E,N [--name N] [--version V] [--revision R]"
              " [--type T] [--size WxH] [--levels L]\n"
              "       chartgen approach --out <file> --area W,S,E,N [--title T]\n",
              stderr);
   // Status 2 marks a wrong call, apart from 1 for a chart that could not be made or stored.
   return 2;
}

bool ParseArea(const char* text, double area[4])
{
   // The order is west, south, east, north, and all four numbers are needed. Text behind the
   // fourth number is not looked at.
   return std::sscanf(text, "%lf,%lf,%lf,%lf", &area[0], &area[1], &area[2], &area[3]) == 4;
}

} // namespace

int main(int argc, char** argv)
{
   if (argc < 2)
      return Usage();
   const std::string_view kind = argv[1];
   std::string out;
   std::string name = "Chart";
   double area[4] = {};
   bool haveArea = false;
   int version = 1;
   int revision = 0;
   int type = 2;
   int width = 1024;
   int height = 1024;
   int levelCount = 2;
   for (int i = 2; i < argc; ++i) {
      const std::string_view a = argv[i];
      // Options come as name and value pairs, so a name at the very end has no value to read.
      if (i + 1 >= argc)
         return Usage();
      const char* value = argv[++i];
      if (a == "--out") {
         out = value;
      } else if (a == "--area") {
         haveArea = ParseArea(value, area);
      } else if (a == "--name" || a == "--title") {
         // Both names fill the same variable, so either works for both kinds of chart.
         name = value;
      } else if (a == "--version") {
         version = std::atoi(value);
      } else if (a == "--revision") {
         revision = std::atoi(value);
      } else if (a == "--type") {
         type = std::atoi(value);
      } else if (a == "--size") {
         // Both sizes must be positive, because SetArea divides by them.
         if (std::sscanf(value, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
            return Usage();
      } else if (a == "--levels") {
         levelCount = std::atoi(value);
      } else {
         return Usage();
      }
   }
   if (out.empty() || !haveArea)
      return Usage();
   const double rad = M_PI / 180.0;
   bool ok = false;
   if (kind == "raster") {
      chartgen::RasterChart chart;
      chart.name = name;
      chart.version = version;
      chart.revision = revision;
      chart.type = type;
      // The georeference is tied to width x height pixels, so the first level must be the picture
      // at full size, with scale 1.
      chart.SetArea(static_cast<float>(area[0] * rad), static_cast<float>(area[1] * rad),
                    static_cast<float>(area[2] * rad), static_cast<float>(area[3] * rad), width, height);
      const QImage image = chartgen::MakeTestImage(width, height);
      // At least one level is written, even for 0 or for text that atoi reads as 0. More than 32
      // levels are refused by MakeRasterChart and end in status 1.
      for (int l = 0; l < std::max(levelCount, 1); ++l) {
         const double scale = std::pow(0.5, l);
         // Each level is scaled from the full picture, not from the one before: 1024 gives 1024,
         // 512, 256. The lower bound of 1 keeps a small picture from shrinking to an empty image,
         // which would refuse the whole chart.
         const int w = std::max(1, static_cast<int>(width * scale));
         const int h = std::max(1, static_cast<int>(height * scale));
         chart.levels.push_back({image.scaled(w, h), 256, 256, scale});
      }
      ok = chartgen::WriteRasterChart(chart, out);
   } else if (kind == "approach") {
      chartgen::ApproachChartFile chart;
      chart.title = QString::fromStdString(name);
      chart.west = area[0] * rad;
      chart.south = area[1] * rad;
      chart.east = area[2] * rad;
      chart.north = area[3] * rad;
      // The size option has no effect on this kind; the picture is 256 pixels square.
      chart.image = chartgen::MakeTestImage(256, 256);
      // Takes the bounds already converted to radians, so the quad and the header describe the
      // same area.
      chart.SetQuad(chart.west, chart.south, chart.east, chart.north);
      ok = chartgen::WriteApproachChart(chart, out);
   } else {
      return Usage();
   }
   if (!ok) {
      std::fprintf(stderr, "chartgen: could not write %s\n", out.c_str());
      return 1;
   }
   return 0;
}
