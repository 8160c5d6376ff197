/*
 * Tests the airspace database through its files and its queries. Zones come from the fixture or
 * the random generator, are written to a scratch folder or a memory buffer, loaded, and then
 * looked up by signature, cell keys, box or circle. The cases cover both file versions, duplicate
 * zones, boxes across the antimeridian, damaged files, and loading with and without keeping the
 * zones already held.
 */
#include "navigation/airspace/Airspace.h"

#include "foundation/file/ByteArrayFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "navigation/airspace/tests/support/ZoneFixtures.h"
#include "tools/airgen/AirspaceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace as = vazu::airspace;
using airtest::Deg;
using airtest::MakeMslZone;
using airtest::SquareDeg;

// Binary mode keeps the bytes unchanged. The stream is a temporary, so the file is flushed and
// closed when the statement ends and can be loaded right after.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
   std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Turns a query result into a set for comparison without regard to order. A set would hide
// repeats, so a failed insert is reported as a zone listed twice; zones within one test therefore
// need different names.
std::set<std::string> Names(const std::vector<const as::Zone*>& zones)
{
   std::set<std::string> names;
   for (const as::Zone* z : zones) {
      EXPECT_TRUE(names.insert(z->GetName()).second) << "listed twice: " << z->GetName();
   }
   return names;
}

class AirspaceDatabaseTest : public testing::Test
{
protected:
   // Three zones: two squares in one cell, one a cell further east.
   std::vector<as::Zone> MakeThree() const
   {
      std::vector<as::Zone> zones;
      // The first two numbers are the south-west corner, the third is the side: this one covers
      // 14.1 to 14.3 degrees east and 46.1 to 46.3 north.
      zones.push_back(MakeMslZone(SquareDeg(14.1f, 46.1f, 0.2f), 0, 1000, "West"));
      zones.push_back(MakeMslZone(SquareDeg(14.6f, 46.6f, 0.2f), 0, 1000, "North-east"));
      zones.push_back(MakeMslZone(SquareDeg(15.2f, 46.2f, 0.3f), 500, 2000, "East"));
      return zones;
   }

   // GoogleTest builds a new fixture object for each test, so no test shares this object with
   // another.
   scratch::Folder m_dir{"airspace-db"};
};

TEST_F(AirspaceDatabaseTest, LoadsTheGeneratedFileAndFindsItsZones)
{
   airgen::Options options;
   options.count = 300;
   const std::vector<as::Zone> made = airgen::MakeRandomZones(options);
   const std::filesystem::path path = m_dir.Get() / "All-V3.asp";
   // Both rounds write to the same path, so the file left after the loop is the version 2 one, and
   // the save test below starts from it.
   for (const std::uint16_t version : {1, 2}) {
      WriteBytes(path, airgen::MakeFile(made, version));
      as::Airspace db;
      ASSERT_TRUE(db.Load(path, false)) << version;
      ASSERT_EQ(db.GetCount(), made.size());
      for (const as::Zone& z : made) {
         const as::Zone* read = db.Find(z.GetSignature());
         ASSERT_NE(read, nullptr) << z.GetName();
         EXPECT_EQ(read->GetName(), z.GetName());
         EXPECT_EQ(read->GetPolygon(), z.GetPolygon());
         EXPECT_EQ(read->GetKeys(), z.GetKeys());
         EXPECT_EQ(read->GetFloorText(), z.GetFloorText());
         EXPECT_EQ(read->GetCeilingText(), z.GetCeilingText());
      }
      // A signature that none of the zones is expected to have must give null, not some nearby
      // zone.
      EXPECT_EQ(db.Find(0x12345678u), nullptr);
   }
   // Saved again, the same file loads to the same zones.
   as::Airspace db;
   ASSERT_TRUE(db.Load(path, false));
   ASSERT_TRUE(db.Save(m_dir.Get() / "Again.asp", 2));
   as::Airspace again;
   ASSERT_TRUE(again.Load(m_dir.Get() / "Again.asp", false));
   EXPECT_EQ(again.GetCount(), db.GetCount());
}

TEST_F(AirspaceDatabaseTest, SameSignatureIsOneZoneAndTheFirstWins)
{
   std::vector<as::Zone> zones = MakeThree();
   // The id is not part of the signature.
   zones.push_back(as::Zone(99, "West", SquareDeg(14.1f, 46.1f, 0.2f), as::Type::Restricted, as::Class::D,
                            as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1000, 0));
   ASSERT_EQ(zones[3].GetSignature(), zones[0].GetSignature());
   file::ByteArrayFile f;
   const std::vector<std::uint8_t> bytes = airgen::MakeFile(zones);
   // Read is given the data after the magic, so the buffer leaves out the first MagicSize bytes.
   f.Write(bytes.data() + as::Airspace::MagicSize, static_cast<std::uint32_t>(bytes.size() - as::Airspace::MagicSize));
   // Writing has moved the position to the end; without going back, Read would start there.
   f.Seek(0);
   as::Airspace db;
   ASSERT_TRUE(db.Read(f, false));
   // Four records went in, and the two with equal signatures count as one.
   EXPECT_EQ(db.GetCount(), 3u);
   // The id tells the twins apart: 7 belongs to the first, 99 to the one appended later.
   EXPECT_EQ(db.Find(zones[0].GetSignature())->GetId(), 7u);
   // A zone without cell keys is held but never found.
   db.Add(MakeMslZone({{14.5f * Deg, 46.5f * Deg}}, 0, 1000, "Point"));
   EXPECT_EQ(db.GetCount(), 4u);
   // The point at 14.5, 46.5 lies within this box and is still absent from the result.
   EXPECT_EQ(Names(db.GetZones(14 * Deg, 46 * Deg, 16 * Deg, 47 * Deg)),
             (std::set<std::string>{"West", "North-east", "East"}));
}

TEST_F(AirspaceDatabaseTest, QueriesByKeysBoxAndCircle)
{
   as::Airspace db;
   for (as::Zone& z : MakeThree()) {
      db.Add(std::move(z));
   }
   // No keys means no zones, not all of them.
   EXPECT_TRUE(db.GetZones(std::vector<std::uint16_t>{}).empty());
   // Keys sharing zones list each zone once.
   const std::uint16_t cell = airtest::Key(14, 46);
   // The same cell is passed twice and holds two zones, so a query that merely joined the lists
   // would trip the check in Names.
   EXPECT_EQ(Names(db.GetZones(std::vector<std::uint16_t>{cell, cell, airtest::Key(15, 46)})),
             (std::set<std::string>{"West", "North-east", "East"}));
   // In the query's cell but outside its box: the box drops it, the keys keep it.
   EXPECT_EQ(Names(db.GetZones(14.05f * Deg, 46.05f * Deg, 14.4f * Deg, 46.4f * Deg)), (std::set<std::string>{"West"}));
   EXPECT_EQ(Names(db.GetZones(std::vector<std::uint16_t>{cell})), (std::set<std::string>{"West", "North-east"}));
   // A circle of 10 km around the middle of the north-east square.
   EXPECT_EQ(Names(db.GetZones(14.7f * Deg, 46.7f * Deg, 10000.0f)), (std::set<std::string>{"North-east"}));
   db.Clear();
   EXPECT_EQ(db.GetCount(), 0u);
   // The lookup by cell has to be emptied along with the zones, or it would still lead to removed
   // ones.
   EXPECT_TRUE(db.GetZones(std::vector<std::uint16_t>{cell}).empty());
}

TEST_F(AirspaceDatabaseTest, BoxAcrossTheAntimeridian)
{
   as::Airspace db;
   // This square runs from 179.2 to 179.7 and the next from -179.7 to -179.2, so neither touches
   // the antimeridian. Only the last zone, from 179.6 to -179.6, spans it.
   db.Add(MakeMslZone(SquareDeg(179.2f, 10.2f, 0.5f), 0, 1000, "East of 179"));
   db.Add(MakeMslZone(SquareDeg(-179.7f, 10.2f, 0.5f), 0, 1000, "West of -179"));
   db.Add(MakeMslZone(SquareDeg(0.2f, 10.2f, 0.5f), 0, 1000, "Greenwich"));
   db.Add(MakeMslZone({{179.6f * Deg, 10.6f * Deg},
                       {179.6f * Deg, 10.9f * Deg},
                       {-179.6f * Deg, 10.9f * Deg},
                       {-179.6f * Deg, 10.6f * Deg}},
                      0, 1000, "Across"));
   // West edge east of the east edge: the span from 179E eastwards to 179W.
   EXPECT_EQ(Names(db.GetZones(179 * Deg, 10 * Deg, -179 * Deg, 11 * Deg)),
             (std::set<std::string>{"East of 179", "West of -179", "Across"}));
   EXPECT_EQ(Names(db.GetZones(-179.9f * Deg, 10.8f * Deg, 1000.0f)), (std::set<std::string>{"Across"}));
   // Here the west edge is below the east edge, so the box is the plain two degrees around
   // longitude 0 and not the long way round.
   EXPECT_EQ(Names(db.GetZones(-1 * Deg, 10 * Deg, 1 * Deg, 11 * Deg)), (std::set<std::string>{"Greenwich"}));
}

// The file has no checksum: the counts and every record are checked, and a
// file that fails anywhere loads nothing and leaves what was held.
TEST_F(AirspaceDatabaseTest, BrokenFilesLoadNothingAndSaySo)
{
   const std::vector<as::Zone> three = MakeThree();
   const std::vector<std::uint8_t> good = airgen::MakeFile(three);
   struct Case
   {
      const char* what;
      std::vector<std::uint8_t> bytes;
      const char* message;
   };
   std::vector<Case> cases;
   std::vector<std::uint8_t> magic = good;
   std::copy_n("ZAVWPTCN", 8, magic.begin());
   cases.push_back({"another magic", magic, "Invalid magic: expected 'ZAVAIRSP', got 'ZAVWPTCN'."});
   cases.push_back({"version 3", airgen::MakeFile(three, 3), "Airspace: Invalid version 3 > 2."});
   cases.push_back(
      {"count beyond the bytes", airgen::MakeFile(three, 2, 1000000), "Airspace: 1000000 zones do not fit in the"});
   // Three records under a count of 4: reading runs out at the fourth. The next case turns this
   // round, with a count of 2 that leaves a whole record over.
   cases.push_back({"count above the records", airgen::MakeFile(three, 2, 4), "Airspace: zone 4 of 4 does not read"});
   cases.push_back({"count below the records", airgen::MakeFile(three, 2, 2), "bytes follow the last of 2 zones"});
   std::vector<std::uint8_t> zoneVersion = good;
   // 8 bytes of magic and 6 of block header come first, so index 14 is where the first zone record
   // starts, with its version.
   zoneVersion[14] = 2;
   cases.push_back({"zone version 2", zoneVersion, "Zone: Invalid version 2 > 1."});
   // Keeps 9, 16, 23 and so on bytes, so the magic is whole in each case and the end falls in many
   // different fields.
   for (std::size_t cut = 9; cut < good.size(); cut += 7) {
      cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)), ""});
   }
   cases.push_back({"empty", {}, "Invalid magic"});

   const std::filesystem::path path = m_dir.Get() / "All-V3.asp";
   const std::filesystem::path before = m_dir.Get() / "Before.asp";
   WriteBytes(before, airgen::MakeFile({MakeMslZone(SquareDeg(20, 40, 0.1f), 0, 100, "Held")}));
   for (const Case& c : cases) {
      WriteBytes(path, c.bytes);
      as::Airspace db;
      // The database starts with one zone held, so that a failed load can be seen to leave it
      // alone.
      ASSERT_TRUE(db.Load(before, false));
      // Capturing starts after the good load, so only messages of the failing one are compared.
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db.Load(path, false)) << c.what;
      const std::string messages = testing::internal::GetCapturedStderr();
      EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
      ASSERT_EQ(db.GetCount(), 1u) << c.what;
      // Checks the box or circle search and the signature lookup together: the held zone must
      // still be reachable through both. at(0) throws if the search comes back empty.
      EXPECT_NE(db.Find(db.GetZones(20.05f * Deg, 40.05f * Deg, 100.0f).at(0)->GetSignature()), nullptr);
   }
   // No file at all.
   as::Airspace db;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(db.Load(m_dir.Get() / "missing.asp", false));
   const std::string messages = testing::internal::GetCapturedStderr();
   EXPECT_NE(messages.find("Airspace: Failed to open the"), std::string::npos) << messages;
   EXPECT_EQ(db.GetCount(), 0u);
}

TEST_F(AirspaceDatabaseTest, AppendKeepsAndReplaceDropsTheZonesHeld)
{
   const std::filesystem::path first = m_dir.Get() / "First.asp";
   const std::filesystem::path second = m_dir.Get() / "Second.asp";
   WriteBytes(first, airgen::MakeFile(MakeThree()));
   WriteBytes(second, airgen::MakeFile({MakeMslZone(SquareDeg(20, 40, 0.1f), 0, 100, "Other")}));
   as::Airspace db;
   ASSERT_TRUE(db.Load(first, false));
   // The second argument decides: true adds to the 3 zones held and makes 4, false in the next
   // load drops them all and leaves the 1 from the file.
   ASSERT_TRUE(db.Load(second, true));
   EXPECT_EQ(db.GetCount(), 4u);
   ASSERT_TRUE(db.Load(second, false));
   EXPECT_EQ(db.GetCount(), 1u);
}

} // namespace
