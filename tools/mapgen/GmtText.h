#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// GMT's multi-segment text: a line "> header" opens a segment, data lines
// hold longitude and latitude in degrees (tab, blank or comma between them),
// "#" lines are comments. The header of a coast dump ends in "Level N".
namespace mapgen {

struct GeoPoint
{
   double longitude = 0; // degrees
   double latitude = 0;
   friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

struct Segment
{
   int level = 0; // "Level N" of the header, 0 without one
   std::vector<GeoPoint> points;
};

struct SegmentText
{
   // Segments of two points or more, in text order.
   std::vector<Segment> segments;
   // Bytes and lines read; on an error, up to the line that failed.
   std::size_t consumed = 0;
   std::size_t lines = 0;
   std::string error; // empty when the whole text was read

   bool Ok() const noexcept { return error.empty(); }
};

SegmentText ParseSegments(std::string_view text);

} // namespace mapgen
