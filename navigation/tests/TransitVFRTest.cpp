/*
 * Tests the container of VFR transits: lookup by map cell and by name, and reading its file back.
 * The file tests save a good container, then alter single bytes of its uncompressed form at
 * computed offsets and save it again, so that the damage reaches the record reader and not the
 * decompression.
 */
#include "navigation/waypoint/TransitVFR.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

namespace wp = vazu::waypoint;
// Coordinates are held in radians, and this factor lets the tests write degrees.
constexpr float Deg = map::Pi / 180.0f;

std::unique_ptr<wp::TransitVFR> Transit(const std::string& name, std::vector<map::Coordinate2D> points)
{
   auto t = std::make_unique<wp::TransitVFR>();
   t->name = name;
   t->points = std::move(points);
   return t;
}

TEST(TransitVFRTest, TransitsAreFoundByTheCellsTheyTouch)
{
   wp::TransitVFRContainer transits;
   // Across three cells from 14.5 to 16.5 degrees east at 46.5 north.
   transits.Add(Transit("East", {{14.5f * Deg, 46.5f * Deg}, {16.5f * Deg, 46.5f * Deg}}));
   transits.Add(Transit("Twin", {{10.5f * Deg, 45.5f * Deg}}));
   transits.Add(Transit("Twin", {{10.5f * Deg, 44.5f * Deg}}));
   const std::vector<std::uint16_t> three = {map::GetKey({14.5f * Deg, 46.5f * Deg}),
                                             map::GetKey({15.5f * Deg, 46.5f * Deg}),
                                             map::GetKey({16.5f * Deg, 46.5f * Deg})};
   // "East" touches the three cells asked for but is returned once.
   const auto found = transits.GetTransitVFRs(three);
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0]->name, "East");
   EXPECT_TRUE(transits.GetTransitVFRs({map::GetKey({0.5f * Deg, 0.5f * Deg})}).empty());
   ASSERT_NE(transits.Find("Twin"), nullptr);
   // Names need not be unique: Find gives the transit added first, at 45.5 and not 44.5. The
   // search is case-sensitive.
   EXPECT_EQ(transits.Find("Twin")->points[0].latitude, 45.5f * Deg);
   EXPECT_EQ(transits.Find("twin"), nullptr);
}

TEST(TransitVFRTest, TheFileLoadsUpToTheFirstBrokenTransit)
{
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   const auto dir = scratch::MakeDir();
   wp::TransitVFRContainer source;
   source.Add(Transit("First", {{0.25f, 0.8f}, {0.26f, 0.8f}}));
   source.Add(Transit("Second", {{0.25f, 0.81f}, {0.26f, 0.81f}}));
   ASSERT_TRUE(source.Save(dir / "All-V3.vtr"));
   wp::TransitVFRContainer all;
   ASSERT_TRUE(all.Load(dir / "All-V3.vtr"));
   ASSERT_EQ(all.GetCount(), 2u);
   EXPECT_EQ(all.Find("Second")->points, source.Find("Second")->points);

   // The second record of version 2: the first stays, the load fails.
   file::ByteArrayFile block;
   source.Write(block);
   QByteArray bytes = block.GetArray();
   // Offset of the second record: 6 bytes ahead of the records, then 29 for "First" (version 2,
   // name length 2, name 5, point count 4, two points of 8 bytes), so 35. The assertion below
   // checks that a version byte of 1 really stands there.
   const int second = 2 + 4 + (2 + 2 + 5 + 4 + 16);
   ASSERT_EQ(bytes.at(second), char{1});
   bytes[second] = 2;
   file::MemoryFile memory(1 << 20);
   memory.Write(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
   ASSERT_TRUE(memory.SaveCompressed((dir / "Bad-V3.vtr").string(), wp::TransitVFRContainer::Magic));
   wp::TransitVFRContainer partial;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(partial.Load(dir / "Bad-V3.vtr"));
   // A point count beyond the data.
   bytes[second] = 1;
   const int count = 2 + 4 + 2 + 2 + 5;
   // This is the high byte of the first record's count, stored low byte first: 2 points become
   // 0x7F000002, over two thousand million. The reader has to refuse it before it trusts the
   // number.
   bytes[count + 3] = 0x7F;
   file::MemoryFile again(1 << 20);
   again.Write(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
   ASSERT_TRUE(again.SaveCompressed((dir / "Count-V3.vtr").string(), wp::TransitVFRContainer::Magic));
   wp::TransitVFRContainer none;
   EXPECT_FALSE(none.Load(dir / "Count-V3.vtr"));
   EXPECT_FALSE(none.Load(dir / "Missing.vtr"));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("TransitVFR: Invalid version 2 > 1."), std::string::npos) << err;
   // Records read before the broken one are kept even though Load gave false. In the count file
   // the first record is the broken one, so nothing stays.
   EXPECT_EQ(partial.GetCount(), 1u);
   EXPECT_EQ(none.GetCount(), 0u);
}

} // namespace
