#pragma once

#include "tools/mapgen/GmtText.h"

#include <string>

// Runs GMT's coast module as a dump of the packaged GSHHG data:
//   gmt coast -R<west>/<east>/<south>/<north> -D<resolution> <feature> -M
// in a scratch folder of its own (GMT leaves its history file in the
// working folder).
namespace mapgen {

struct GeoBox
{
   double west = 0; // degrees, west < east, not across the antimeridian
   double south = 0;
   double east = 0;
   double north = 0;

   bool IsValid() const noexcept;
   bool Intersects(const GeoBox& other) const noexcept;
};

enum class Feature
{
   Shores,  // -W: coastlines (level 1), lake shores (2), islands in lakes (3), ponds on those (4)
   Borders, // -N1: national borders
   Rivers,  // -Ia: all rivers and canals, by level
};

struct CoastRequest
{
   std::string program = "gmt";
   GeoBox box;
   // GSHHG resolution: c crude, l low (Debian's gmt-gshhg-low), i, h, f
   // (gmt-gshhg-high, gmt-gshhg-full).
   char resolution = 'l';
};

// The command's arguments after the program.
std::vector<std::string> CoastArguments(const CoastRequest& request, Feature feature);

struct CoastResult
{
   SegmentText text;
   std::string error; // why there is no text: the program, its exit, its output

   bool Ok() const noexcept { return error.empty(); }
};

CoastResult RunCoast(const CoastRequest& request, Feature feature);

// The segments of a text GMT printed, or the error naming the feature.
CoastResult ReadCoastText(const std::string& text, Feature feature);

const char* GetFeatureName(Feature feature) noexcept;

} // namespace mapgen
