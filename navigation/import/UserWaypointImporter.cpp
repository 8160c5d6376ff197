/*
 * Fills a user-waypoint list from CUP, GPX or KML files. Each Import turns the entries of its file
 * into User records and hands them to Take, which converts the name, checks the record and appends
 * it. CUP lines and GPX points that give no record go to Refuse instead. Take and Refuse draw on
 * the same count of records read, and both return false once the limit is reached, which ends the
 * import.
 */
#include "navigation/import/UserWaypointImporter.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlReader.h"
#include "navigation/import/ImportMessages.h"
#include "navigation/kml/KmlContainer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

namespace vazu::waypoint {

namespace {

constexpr double ImportPi = 3.14159265358979323846;
constexpr std::size_t CupDescription = 30;
constexpr std::size_t XmlDescription = 60;
constexpr std::size_t XmlDescriptionCut = 57;

// ddmm.mmm to radians. The format's thousandth of a minute is 3e-7 rad:
// only one rounding to single precision, at the end, keeps it.
float CupRadians(std::string_view field, std::string_view unit, char negative)
{
   // Dividing by 100 puts the degrees before the point and the minutes behind it: "4830.500N"
   // gives q = 48.305, whole = 48 and 48 + 30.5 / 60 = 48.50833 degrees. The clamp keeps an absurd
   // number finite, yet still far outside the valid degrees.
   const double q = std::clamp(common::StrToDouble(field), -1e6, 1e6) / 100.0;
   const double whole = std::trunc(q);
   const double degrees = whole + (q - whole) * 100.0 / 60.0;
   return static_cast<float>((unit.starts_with(negative) ? -degrees : degrees) * ImportPi / 180.0);
}

std::string CutDescription(std::string text)
{
   if (text.size() > XmlDescription) {
      text = std::string(navigation::CutUtf8(text, XmlDescriptionCut)) + "...";
   }
   return text;
}

} // namespace

bool AbstractUserWaypointImporter::Qualifies(const User& record) noexcept
{
   // A stick may hold an elevation no float holds: no record is stored with it.
   return map::IsValid(record.coordinate) && std::isfinite(record.coordinate.altitude) && !record.name.empty();
}

bool AbstractUserWaypointImporter::IsFull(navigation::ImportMessages& messages)
{
   // A call that finds room also uses up one of the MaxRecords reads, so make it exactly once per
   // record. GetCount covers waypoints the list held before this import; m_read is not reset
   // between imports into the same object.
   if (GetCount() < MaxRecords && m_read < MaxRecords) {
      ++m_read;
      return false;
   }
   TARVO_WARN(navigation, "{}: more than {} waypoints; the rest is not read.", messages.GetPath(), MaxRecords);
   return true;
}

bool AbstractUserWaypointImporter::Refuse(navigation::ImportMessages& messages, int line, std::string_view why)
{
   // Asked before the message, so that the record beyond the limit brings the closing warning and
   // not a refusal of its own. The result says whether to read on.
   if (IsFull(messages)) {
      return false;
   }
   messages.Refuse(line, why);
   return true;
}

bool AbstractUserWaypointImporter::Take(User&& record, navigation::ImportMessages& messages, int line, int& appended)
{
   // The list keeps names in 8-bit Latin-1 as the databases' names are;
   // files bring UTF-8.
   record.name = utf8::ToLatin1(record.name);
   if (!Qualifies(record)) {
      return Refuse(messages, line,
                    record.name.empty() ? "a waypoint without a name."
                                        : fmt::format("waypoint '{}' has no valid position.", record.name));
   }
   // Reached by qualifying records only; a refused one was already counted inside Refuse, so no
   // record is counted twice.
   if (IsFull(messages)) {
      return false;
   }
   Add(std::move(record));
   ++appended;
   return true;
}

std::pair<float, std::string_view> UserWaypointImporterCUP::GetFloatExt(std::string_view text) const
{
   // Walks back from the end over the letters: "1500ft" stops at 4 and leaves "ft". The cast
   // matters because isalpha is undefined for negative char values. The unit is a view into the
   // text and must not outlive it.
   std::size_t letters = text.size();
   while (letters > 0 && std::isalpha(static_cast<unsigned char>(text[letters - 1])) != 0) {
      --letters;
   }
   const std::string_view unit = letters == 0 ? std::string_view() : text.substr(letters);
   return {common::StrToFloat(text), unit};
}

std::optional<User> UserWaypointImporterCUP::Create(std::string_view line) const
{
   std::array<std::string_view, 20> storage;
   // Empty fields keep their place, since every value below is picked by its index; f[10], the
   // highest one used, is why fewer than 11 fields give no record.
   const std::span<std::string_view> f = common::Split(line, storage, ',', common::KeepEmpty::Yes, '"');
   if (f.size() < 11) {
      return std::nullopt;
   }
   const float latitude = CupRadians(f[3], GetFloatExt(f[3]).second, 'S');
   const float longitude = CupRadians(f[4], GetFloatExt(f[4]).second, 'W');
   auto [elevation, elevationUnit] = GetFloatExt(f[5]);
   // A number without a unit counts as metres, and a unit that does not start with 'm' as feet:
   // "1500ft" becomes 457.2.
   if (!elevationUnit.empty() && elevationUnit[0] != 'm') {
      elevation *= 0.3048f;
   }
   const int style = common::StrToInt(f[6], 0);
   const int direction = common::StrToInt(f[7], 0);
   auto [length, lengthUnit] = GetFloatExt(f[8]);
   // "E300" reads as 0 x infinity: a number no float holds is no length.
   if (!std::isfinite(length)) {
      length = 0;
   }
   if (length > 0 && lengthUnit.size() == 2) {
      if (lengthUnit == "nm") {
         length *= 1852.0f;
      } else if (lengthUnit == "ml") {
         length *= 1609.344f;
      } else if (lengthUnit == "ft") {
         length *= 0.3048f;
      }
   }
   const float frequency = common::StrToFloat(f[9]);
   std::string description(f[10]);

   // For these styles a length that does not truncate to 0 metres replaces the file's description,
   // and a frequency is added behind it. Direction 270 and length 1234 give runway 90, n = 9 and
   // "RW 09/27, L 1230 m"; the length is cut to whole tens.
   if (style == 2 || style == 4 || style == 5) {
      // A number from outside: kept within what an int holds.
      const auto metres = static_cast<std::int64_t>(std::clamp(length, -1e9f, 1e9f));
      if (metres != 0) {
         const int runway = direction > 180 ? direction - 180 : direction;
         const auto n = static_cast<long>(std::floor(static_cast<float>(runway) / 10.0f + 0.5f));
         description = fmt::format("RW {}{}/{}, L {} m", n <= 9 ? "0" : "", n, n + 18, metres / 10 * 10);
      }
      if (frequency != 0) {
         if (!description.empty()) {
            description += ", ";
         }
         description += "F " + common::FormatFloat(frequency, 3);
      }
   }
   description = std::string(navigation::CutUtf8(description, CupDescription));

   // Any style number in the file ends up between 1 and 18: -3 gives 1 and 99 gives 18.
   const auto type = static_cast<UserType>(std::clamp(style, 0, 17) + 1);
   const map::Coordinate3D c(longitude, latitude, elevation);
   return User(c, f[0], description, type);
}

int UserWaypointImporterCUP::Import(const std::string& path)
{
   file::SharedMemFile* memory = file::SharedMemFile::GetInstance();
   if (memory == nullptr || memory->Load(path) == 0) {
      return 0;
   }
   navigation::ImportMessages messages(path);
   std::array<char, LineBuffer> line{};
   std::array<char, LineBuffer> rest{};
   int number = 0;
   int appended = 0;
   bool started = false;
   while (!memory->IsEOF()) {
      if (memory->ReadLine(line.data(), LineBuffer) == nullptr) {
         break;
      }
      ++number;
      // The reader hands a long line over in pieces: its rest is no line.
      bool tooLong = false;
      // 511 characters fill the buffer, so more of the line may follow. The further pieces go to a
      // second buffer, because the start of the line is still examined below, and number counts
      // the whole line once.
      for (std::size_t n = std::strlen(line.data()); n == LineBuffer - 1 && !memory->IsEOF();
           n = std::strlen(rest.data())) {
         tooLong = true;
         if (memory->ReadLine(rest.data(), LineBuffer) == nullptr) {
            break;
         }
      }
      if (!started) {
         // The column titles come before the first quoted name.
         started = line[0] == '"';
         if (!started) {
            continue;
         }
      }
      const std::string_view text(line.data());
      // Tested before the length and field checks, so the lines from here on are neither refused
      // nor counted.
      if (text.find("Related Tasks") != std::string_view::npos) {
         break;
      }
      if (text.empty()) {
         continue;
      }
      if (tooLong) {
         if (!Refuse(messages, number, fmt::format("a line longer than {} characters.", LineBuffer - 1))) {
            break;
         }
         continue;
      }
      std::optional<User> record = Create(text);
      if (!record) {
         if (!Refuse(messages, number, "not a waypoint line (11 to 20 fields).")) {
            break;
         }
         continue;
      }
      if (!Take(std::move(*record), messages, number, appended)) {
         break;
      }
   }
   // The breaks out of the loop all lead here, so the shared file is closed after an early end
   // too.
   memory->Close();
   return appended;
}

std::optional<User> UserWaypointImporterGPX::Create(const rapidxml::xml_node<>& wpt) const
{
   if (wpt.first_node("name") == nullptr) {
      return std::nullopt;
   }
   const double latitude = navigation::ParseDegrees(wpt, "lat", -1.0);
   const double longitude = navigation::ParseDegrees(wpt, "lon", -1.0);
   if (latitude == -1.0 || longitude == -1.0) {
      return std::nullopt;
   }
   const float elevation = rapidxml::ParseElemFloat(&wpt, "ele", 0.0f);
   const std::string d = rapidxml::ParseElemStdString(&wpt, "desc", "");
   const std::string c = rapidxml::ParseElemStdString(&wpt, "cmt", "");
   std::string description = d + (!d.empty() && !c.empty() ? ", " : "") + c;
   const map::Coordinate3D coordinate(navigation::ToRadians(longitude), navigation::ToRadians(latitude), elevation);
   return User(coordinate, rapidxml::ParseElemStdString(&wpt, "name", ""), CutDescription(std::move(description)),
               UserType::Imported);
}

int UserWaypointImporterGPX::Import(const std::string& path)
{
   file::SharedMemFile* memory = file::SharedMemFile::GetInstance();
   if (memory == nullptr) {
      return 0;
   }
   rapidxml::xml_document<> document;
   const rapidxml::xml_node<>* root = rapidxml::LoadDocument(path, "gpx", document, memory);
   if (root == nullptr) {
      return 0;
   }
   rapidxml::LineCounter lines(reinterpret_cast<const char*>(memory->GetData()));
   navigation::ImportMessages messages(path);
   int appended = 0;
   for (const rapidxml::xml_node<>* wpt = root->first_node("wpt"); wpt != nullptr; wpt = wpt->next_sibling("wpt")) {
      // The line is found from where the element's name lies in the loaded text, so the shared
      // file has to keep its data until the loop ends.
      const int line = lines.At(wpt->name());
      std::optional<User> record = Create(*wpt);
      if (!record) {
         if (!Refuse(messages, line, "a waypoint without a name or a position.")) {
            break;
         }
         continue;
      }
      if (!Take(std::move(*record), messages, line, appended)) {
         break;
      }
   }
   return appended;
}

bool UserWaypointImporterKML::Append(const kml::Point& point, navigation::ImportMessages& messages, int& appended)
{
   // An unnamed point is passed over silently: it is neither told nor counted, and true lets the
   // import go on.
   if (point.name.empty()) {
      return true;
   }
   return Take(User(point.coordinate, point.name, CutDescription(point.description), UserType::Imported), messages, 0,
               appended);
}

int UserWaypointImporterKML::Import(const std::string& path)
{
   kml::Container container;
   if (!container.Load(path.c_str())) {
      return 0;
   }
   navigation::ImportMessages messages(path);
   int appended = 0;
   for (const std::unique_ptr<kml::Item>& item : container.GetItems()) {
      const auto& geometries = item->GetGeometries();
      // FindFirst returns only indexes of type Point, which the cast below relies on, and -1 after
      // the last one.
      for (int i = item->FindFirst(kml::GeometryType::Point, 0); i != -1;
           i = item->FindFirst(kml::GeometryType::Point, i + 1)) {
         if (!Append(static_cast<const kml::Point&>(*geometries[static_cast<std::size_t>(i)]), messages, appended)) {
            return appended;
         }
      }
   }
   return appended;
}

} // namespace vazu::waypoint
