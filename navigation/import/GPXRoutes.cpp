#include "navigation/import/GPXRoutes.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlReader.h"
#include "navigation/import/ImportMessages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vazu::navigation {

namespace {

constexpr float GpxCleanupDistance = 1000.0f; // m

// "sym" unless it is missing or "#", then "name", then TP and the number.
std::string GpxPointName(const rapidxml::xml_node<>& point, std::size_t number)
{
   std::string name = rapidxml::ParseElemStdString(&point, "sym", "#");
   if (name == "#") {
      name = rapidxml::ParseElemStdString(&point, "name", "");
   }
   if (name.empty()) {
      name = fmt::format("TP{}", number);
   }
   return name;
}

// The list keeps names in 8-bit Latin-1 as the databases' names are; the
// file brings UTF-8. The name is cut here, one byte a letter: the cut of the
// route and point constructors keeps whole UTF-8 characters, and would take
// a Latin-1 letter above 0x7F for part of one.
std::string Latin1Name(std::string_view text, std::size_t limit)
{
   std::string name = utf8::ToLatin1(text);
   name.resize(std::min(name.size(), limit));
   return name;
}

} // namespace

std::vector<Route> LoadGPXRoutes(const std::string& path)
{
   std::vector<Route> result;
   file::SharedMemFile* memory = file::SharedMemFile::GetInstance();
   if (memory == nullptr) {
      return result;
   }
   rapidxml::xml_document<> document;
   const rapidxml::xml_node<>* root = rapidxml::LoadDocument(path, "gpx", document, memory);
   if (root == nullptr) {
      return result;
   }
   rapidxml::LineCounter lines(reinterpret_cast<const char*>(memory->GetData()));
   ImportMessages messages(path);
   for (const rapidxml::xml_node<>* rte = root->first_node("rte"); rte != nullptr; rte = rte->next_sibling("rte")) {
      if (result.size() >= MaxGPXRoutes) {
         TARVO_WARN(navigation, "{}: more than {} routes; the rest is not read.", path, MaxGPXRoutes);
         break;
      }
      const int line = lines.At(rte->name());
      const std::string name = rapidxml::ParseElemStdString(rte, "name", "");
      std::vector<Waypoint> points;
      std::size_t count = 0;
      for (const rapidxml::xml_node<>* p = rte->first_node("rtept"); p != nullptr; p = p->next_sibling("rtept")) {
         ++count;
         const float latitude = ToRadians(ParseDegrees(*p, "lat", -200.0));
         const float longitude = ToRadians(ParseDegrees(*p, "lon", -200.0));
         const float elevation = rapidxml::ParseElemFloat(p, "ele", 0.0f);
         const std::string pointName = GpxPointName(*p, count);
         Waypoint waypoint(Latin1Name(pointName, Waypoint::MaxName),
                           map::Coordinate3D(longitude, latitude, elevation));
         if (!waypoint.IsValid() || !std::isfinite(elevation)) {
            messages.Refuse(lines.At(p->name()),
                            fmt::format("Invalid waypoint '{}'in route '{}'.", pointName, name));
            points.clear();
            break;
         }
         // A route that is skipped needs no copy of its further points.
         if (points.size() <= Route::MaxWaypoints) {
            points.push_back(std::move(waypoint));
         }
      }
      if (count > Route::MaxWaypoints && !points.empty()) {
         messages.Refuse(
            line, fmt::format("route '{}' has {} points, more than {}; skipped.", name, count, Route::MaxWaypoints));
         continue;
      }
      Route route(Latin1Name(name, Route::MaxName), std::move(points));
      route.Cleanup(GpxCleanupDistance);
      if (route.GetMode() != Route::Mode::MultiPoint) {
         messages.Refuse(line, fmt::format("Invalid route '{}'.", name));
         continue;
      }
      result.push_back(std::move(route));
   }
   return result;
}

int ImportGPXRoutes(Routes& routes, const std::string& path)
{
   const std::size_t before = routes.GetCount();
   for (Route& route : LoadGPXRoutes(path)) {
      routes.Append(std::move(route));
   }
   return static_cast<int>(routes.GetCount() - before);
}

} // namespace vazu::navigation
