/*
 * Checks the waypoint database with small hand-placed sets, deliberately damaged files, searches
 * racing against edits, and generated data compared with a slower second answer. Small helpers
 * place waypoints by metre offsets through At, and the tests reduce results to key names so a
 * whole result fits in one comparison. For files, the fixture compresses a byte block under the
 * container's magic; ScanFile reads such a file entry by entry, and Key turns a waypoint into a
 * text line that a Python script can also print. The shared memory set up for the suite has to
 * exist before a test touches a file. The Python tests are skipped when the interpreter or its lzo
 * module cannot be used.
 */
#include "navigation/waypoint/HashContainer.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/Sphere.h"
#include "navigation/tests/support/FlatPoints.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "navigation/waypoint/WaypointStream.h"
#include "navigation/waypoint/WaypointVFR.h"
#include "tools/wptgen/WaypointGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using navtest::g_flat;
using navtest::At;

namespace wp = vazu::waypoint;
using HC = wp::HashContainer;
using Bytes = std::vector<std::uint8_t>;

// Used both for the suite's shared memory and for each MemoryFile made here, so a decompressed
// block has to fit in it, the one of 50000 waypoints included.
constexpr std::uint32_t ScratchSize = 10 * 1024 * 1024;
std::unique_ptr<wp::WaypointSimple> Simple(const std::string& name, float x, float y)
{
   return std::make_unique<wp::WaypointSimple>(name, At(x, y));
}

std::unique_ptr<wp::airfield::Airfield> Field(const std::string& icao, const std::string& name, float x, float y)
{
   auto a = std::make_unique<wp::airfield::Airfield>();
   // Set takes the name before the ICAO code, the reverse of this helper's own parameters. Both
   // are strings, so swapping them would still compile.
   a->Set(0, name, icao, 2, At(x, y), 0);
   return a;
}

// The type is a plain number cast to UserType, which lets tests pass values without naming them: 3
// yields a point that also answers as an airfield, 2 one that does not.
std::unique_ptr<wp::WaypointUser> UserPoint(const std::string& name, int type, float x, float y)
{
   return std::make_unique<wp::WaypointUser>(name, At(x, y), common::DateTime{}, static_cast<wp::UserType>(type), "");
}

// Keeps the order of the hits, so a search sorted by distance can be checked for its order as well
// as its content.
std::vector<std::string> Names(const HC::SearchResults& hits)
{
   std::vector<std::string> names;
   for (const HC::SearchResult& h : hits) {
      names.push_back(h.waypoint->GetKeyName());
   }
   return names;
}

// Takes a copy and sorts it, for results whose order is not part of what a test promises.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
   std::sort(v.begin(), v.end());
   return v;
}

class HashContainerTest : public testing::Test
{
protected:
   // googletest runs this once, before the first test of the suite, so the shared memory is there
   // for every load and save that follows.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(ScratchSize); }

   // A database file of a hand-made block.
   std::filesystem::path SaveBlock(const std::string& name, const Bytes& block)
   {
      // The block goes out with a correct magic, length and checksum, so a later refusal comes
      // from the block's content and not from its wrapping. The checks are EXPECT because ASSERT
      // cannot be used in a function that returns a value.
      file::MemoryFile memory(ScratchSize);
      EXPECT_EQ(memory.Write(block.data(), static_cast<std::uint32_t>(block.size())), block.size());
      const std::filesystem::path path = m_dir / name;
      EXPECT_TRUE(memory.SaveCompressed(path.string(), HC::Magic));
      return path;
   }

   // googletest builds a new fixture object for each test, so MakeDir is called again for each
   // one.
   std::filesystem::path m_dir = scratch::MakeDir();
};

// Version 1, the count, then stream entries.
Bytes Block(std::uint32_t count, const std::vector<const wp::AbstractWaypoint*>& entries, int badCodeAt = -1)
{
   wp::InitWaypointWriteVersion();
   file::ByteArrayFile f;
   file::Write(f, std::uint16_t{1});
   // The count is written as given and not taken from the entries, so a test can announce more
   // entries than follow.
   file::Write(f, count);
   for (std::size_t i = 0; i < entries.size(); ++i) {
      // The position before an entry is that of its class code, the first byte of each entry.
      // Remembering it lets the code be overwritten once the entry is complete.
      const std::uint32_t at = f.GetPos();
      wp::WriteStream(f, *entries[i]);
      // The default of -1 equals no index, so the block stays intact unless a caller names an
      // entry. The value 8 is not among the class codes 1, 2, 4, 16 and 32 that the file layout
      // uses.
      if (static_cast<int>(i) == badCodeAt) {
         f.GetArray()[static_cast<int>(at)] = 8;
      }
   }
   return Bytes(f.GetArray().begin(), f.GetArray().end());
}

TEST_F(HashContainerTest, SearchesByPositionClassAndName)
{
   HC db;
   db.Add(Field("LJLJ", "Ljubljana", 0, 0));
   // With an empty ICAO code the key name falls back to the name, which is why this field shows up
   // as "Bovec" below while the first one shows up as "LJLJ".
   db.Add(Field("", "Bovec", 9000, 0));
   db.Add(std::make_unique<wp::NavAid>("LJU", At(3000, 0), wp::NavAid::Type::VOR, 114.5f, 0, "Brnik VOR", ""));
   db.Add(Simple("EAST", 20000, 0));
   db.Add(Simple("FAR", 60000, 0));
   db.Add(UserPoint("Strip", 3, 5000, 0));
   db.Add(UserPoint("Cow", 2, 6000, 0));
   db.Add(Simple("", 1000, 0)); // invalid: dropped
   // Eight waypoints were added, and the nameless one does not count.
   EXPECT_EQ(db.GetCount(), 7u);

   const map::Coordinate2D here = At(0, 0);
   // Everything of the mask within the radius, at name position 0.
   const HC::SearchResults all = db.Search(here, 30000, "", wp::class_type::All, HC::SortType::Distance, nullptr, true);
   // The distances are 0, 3000, 5000, 6000, 9000 and 20000 m, in that order. FAR lies at 60000 m,
   // outside the radius of 30000 m.
   EXPECT_EQ(Names(all), (std::vector<std::string>{"LJLJ", "LJU", "Strip", "Cow", "Bovec", "EAST"}));
   for (const HC::SearchResult& h : all) {
      EXPECT_EQ(h.namePosition, 0);
   }
   EXPECT_NEAR(all[1].distance, 3000.0f, 5.0f);
   // The angle is 270 degrees in radians. It runs from the waypoint to the search position, so
   // swapping the two ends would give 90 degrees instead.
   EXPECT_NEAR(all[1].azimuth, 3 * map::HalfPi, 1e-3f); // from the VOR west to the search position

   // A user airfield answers airfields and user waypoints, not navaids.
   const auto mask = [&](wp::ClassType m) {
      // SortType::None promises no order, so the names are sorted before they are compared.
      return Sorted(Names(db.Search(here, 30000, "", m, HC::SortType::None, nullptr, true)));
   };
   // Strip, of user type 3, answers to the airfield bit 1 and also to the user bit 16 below. Cow,
   // of type 2, answers to 16 alone.
   EXPECT_EQ(mask(1), (std::vector<std::string>{"Bovec", "LJLJ", "Strip"}));
   EXPECT_EQ(mask(16), (std::vector<std::string>{"Cow", "Strip"}));
   EXPECT_EQ(mask(2), (std::vector<std::string>{"LJU"}));

   // The description answers only when asked to; the filter is case-sensitive.
   const HC::SearchResults byDescription = db.Search(here, 30000, "VOR", wp::class_type::All, HC::SortType::None,
                                                     nullptr, true);
   ASSERT_EQ(Names(byDescription), std::vector<std::string>{"LJU"});
   // In "Brnik VOR" the match starts after five letters and a space, so at index 6. With an empty
   // filter the position was 0 for each hit.
   EXPECT_EQ(byDescription[0].namePosition, 6);
   // The last argument switches the description on. Without it "VOR" has only the key name "LJU"
   // to match, and finds nothing.
   EXPECT_TRUE(db.Search(here, 30000, "VOR", wp::class_type::All, HC::SortType::None, nullptr, false).empty());
   EXPECT_TRUE(db.Search(here, 30000, "ljlj", wp::class_type::All, HC::SortType::None, nullptr, true).empty());
   // A filter may match in the middle of a text: "jubl" sits inside "Ljubljana", and the hit is
   // still listed under its key name "LJLJ".
   EXPECT_EQ(Names(db.Search(here, 30000, "jubl", 1, HC::SortType::None, nullptr, true)),
             std::vector<std::string>{"LJLJ"});

   EXPECT_EQ(db.Search("EAST")->GetKeyName(), "EAST");
   // The lookup by name alone is case-sensitive too, and gives a null pointer when nothing
   // matches.
   EXPECT_EQ(db.Search("East"), nullptr);
}

TEST_F(HashContainerTest, ABlockWithAnUndefinedClassKeepsWhatCameBefore)
{
   const auto a = Simple("A", 0, 0);
   const auto b = Simple("B", 100, 0);
   const auto c = Simple("C", 200, 0);
   HC db;
   testing::internal::CaptureStderr();
   // Index 1 is the second entry, so A is read, B has the undefined code and C is not reached. The
   // load reports failure but keeps A, hence a count of 1.
   EXPECT_FALSE(db.Load(SaveBlock("Bad-V3.wpt", Block(3, {a.get(), b.get(), c.get()}, 1))));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to create ClassType(8)"), std::string::npos);
   EXPECT_EQ(db.GetCount(), 1u);

   // Counts beyond the bytes of the block fail the load before anything is
   // made; a wrong block version too.
   HC other;
   // One capture spans both refused loads, so the text checked below holds the messages of the
   // two.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(other.Load(SaveBlock("Count-V3.wpt", Block(0xFFFFFFFF, {a.get()}))));
   Bytes v2 = Block(1, {a.get()});
   // The version is a 16-bit number stored low byte first, so changing byte 0 alone turns version
   // 1 into version 2.
   v2[0] = 2;
   EXPECT_FALSE(other.Load(SaveBlock("Version-V3.wpt", v2)));
   const std::string err = testing::internal::GetCapturedStderr();
   // 4294967295 is 0xFFFFFFFF in decimal. The message has to show the count as an unsigned number.
   EXPECT_NE(err.find("Invalid count 4294967295"), std::string::npos) << err;
   EXPECT_NE(err.find("waypoint::HashContainer: Invalid version 2 > 1."), std::string::npos) << err;
   EXPECT_EQ(other.GetCount(), 0u);
}

TEST_F(HashContainerTest, FilesAddUpAndBrokenFilesAreRefused)
{
   const auto a = Simple("A", 0, 0);
   const auto b = Simple("B", 100, 0);
   const std::filesystem::path one = SaveBlock("One-V3.wpt", Block(1, {a.get()}));
   const std::filesystem::path two = SaveBlock("Two-V3.wpt", Block(1, {b.get()}));
   HC db;
   EXPECT_TRUE(db.Load(one));
   EXPECT_TRUE(db.Load(two));
   // Loading adds to what is there and does not look for duplicates: One, Two and One again make
   // three waypoints, two of them named A.
   EXPECT_TRUE(db.Load(one));
   EXPECT_EQ(db.GetCount(), 3u);

   Bytes damaged = scratch::ReadAll(one);
   // The compressed payload runs to the end of the file, so flipping one bit of the last byte
   // leaves magic and lengths correct and breaks only the checksum.
   damaged.back() ^= 0x01;
   scratch::WriteAll(m_dir / "Crc-V3.wpt", damaged);
   Bytes magic = scratch::ReadAll(one);
   magic[0] = 'X';
   scratch::WriteAll(m_dir / "Magic-V3.wpt", magic);
   testing::internal::CaptureStderr();
   // The third name was not written by this test, so it covers a file that cannot be opened.
   for (const char* name : {"Crc-V3.wpt", "Magic-V3.wpt", "Missing-V3.wpt"}) {
      EXPECT_FALSE(db.Load(m_dir / name)) << name;
   }
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("Could not load " + (m_dir / "Missing-V3.wpt").string()), std::string::npos) << err;
   // The refused files neither add anything nor disturb the three waypoints loaded before.
   EXPECT_EQ(db.GetCount(), 3u);
}

TEST_F(HashContainerTest, UserWaypointsFollowTheListAndResultsOutliveThem)
{
   HC db;
   db.Add(Field("LJLJ", "Ljubljana", 0, 0));
   db.Add(std::make_unique<wp::NavAid>("LJU", At(3000, 0), wp::NavAid::Type::VOR, 114.5f, 0, "", ""));
   db.Add(std::make_unique<wp::WaypointVFR>("North", 1, At(0, 3000), 0, ""));
   db.Add(Simple("P", 0, 4000));
   wp::UserWaypoints list;
   list.Add(wp::User(At(5000, 0), "Strip", "", static_cast<wp::UserType>(3)));
   list.Add(wp::User(At(6000, 0), "", "", wp::UserType::Marker));
   db.ReloadUser(list);
   // Four waypoints were added directly and the list brings two, of which the nameless marker is
   // dropped: 4 + 1 = 5.
   EXPECT_EQ(db.GetCount(), 5u);

   const HC::SearchResults before = db.Search(At(0, 0), 10000, "", 1, HC::SortType::Distance, nullptr, true);
   ASSERT_EQ(Names(before), (std::vector<std::string>{"LJLJ", "Strip"}));
   db.EraseUser();
   // EraseUser takes out what came from the list and leaves the other four. Reloading from an
   // empty list then changes nothing.
   EXPECT_EQ(db.GetCount(), 4u);
   db.ReloadUser(wp::UserWaypoints());
   EXPECT_EQ(db.GetCount(), 4u);
   // The result still holds the user waypoint it found.
   EXPECT_EQ(before[1].waypoint->GetKeyName(), "Strip");
   EXPECT_EQ(Names(db.Search(At(0, 0), 10000, "", 1, HC::SortType::Distance, nullptr, true)),
             std::vector<std::string>{"LJLJ"});
}

TEST_F(HashContainerTest, SearchesOnOtherThreadsRunBesideUserEdits)
{
   HC db;
   // P0 to P199 stand 100 m apart and are not user waypoints, so they survive each edit and give
   // the searching thread something to find on every pass.
   for (int i = 0; i < 200; ++i) {
      db.Add(Simple(fmt::format("P{}", i), static_cast<float>(i * 100), 0));
   }
   std::atomic<bool> stop{false};
   std::atomic<int> passes{0};
   std::thread map([&] {
      while (!stop.load()) {
         // This search hands out plain pointers, while the results of the next one keep their
         // waypoints alive themselves. Both kinds are read while the main thread goes on editing.
         const HC::WaypointList along = db.SearchAlong({At(0, 0), At(20000, 0)}, 1000, 2000, wp::class_type::All);
         const HC::SearchResults near = db.Search(At(0, 0), 30000, "", 0xffff, HC::SortType::Distance, nullptr, true);
         // Every pointer handed out is read after the edits that follow.
         std::size_t length = 0;
         for (const wp::AbstractWaypoint* w : along) {
            length += w->GetKeyName().size();
         }
         for (const HC::SearchResult& h : near) {
            length += h.waypoint->GetKeyName().size();
         }
         EXPECT_GT(length, 0u);
         passes.fetch_add(1);
      }
   });
   wp::UserWaypoints list;
   // Runs at least 300 edits, then continues until the other thread has finished 20 passes. A
   // fixed number of edits could end before that thread had searched at all on a busy machine.
   for (int edit = 0; edit < 300 || passes.load() < 20; ++edit) {
      // The list only grows, so each reload brings one marker more than the last. The remainder
      // keeps the markers between 0 and 4900 m, inside the radius of both searches.
      list.Add(
         wp::User(At(static_cast<float>(edit % 50) * 100, 50), fmt::format("Mark {}", edit), "", wp::UserType::Marker));
      db.ReloadUser(list);
      // Erasing after every seventh edit, the first included, lets searches also meet a database
      // without markers. The next reload puts the whole list back.
      if (edit % 7 == 0) {
         db.EraseUser();
      }
   }
   // The thread uses db, stop and passes by reference, so it has to end before they go out of
   // scope. Destroying a std::thread that was not joined would also terminate the program.
   stop.store(true);
   map.join();
   EXPECT_GE(passes.load(), 20);
}

TEST_F(HashContainerTest, SearchAlongListsEachWaypointOnce)
{
   HC db;
   db.Add(Simple("CORNER", 10000, 1000)); // near both legs
   db.Add(Simple("FIRST", 5000, -1000));
   db.Add(Simple("SECOND", 9000, 10000));
   db.Add(Simple("AWAY", 20000, 20000));
   // The path goes 10 km east, then 15 km north. CORNER is 1000 m from the first leg's end and
   // lies on the second leg, so both legs find it. FIRST and SECOND each lie 1000 m beside one
   // leg, and AWAY is more than 10 km off.
   const HC::WaypointList along = db.SearchAlong({At(0, 0), At(10000, 0), At(10000, 15000)}, 1000, 2000,
                                                 wp::class_type::All);
   std::vector<std::string> names;
   for (const wp::AbstractWaypoint* w : along) {
      names.push_back(w->GetKeyName());
   }
   EXPECT_EQ(Sorted(names), (std::vector<std::string>{"CORNER", "FIRST", "SECOND"}));
   EXPECT_TRUE(db.SearchAlong({At(0, 0)}, 1000, 2000, wp::class_type::All).empty());
}

// The waypoints of a database file, read entry by entry without the index.
std::vector<std::unique_ptr<wp::AbstractWaypoint>> ScanFile(const std::filesystem::path& path)
{
   std::vector<std::unique_ptr<wp::AbstractWaypoint>> all;
   file::MemoryFile memory(ScratchSize);
   // CheckVersion also reads past the two version bytes, so the count is the next thing in the
   // block. On failure the list comes back empty, which callers notice when they compare it.
   if (memory.LoadCompressed(path.string(), HC::Magic) == 0 || memory.CheckVersion("scan", 1) == 0) {
      return all;
   }
   std::uint32_t count = 0;
   file::Read(memory, count);
   for (std::uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<wp::AbstractWaypoint> w = wp::ReadStream(memory);
      // The entries carry no length, so after one that cannot be read the start of the next is
      // unknown and the scan stops.
      if (w == nullptr) {
         ADD_FAILURE() << "entry " << i;
         break;
      }
      if (w->IsValid()) {
         all.push_back(std::move(w));
      }
   }
   return all;
}

std::string Key(const wp::AbstractWaypoint& w)
{
   // Class, name and position to seven decimals, in the same format the Python reader prints, so
   // lines from both sides can be compared as text.
   return fmt::format("{} {} {:.7f} {:.7f}", w.GetClassType(), w.GetKeyName(), w.GetCoordinate().longitude,
                      w.GetCoordinate().latitude);
}

TEST_F(HashContainerTest, SearchesOverFiftyThousandWaypointsMatchABruteForceScan)
{
   const std::filesystem::path path = m_dir / "Generated-V3.wpt";
   {
      // The inner scope destroys the generated container before the file is loaded, so what is
      // searched below came through the file. The fixed seed repeats the same data on each run.
      HC generated;
      wptgen::Options options;
      options.count = 50000;
      options.seed = 7;
      wptgen::Generate(generated, options);
      ASSERT_EQ(generated.GetCount(), 50000u);
      ASSERT_TRUE(generated.Save(path, 2));
   }
   HC db;
   ASSERT_TRUE(db.Load(path));
   ASSERT_EQ(db.GetCount(), 50000u);
   const std::vector<std::unique_ptr<wp::AbstractWaypoint>> scan = ScanFile(path);
   ASSERT_EQ(scan.size(), 50000u);

   // A radius search, its mask the airfields and navaids.
   const map::Coordinate2D centre{0.251f, 0.807f};
   const float radius = 40000;
   std::set<std::string> expected;
   for (const auto& w : scan) {
      // The mask 3 joins the airfield bit 1 and the navaid bit 2. This loop measures every
      // waypoint and uses no index, so it gives the answer the indexed search has to match.
      if ((w->GetClassType() & 3) != 0 && map::GetDistanceSphere(w->GetCoordinate(), centre) <= radius) {
         expected.insert(Key(*w));
      }
   }
   std::set<std::string> found;
   for (const HC::SearchResult& h : db.Search(centre, radius, "", 3, HC::SortType::Distance, nullptr, true)) {
      found.insert(Key(*h.waypoint));
   }
   // Two empty sets would be equal as well, so the comparison counts only when the scan has found
   // enough.
   EXPECT_GT(expected.size(), 100u);
   EXPECT_EQ(found, expected);

   // Along a path of 300 km in two legs.
   const map::FlatEarth flat(0.23f, 0.79f);
   const std::vector<map::Coordinate3D> path3 = {map::Coordinate3D(flat.GetWGSFromFlat(0, 0), 500),
                                                 map::Coordinate3D(flat.GetWGSFromFlat(170000, 60000), 500),
                                                 map::Coordinate3D(flat.GetWGSFromFlat(230000, 160000), 500)};
   float length = 0;
   for (std::size_t i = 0; i + 1 < path3.size(); ++i) {
      length += map::GetDistanceSphere(path3[i], path3[i + 1]);
   }
   // The legs measure about 180.3 km and 116.6 km, together 296.9 km, which is within the 15 km
   // allowed.
   EXPECT_NEAR(length, 300000.0f, 15000.0f);
   const float spacing = 10000;
   // Halfway between two points 20 km apart, each is 10000 m away, so circles of this radius still
   // reach about 6000 m to the side of the path there.
   const float alongRadius = 11661.904f;
   const map::Sphere unit(1.0f);
   std::vector<map::Coordinate2D> points;
   for (std::size_t i = 0; i + 1 < path3.size(); ++i) {
      // On a sphere of radius 1 an arc's length equals its angle, so the step of 20 km is divided
      // by the earth's radius to give radians.
      const auto arc = unit.GetArcPoints(path3[i], path3[i + 1], 2 * spacing / map::EarthRadius);
      // Each later leg starts where the one before it ended, so its first point is left out and
      // the corner is not taken twice.
      points.insert(points.end(), arc.begin() + (i == 0 ? 0 : 1), arc.end());
   }
   std::set<std::string> alongExpected;
   for (const auto& w : scan) {
      for (const map::Coordinate2D& p : points) {
         if (map::GetDistanceSphere(w->GetCoordinate(), p) <= alongRadius) {
            alongExpected.insert(Key(*w));
            // One point in range is enough. Going on would only insert the same key again.
            break;
         }
      }
   }
   std::set<std::string> alongFound;
   for (const wp::AbstractWaypoint* w : db.SearchAlong(path3, spacing, alongRadius, wp::class_type::All)) {
      // The insert reports false when the key is already there, which is how a waypoint listed
      // twice is noticed. Two waypoints with the same class, name and rounded position would
      // trigger it too.
      EXPECT_TRUE(alongFound.insert(Key(*w)).second) << "listed twice: " << Key(*w);
   }
   EXPECT_GT(alongExpected.size(), 1000u);
   EXPECT_EQ(alongFound, alongExpected);
}

// --- python3-lzo: an independent reader and writer of the file layout ---

bool HavePythonLzo()
{
   // Asks for the import alone, so a missing interpreter and a missing lzo module give the same
   // answer.
   return peer::Run("/usr/bin/python3", {"-c", "import lzo"}, {}).has_value();
}

// Our container CRC through zlib (initial register 0x0FFFFFFF, no final
// inversion), the LZO1X payload through python3-lzo, and every record read
// as the file format lays it out.
constexpr const char* PyReader = R"(
import sys, struct, lzo, zlib
def crc(b): return (~zlib.crc32(b, 0xF0000000)) & 0xFFFFFFFF
b = sys.stdin.buffer.read()
assert b[:8] == b'ZAVWPTCN'
u, c, z = struct.unpack('<III', b[8:20])
assert c == crc(b[20:20 + z]) and len(b) == 20 + z
d = lzo.decompress(b[20:], False, u)
p = 0
def take(f):
    global p
    v = struct.unpack_from('<' + f, d, p)
    p += struct.calcsize('<' + f)
    return v
def s():
    global p
    (n,) = take('H')
    t = d[p:p + n].decode()
    p += n
    return t
def base():
    (v,) = take('H')
    lon, lat, alt = take('fff')
    take('H')
    if v >= 2: s()
    return lon, lat
def simple():
    (v,) = take('H')
    c = base()
    n = s()
    if v == 2: take('f')
    return n, c
ver, count = take('HI')
assert ver == 1
out = []
for i in range(count):
    (code,) = take('B')
    if code == 32:
        n, c = simple()
    elif code == 16:
        take('H'); n, c = simple(); take('HII'); take('B'); s()
    elif code == 1:
        (v,) = take('H'); c = base(); name = s(); icao = s(); take('B')
        (k,) = take('I')
        for _ in range(k):
            take('HfBB'); s(); s()
        (k,) = take('I')
        for _ in range(k):
            take('H'); s(); take('ffBB')
            for _ in range(2):
                (dv,) = take('H'); take('ffffB')
                if dv >= 2: s(); take('fff')
        if v >= 2: take('I')
        n = icao or name
    elif code == 2:
        (v,) = take('H'); c = base(); n = s(); take('Bf')
        if v >= 2: s()
    elif code == 4:
        take('H'); c = base(); n = s(); take('B')
        (k,) = take('I')
        for _ in range(k): s()
    else:
        raise SystemExit('class %d' % code)
    out.append('%d %s %.7f %.7f' % (code, n, c[0], c[1]))
assert p == len(d)
print('\n'.join(sorted(out)))
)";

TEST_F(HashContainerTest, PythonLzoReadsTheGeneratedFilesInBothLayouts)
{
   if (!HavePythonLzo()) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   }
   HC generated;
   wptgen::Options options;
   options.count = 400;
   wptgen::Generate(generated, options);
   wptgen::AddAirfieldsAlong(generated, {{0.25f, 0.8f}, {0.251f, 0.8f}}, 2000);
   // The same container is saved in both layouts, so the reader has to cope with the fields that
   // version 2 records add and version 1 records lack.
   for (const std::uint16_t version : {2, 1}) {
      const std::filesystem::path path = m_dir / fmt::format("Layout{}-V3.wpt", version);
      ASSERT_TRUE(generated.Save(path, version));
      const Bytes file = scratch::ReadAll(path);
      // The script takes the whole file on standard input. It checks the magic, checksum and
      // lengths, and finally that the records use up the block to its last byte, so a field of the
      // wrong size does not pass unnoticed.
      const auto peer = peer::Run("/usr/bin/python3", {"-c", PyReader},
                                  QByteArray(reinterpret_cast<const char*>(file.data()), int(file.size())));
      ASSERT_TRUE(peer.has_value()) << "python could not read layout " << version;
      std::vector<std::string> ours;
      for (const auto& w : ScanFile(path)) {
         ours.push_back(Key(*w));
      }
      // Python sorts its lines by code point and std::sort compares bytes. For UTF-8 text both
      // give the same order, so the joined lines can be compared directly.
      std::sort(ours.begin(), ours.end());
      std::string expected;
      for (const std::string& line : ours) {
         expected += (expected.empty() ? "" : "\n") + line;
      }
      // print ends its output with a line break, which trimmed removes before the comparison.
      EXPECT_EQ(peer->trimmed().toStdString(), expected) << "layout " << version;
   }
}

// A file written by python alone, record by record as the format lays it
// out, read by the database.
constexpr const char* PyWriter = R"(
import sys, struct, lzo, zlib
def crc(b): return (~zlib.crc32(b, 0xF0000000)) & 0xFFFFFFFF
def s(t): b = t.encode(); return struct.pack('<H', len(b)) + b
def base(lon, lat, alt, country, note): return struct.pack('<HfffH', 2, lon, lat, alt, country) + s(note)
af = b'\x01' + struct.pack('<H', 2) + base(0.25, 0.8, 388.0, 195, '') + s('Ljubljana') + s('LJLJ') + b'\x01'
af += struct.pack('<I', 1) + struct.pack('<HfBB', 1, 118.0, 7, 19) + s('') + s('Tower')
d1 = struct.pack('<HffffB', 2, 2.1, 3300.0, 3000.0, 110.5, 1) + s('12') + struct.pack('<fff', 0.0, 0.0, 0.0)
d2 = struct.pack('<HffffB', 1, 5.2, 3300.0, 3300.0, 0.0, 0)
af += struct.pack('<I', 1) + struct.pack('<H', 1) + s('12/30') + struct.pack('<ffBB', 3300.0, 45.0, 1, 1) + d1 + d2
af += struct.pack('<I', 4711)
nav = b'\x02' + struct.pack('<H', 1) + base(0.26, 0.8, 300.0, 0, 'n') + s('LJU') + struct.pack('<Bf', 1, 114.5)
vfr = b'\x04' + struct.pack('<H', 1) + base(0.25, 0.81, 0.0, 0, '') + s('North') + b'\x02'
vfr += struct.pack('<I', 2) + s('Lake') + s('Lake')
simple = b'\x20' + struct.pack('<H', 2) + struct.pack('<HfffH', 1, 0.24, 0.8, 5.0, 0) + s('OLD') + struct.pack('<f', 1000.0)
d = struct.pack('<HI', 1, 4) + af + nav + vfr + simple
z = lzo.compress(d, 1, False)
sys.stdout.buffer.write(b'ZAVWPTCN' + struct.pack('<III', len(d), crc(z), len(z)) + z)
)";

TEST_F(HashContainerTest, AFileWrittenByPythonLoads)
{
   if (!HavePythonLzo()) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   }
   const auto made = peer::Run("/usr/bin/python3", {"-c", PyWriter}, {});
   ASSERT_TRUE(made.has_value());
   const std::filesystem::path path = m_dir / "Python-V3.wpt";
   scratch::WriteAll(path, Bytes(made->begin(), made->end()));
   HC db;
   ASSERT_TRUE(db.Load(path));
   // One record for each of the class codes 1, 2, 4 and 32. They mix record versions 1 and 2
   // within one file, so each record has to be read by its own version number.
   EXPECT_EQ(db.GetCount(), 4u);

   // The lookup returns the base class, so the cast also proves that code 1 produced an airfield.
   // A wrong class gives null and stops the test at the next line.
   const auto field = std::dynamic_pointer_cast<const wp::airfield::Airfield>(db.Search("LJLJ"));
   ASSERT_NE(field, nullptr);
   EXPECT_EQ(field->GetName(), "Ljubljana");
   EXPECT_EQ(field->GetDetailId(), 4711u);
   EXPECT_EQ(field->GetCountry(), 195u);
   ASSERT_EQ(field->GetFrequencies().size(), 1u);
   EXPECT_EQ(field->GetFrequencies()[0].GetTypeString(), "Tower");
   ASSERT_EQ(field->GetRunways().size(), 1u);
   const wp::airfield::Runway& r = field->GetRunways()[0];
   EXPECT_EQ(r.GetDesignator(), "12/30");
   EXPECT_TRUE(r.IsPaved());
   EXPECT_EQ(r.GetDirection1().designator, "12");
   EXPECT_TRUE(r.GetDirection1().papi);
   EXPECT_FLOAT_EQ(r.GetDirection2().trueCourse, 5.2f);
   // The second direction is written as version 1, which ends before the designator text, so the
   // field stays empty although the runway itself is "12/30".
   EXPECT_TRUE(r.GetDirection2().designator.empty());

   const auto nav = std::dynamic_pointer_cast<const wp::NavAid>(db.Search("LJU"));
   ASSERT_NE(nav, nullptr);
   EXPECT_FLOAT_EQ(nav->GetFrequency(), 114.5f);
   EXPECT_EQ(nav->GetNote(), "n");
   // A version 1 navaid record has no description text. The "n" belongs to the base record and
   // comes back as the note.
   EXPECT_EQ(nav->GetKeyDescription(), "");
   // The two texts are joined with a space, and equal ones are both kept.
   EXPECT_EQ(db.Search("North")->GetKeyDescription(), "Lake Lake");
   // The altitude comes from the base record. The 1000.0 that ends a version 2 simple record must
   // not replace it.
   EXPECT_FLOAT_EQ(db.Search("OLD")->GetCoordinate().altitude, 5.0f);
}

} // namespace
