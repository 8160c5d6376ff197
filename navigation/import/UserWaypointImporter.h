#pragma once

#include "navigation/waypoint/UserWaypoints.h"

#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kml {
class Point;
}

namespace vazu::navigation {
class ImportMessages;
}

namespace vazu::waypoint {

// A user-waypoint list filled from one kind of file on the USB stick. Only
// records with a valid coordinate and a name are taken.
class AbstractUserWaypointImporter : public UserWaypoints
{
public:
   // A file from outside: no list grows beyond this.
   static constexpr std::size_t MaxRecords = 5000;

   // Appends the records of the file; the number appended by this call (0
   // when the file cannot be read). Refused parts are told with the file and
   // line.
   virtual int Import(const std::string& path) = 0;

protected:
   // Appends a qualifying record and tells a refused one; false when the
   // list is full or MaxRecords records were read (told once): refused
   // records count too, so a file of endless bad records ends early.
   bool Take(User&& record, navigation::ImportMessages& messages, int line, int& appended);
   // Tells a refused record, with the same limit.
   bool Refuse(navigation::ImportMessages& messages, int line, std::string_view why);
   static bool Qualifies(const User& record) noexcept;

private:
   // Counts one more record read; true (told) when there is no room for it.
   bool IsFull(navigation::ImportMessages& messages);

   std::size_t m_read = 0;
};

// CUP: comma-separated waypoint lines after the column titles, up to the
// task section.
class UserWaypointImporterCUP : public AbstractUserWaypointImporter
{
public:
   int Import(const std::string& path) override;

   // The leading number and the run of letters that ends the text ("1500ft"
   // gives {1500, "ft"}); no unit for a text of letters only.
   std::pair<float, std::string_view> GetFloatExt(std::string_view text) const;
   std::optional<User> Create(std::string_view line) const;

   // Longer lines are no waypoint lines of the format.
   static constexpr int LineBuffer = 512;
};

// GPX: the "wpt" points.
class UserWaypointImporterGPX : public AbstractUserWaypointImporter
{
public:
   int Import(const std::string& path) override;
   std::optional<User> Create(const rapidxml::xml_node<>& wpt) const;
};

// KML: the placemark points.
class UserWaypointImporterKML : public AbstractUserWaypointImporter
{
public:
   int Import(const std::string& path) override;
   // Appends the point when it is named and qualifies; whether the list
   // still has room.
   bool Append(const kml::Point& point, navigation::ImportMessages& messages, int& appended);
};

} // namespace vazu::waypoint
