/*
 * Checks the waypoint classes by writing them to bytes, reading them back and comparing, and by
 * asking them for names, validity, texts and runway geometry. Written and ReadBack wrap the two
 * stream directions, and ReadAs adds the check for the expected class. The layout that Written
 * produces depends on a write version shared by the whole program, so tests that switch to the
 * oldest layout set the current one again right after writing. Refused records come back as null
 * pointers, with the reason on stderr, which some tests capture and search.
 */
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "navigation/waypoint/WaypointStream.h"
#include "navigation/waypoint/WaypointVFR.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace wp = vazu::waypoint;
namespace af = vazu::waypoint::airfield;
using Bytes = std::vector<std::uint8_t>;

Bytes Written(const wp::AbstractWaypoint& w)
{
   file::ByteArrayFile f;
   wp::WriteStream(f, w);
   const QByteArray& a = f.GetArray();
   return Bytes(a.begin(), a.end());
}

std::unique_ptr<wp::AbstractWaypoint> ReadBack(const Bytes& bytes)
{
   file::MemoryFile f(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
   return wp::ReadStream(f);
}

// Gives null both when the record is refused and when it holds another class. The cast comes
// before release(), so an object of the wrong class is still owned by w and is deleted on the
// early return.
template <typename T>
std::unique_ptr<T> ReadAs(const Bytes& bytes)
{
   std::unique_ptr<wp::AbstractWaypoint> w = ReadBack(bytes);
   T* t = dynamic_cast<T*>(w.get());
   if (t == nullptr) {
      return nullptr;
   }
   w.release();
   return std::unique_ptr<T>(t);
}

// A named point "AB" at 0.5, 0.25 rad, 100 m, country 5, as the database
// files hold it: class 32, simple record version 3, base record version 2.
const Bytes SimpleV3 = {0x20, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0x3E,
                        0x00, 0x00, 0xC8, 0x42, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 'A',  'B'};

TEST(WaypointClassesTest, SimpleRecordsOfEveryVersionReadToTheSamePoint)
{
   // The write version may have been changed by an earlier test, and the byte comparison below
   // holds only for the current layout.
   wp::InitWaypointWriteVersion();
   wp::WaypointSimple ab("AB", {0.5f, 0.25f, 100.0f});
   ab.SetCountry(5);
   EXPECT_EQ(Written(ab), SimpleV3);

   // Version 2 carries a float after the name; version 1 has neither that
   // nor the base record's note (base version 1).
   Bytes v2 = SimpleV3;
   // Versions are 16-bit with the low byte first: the simple record's at bytes 1 and 2, the base
   // record's at bytes 3 and 4. Changing the low byte is enough here.
   v2[1] = 2;
   for (const std::uint8_t b : {0x00, 0x00, 0x7A, 0x44}) { // 1000.0
      v2.push_back(b);
   }
   Bytes v1 = SimpleV3;
   v1[1] = 1;
   v1[3] = 1;
   // Bytes 19 and 20 are the length of the empty note: 1 class byte, 2 + 2 for the versions, 12
   // for the coordinate and 2 for the country come before it.
   v1.erase(v1.begin() + 19, v1.begin() + 21);
   for (const Bytes& record : {SimpleV3, v2, v1}) {
      const auto w = ReadAs<wp::WaypointSimple>(record);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->GetName(), "AB");
      EXPECT_EQ(w->GetCoordinate(), (map::Coordinate3D{0.5f, 0.25f, 100.0f}));
      EXPECT_EQ(w->GetCountry(), 5u);
      EXPECT_TRUE(w->GetNote().empty());
   }

   // A cut record, a version above the highest and undefined class codes.
   testing::internal::CaptureStderr();
   // Without its last byte the name promises two characters but has one, and the whole record is
   // refused instead of giving a shortened name.
   EXPECT_EQ(ReadBack(Bytes(SimpleV3.begin(), SimpleV3.end() - 1)), nullptr);
   Bytes v4 = SimpleV3;
   v4[1] = 4;
   EXPECT_EQ(ReadBack(v4), nullptr);
   for (const std::uint8_t code : {8, 0, 64}) {
      Bytes other = SimpleV3;
      other[0] = code;
      // The cast makes a failure print the number; a std::uint8_t would be printed as a character.
      EXPECT_EQ(ReadBack(other), nullptr) << int(code);
   }
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("WaypointSimple: Invalid version 4 > 3."), std::string::npos) << err;
   for (const char* code : {"(8)", "(0)", "(64)"}) {
      EXPECT_NE(err.find(std::string("waypoint::Container: Unable to create ClassType") + code), std::string::npos)
         << err;
   }
}

TEST(WaypointClassesTest, ValidityNeedsAKeyNameAndAPlaceOffZeroZero)
{
   // Coordinates are longitude, latitude, altitude. Only both angles at zero count as no place, so
   // a point on the zero meridian is valid. A longitude of 4.0 rad lies beyond Pi and is not.
   const wp::WaypointSimple zero("Z", {0, 0, 0});
   const wp::WaypointSimple meridian("M", {0, 0.1f, 0});
   const wp::WaypointSimple nameless("", {0.3f, 0.1f, 0});
   const wp::WaypointSimple nowhere("N", {4.0f, 0.1f, 0});
   EXPECT_FALSE(zero.IsValid());
   EXPECT_TRUE(meridian.IsValid());
   EXPECT_FALSE(nameless.IsValid());
   EXPECT_FALSE(nowhere.IsValid());

   // This VOR has a good name and place, so its frequency of 0 alone makes it invalid; the same
   // data with 114.5 passes.
   wp::NavAid vor("LJU", {0.25f, 0.8f, 300}, wp::NavAid::Type::VOR, 0, 0, "Ljubno", "");
   EXPECT_FALSE(vor.IsValid());
   vor.Set("LJU", {0.25f, 0.8f, 300}, wp::NavAid::Type::VOR, 114.5f, 0, "Ljubno", "");
   EXPECT_TRUE(vor.IsValid());
   // A reporting point also needs a subtype other than 0.
   wp::WaypointVFR point("North", 0, {0.25f, 0.8f, 0}, 0, "");
   EXPECT_FALSE(point.IsValid());
   point.Set("North", 1);
   EXPECT_TRUE(point.IsValid());
   af::Airfield empty;
   // With neither name nor code the airfield has no key name, which makes it invalid although its
   // place is good.
   empty.Set(0, "", "", 2, {0.25f, 0.8f, 300}, 0);
   EXPECT_FALSE(empty.IsValid());
}

TEST(WaypointClassesTest, UserWaypointsStandInForTheirClassesAndMarkersDescribeThemselves)
{
   common::DateTime created;
   created.date = common::JulianDay(2024, 3, 7);
   // 14:05:10.999 as milliseconds of the day, 50710999. The description stops at the minute
   // without rounding up, while the stored record further down has to keep the 999 ms.
   created.ms = (14 * 3600 + 5 * 60 + 10) * 1000 + 999;
   const wp::WaypointUser marker("Mark 1", {0.25f, 0.8f, 0}, created, wp::UserType::Marker, "");
   EXPECT_EQ(marker.GetKeyDescription(), "07.03.24 : 14:05");
   // The creation time stands in for a missing description only on markers; type 2 stays without
   // text.
   const wp::WaypointUser other("Point", {0.25f, 0.8f, 0}, created, static_cast<wp::UserType>(2), "");
   EXPECT_EQ(other.GetKeyDescription(), "");
   const wp::WaypointUser described("Mark 2", {0.25f, 0.8f, 0}, created, wp::UserType::Marker, "Barn");
   EXPECT_EQ(described.GetKeyDescription(), "Barn");

   // Pairs of user type and expected class code. Types 3, 5 and 6 act as class 1, 10 and 11 as
   // class 2 and 19 as class 4; the others listed give 16.
   const std::vector<std::pair<int, wp::ClassType>> table = {{0, 16}, {1, 16}, {2, 16}, {3, 1},   {4, 16}, {5, 1},
                                                             {6, 1},  {10, 2}, {11, 2}, {18, 16}, {19, 4}};
   for (const auto& [type, cls] : table) {
      const wp::WaypointUser u("U", {0.25f, 0.8f, 0}, {}, static_cast<wp::UserType>(type), "");
      EXPECT_EQ(u.GetClassTypeFromUserType(), cls) << type;
   }

   // The record keeps everything.
   const auto back = ReadAs<wp::WaypointUser>(Written(marker));
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->GetCreated(), created);
   EXPECT_EQ(back->GetUserType(), wp::UserType::Marker);
   EXPECT_EQ(back->GetKeyName(), "Mark 1");
}

TEST(WaypointClassesTest, NavigationWaypointsTakeTenCharactersOfTheKeyName)
{
   af::Airfield field;
   // The key name is the code when there is one, so "LJLJ" is taken and not "Ljubljana".
   field.Set(0, "Ljubljana", "LJLJ", 1, {0.25f, 0.8f, 388}, 0);
   EXPECT_EQ(wp::MakeWaypoint(&field).name, "LJLJ");
   EXPECT_EQ(wp::MakeWaypoint(&field).coordinate, field.GetCoordinate());
   const wp::WaypointSimple longName("ABCDEFGHIJKL", {0.25f, 0.8f, 5});
   EXPECT_EQ(wp::MakeWaypoint(&longName).name, "ABCDEFGHIJ");
   // A null pointer is allowed and gives a nameless waypoint, whose altitude is -512 and not 0.
   const vazu::navigation::Waypoint none = wp::MakeWaypoint(nullptr);
   EXPECT_TRUE(none.name.empty());
   EXPECT_EQ(none.coordinate, (map::Coordinate3D{0, 0, -512}));
}

// The two directions and the two frequencies differ in their values, so an exchanged or lost entry
// shows up in the comparisons. True courses are in radians: 2.1 is about 120 degrees and 5.2 about
// 298, matching "12" and "30".
af::Airfield MakeField()
{
   af::Airfield a;
   a.Set(4711, "Ljubljana", "LJLJ", 1, {0.25f, 0.8f, 388}, 195);
   a.GetFrequencies().emplace_back(118.0f, 19, "Tower", "");
   a.GetFrequencies().emplace_back(121.5f, 24, "Guard", "Emergency");
   af::Runway::Direction d1;
   af::Runway::Direction d2;
   d1.Set("12", {0.2501f, 0.8001f}, 150, 2.1f, 3300, 3000, 110.5f, true);
   d2.Set("30", {0.2502f, 0.7999f}, 0, 5.2f, 3300, 3300, 0, false);
   a.GetRunways().emplace_back("12/30", 3300, 45, af::Runway::Surface::Concrete, af::Runway::Operation::Active, d1, d2);
   return a;
}

TEST(WaypointClassesTest, AirfieldsKeepRunwaysAndFrequenciesInBothLayouts)
{
   const af::Airfield field = MakeField();
   EXPECT_EQ(field.GetKeyName(), "LJLJ");
   EXPECT_EQ(field.GetKeyDescription(), "Ljubljana");
   // Without a code the name moves up to be the key name, and the description stays empty so that
   // the name is not given twice.
   af::Airfield noCode;
   noCode.Set(0, "Bovec", "", 3, {0.24f, 0.8f, 400}, 0);
   EXPECT_EQ(noCode.GetKeyName(), "Bovec");
   EXPECT_EQ(noCode.GetKeyDescription(), "");

   wp::InitWaypointWriteVersion();
   const auto current = ReadAs<af::Airfield>(Written(field));
   ASSERT_NE(current, nullptr);
   EXPECT_EQ(current->GetDetailId(), 4711u);
   EXPECT_EQ(current->GetRunways(), field.GetRunways());
   EXPECT_EQ(current->GetFrequencies(), field.GetFrequencies());
   EXPECT_TRUE(current->IsPaved());

   // The oldest layout: no detail id, directions without designator,
   // threshold or displacement.
   wp::SetOldestWaypointWriteVersion();
   const Bytes old = Written(field);
   // Set back before the first ASSERT, since a failed ASSERT leaves the test at once and later
   // tests would go on writing the old layout. Reading is not affected, as the record carries its
   // own version.
   wp::InitWaypointWriteVersion();
   const auto first = ReadAs<af::Airfield>(old);
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->GetDetailId(), 0u);
   ASSERT_EQ(first->GetRunways().size(), 1u);
   const af::Runway::Direction& d = first->GetRunways()[0].GetDirection1();
   EXPECT_TRUE(d.designator.empty());
   EXPECT_FALSE(d.HasThreshold());
   EXPECT_EQ(d.thresholdDisplacement, 0.0f);
   // The course and the PAPI flag are part of the oldest layout too, so they have to come through
   // unchanged.
   EXPECT_EQ(d.trueCourse, 2.1f);
   EXPECT_TRUE(d.papi);
   EXPECT_EQ(first->GetFrequencies(), field.GetFrequencies());
}

TEST(WaypointClassesTest, AirfieldCountsBeyondTheRecordAreRefused)
{
   wp::InitWaypointWriteVersion();
   af::Airfield field;
   field.Set(0, "X", "", 2, {0.25f, 0.8f, 0}, 0);
   Bytes bytes = Written(field);
   // class, version, base (2 + 12 + 2 + 2), name (3), code (2), type: the
   // frequency count follows.
   const std::size_t countAt = 1 + 2 + 18 + 3 + 2 + 1;
   for (std::size_t i = 0; i < 4; ++i) {
      bytes[countAt + i] = 0xFF;
   }
   testing::internal::CaptureStderr();
   EXPECT_EQ(ReadBack(bytes), nullptr);
   const std::string err = testing::internal::GetCapturedStderr();
   // The message shows that the count itself was rejected, not that reading ran on until the data
   // ended.
   EXPECT_NE(err.find("Invalid count 4294967295"), std::string::npos) << err;
}

TEST(WaypointClassesTest, FrequencyAndRunwayTexts)
{
   // Type 24 is the first number past the text table and shows the frequency's own description.
   // Type 22 has a table text, which wins over the description, and type 30 gives nothing even
   // though a description is there.
   EXPECT_EQ(af::Frequency(123.5f, 24, "", "Glider tow").GetTypeString(), "Glider tow");
   EXPECT_EQ(af::Frequency(123.5f, 22, "", "x").GetTypeString(), "UAC");
   EXPECT_EQ(af::Frequency(123.5f, 30, "", "x").GetTypeString(), "");
   EXPECT_EQ(af::Runway::GetText(static_cast<af::Runway::Surface>(8)), "Ice");
   EXPECT_EQ(af::Runway::GetText(static_cast<af::Runway::Surface>(9)), "Unknown");
   EXPECT_EQ(af::Runway::GetText(af::Runway::Operation::TemporarilyClosed), "TMP closed");
   EXPECT_EQ(af::Airfield::GetText(7), "Civil & Military");
   EXPECT_EQ(af::Airfield::GetText(10), "Other - unknown");

   // The reserved byte of a frequency record is ignored.
   af::Frequency f(118.0f, 19, "Tower", "");
   file::ByteArrayFile out;
   f.Write(out);
   Bytes bytes(out.GetArray().begin(), out.GetArray().end());
   // A value other than zero, so that a reader that took the byte in would break the comparison.
   bytes[6] = 0xA5;
   file::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   af::Frequency back;
   ASSERT_TRUE(back.Read(in));
   EXPECT_EQ(back, f);

   af::Runway::Direction d09;
   af::Runway::Direction d27;
   d09.SetDCA("09", {}, map::HalfPi);
   d27.SetDCA("27", {}, 3 * map::HalfPi);
   EXPECT_EQ(af::Runway::GetNameFromDirections(d09, d27), "09/27");
   // A negative course marks a direction as missing, even though its designator "27" is still set.
   // The name is then that of the other direction, whichever comes first, and empty when both are
   // missing.
   d27.trueCourse = -1;
   EXPECT_EQ(af::Runway::GetNameFromDirections(d09, d27), "09");
   EXPECT_EQ(af::Runway::GetNameFromDirections(d27, d09), "09");
   EXPECT_EQ(af::Runway::GetNameFromDirections(d27, d27), "");
}

TEST(WaypointClassesTest, RunwayCentreLines)
{
   const map::Coordinate2D field{0.25f, 0.8f};
   // A plane in metres with the field at its origin, x to the east and y to the north, so the
   // expected ends can be written as plain distances.
   const map::FlatEarth flat(field);
   af::Runway::Direction east;
   east.SetDCA("09", {}, map::HalfPi);
   af::Runway::Direction west;
   west.SetDCA("27", {}, 3 * map::HalfPi);

   // 800 m at 90 degrees: 400 m west and 400 m east of the field, west first.
   const af::Runway long800("09/27", 800, 20, af::Runway::Surface::Grass, af::Runway::Operation::Active, east, west);
   const auto [w, e] = long800.GetCenterLine(field);
   const auto pw = flat.GetFlatFromWGS(w.longitude, w.latitude);
   const auto pe = flat.GetFlatFromWGS(e.longitude, e.latitude);
   EXPECT_NEAR(pw.x, -400.0f, 0.5f);
   EXPECT_NEAR(pw.y, 0.0f, 0.5f);
   EXPECT_NEAR(pe.x, 400.0f, 0.5f);
   EXPECT_NEAR(pe.y, 0.0f, 0.5f);

   // Too short to draw without thresholds.
   const af::Runway short150("09/27", 150, 20, af::Runway::Surface::Grass, af::Runway::Operation::Active, east, west);
   // The answer is a pair of default coordinates, not an error, so a caller has to test for it
   // before drawing.
   EXPECT_EQ(short150.GetCenterLine(field), (std::pair<map::Coordinate2D, map::Coordinate2D>{}));

   // Thresholds 1000 m apart; direction 1 displaced by 100 m moves its end
   // 100 m further from the other.
   af::Runway::Direction t1 = east;
   af::Runway::Direction t2 = west;
   // End 1 lies at -500 - 100 = -600 and end 2, not displaced, stays at 500. The line is 1100 m
   // long, so with both thresholds known the runway length of 1200 is not used.
   t1.threshold = flat.GetWGSFromFlat(-500, 0);
   t2.threshold = flat.GetWGSFromFlat(500, 0);
   t1.thresholdDisplacement = 100;
   const af::Runway displaced("09/27", 1200, 20, af::Runway::Surface::Asphalt, af::Runway::Operation::Active, t1, t2);
   const auto [a, b] = displaced.GetCenterLine(field);
   EXPECT_NEAR(flat.GetFlatFromWGS(a.longitude, a.latitude).x, -600.0f, 0.5f);
   EXPECT_NEAR(flat.GetFlatFromWGS(b.longitude, b.latitude).x, 500.0f, 0.5f);
   EXPECT_TRUE(displaced.IsPaved());
   EXPECT_FALSE(long800.IsPaved());
}

TEST(WaypointClassesTest, NavaidsAndReportingPoints)
{
   wp::InitWaypointWriteVersion();
   const wp::NavAid ndb("LJ", {0.25f, 0.8f, 300}, wp::NavAid::Type::NDB, 385.0f, 195, "Ljubljana NDB", "note");
   const auto back = ReadAs<wp::NavAid>(Written(ndb));
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->GetKeyDescription(), "Ljubljana NDB");
   EXPECT_EQ(back->GetNote(), "note");
   // The oldest layout has no room for the long name and the note, so both read back empty. The
   // current version is set again before the first check that could leave the test.
   wp::SetOldestWaypointWriteVersion();
   const auto old = ReadAs<wp::NavAid>(Written(ndb));
   wp::InitWaypointWriteVersion();
   ASSERT_NE(old, nullptr);
   EXPECT_EQ(old->GetKeyDescription(), "");
   EXPECT_EQ(old->GetNote(), "");
   EXPECT_EQ(wp::NavAid::GetTypeName(wp::NavAid::Type::VORTAC), "VORTAC");

   wp::WaypointVFR point("Reporting", 2, {0.25f, 0.8f, 0}, 0, "North");
   // The constructor already entered "North". Adding it again or adding an empty text changes
   // nothing, so three references remain, in the order they were added.
   point.AddReference("North");
   point.AddReference("");
   point.AddReference("Lake");
   point.AddReference("Bridge");
   EXPECT_EQ(point.GetKeyDescription(), "North Lake Bridge");
   const auto vfr = ReadAs<wp::WaypointVFR>(Written(point));
   ASSERT_NE(vfr, nullptr);
   EXPECT_EQ(vfr->GetReferences(), point.GetReferences());
   EXPECT_EQ(vfr->GetSubType(), 2);
}

// The databases store the numbers; the texts are what the pilot reads for
// them. Each table whole, with the text for a number outside it.
TEST(WaypointClassesTest, TextTablesWhole)
{
   // The position in each table is the stored number, so the order matters: "Civil & Military" is
   // at index 7. With ten entries, 10 is the first number that gives the text for unknown values.
   const std::vector<std::string> airfields = {
      "Closed",   "International",    "Civil",          "Ultralight",       "Gliding", "Water",
      "Military", "Civil & Military", "Heliport Civil", "Heliport Military"};
   const std::vector<std::string> surfaces = {"Asphalt", "Concrete", "Grass", "Gravel", "Sand",
                                              "Soil",    "Water",    "Snow",  "Ice"};
   const std::vector<std::string> operations = {"Closed", "Active", "TMP closed"};
   const std::vector<std::string> frequencies = {"Airmet", "Approach", "Apron",    "Arrival",   "ATIS",     "AWOS",
                                                 "Center", "CTAF",     "Delivery", "Departure", "FIS",      "Gliding",
                                                 "Ground", "ILS",      "Info",     "Lights",    "Military", "Multicom",
                                                 "Radar",  "Tower",    "Unicom",   "Volmet",    "UAC",      "COM"};
   const std::vector<std::string> navaids = {"Unknown", "VOR", "DME", "VORDME", "NDB", "TACAN", "VORTAC"};
   const auto text = [](const std::vector<std::string>& table, int v, const std::string& other) {
      return v < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(v)] : other;
   };
   // Covers each value a byte can hold, including those without a text. The counter is an int
   // because a std::uint8_t would wrap from 255 to 0 and the loop would not end.
   for (int v = 0; v < 256; ++v) {
      const auto byte = static_cast<std::uint8_t>(v);
      EXPECT_EQ(af::Airfield::GetText(byte), text(airfields, v, "Other - unknown")) << v;
      EXPECT_EQ(af::Runway::GetText(static_cast<af::Runway::Surface>(v)), text(surfaces, v, "Unknown")) << v;
      EXPECT_EQ(af::Runway::GetText(static_cast<af::Runway::Operation>(v)), text(operations, v, "")) << v;
      EXPECT_EQ(af::Frequency::GetText(byte), text(frequencies, v, "")) << v;
   }
   // Navaid types are checked only from 0 to 6, the numbers that have a name; nothing is laid down
   // here for numbers above.
   for (int v = 0; v < static_cast<int>(navaids.size()); ++v)
      EXPECT_EQ(wp::NavAid::GetTypeName(static_cast<wp::NavAid::Type>(v)), navaids[static_cast<std::size_t>(v)]) << v;
}

} // namespace
