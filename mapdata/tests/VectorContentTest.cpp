// The vector content: merge rules, labels, and the records read from bytes
// the generator wrote after the file layout (damaged counts included).

#include "foundation/file/MemoryFile.h"
#include "foundation/geometry/Polygon.h"
#include "mapdata/vector/Drawing.h"
#include "tools/vecgen/VectorGenerator.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vectorcontenttest {
namespace {

using Line = std::vector<map::Coordinate2D>;

qvz::Polyline MakePolyline(std::int16_t type, std::int16_t subtype, std::vector<Line> lines)
{
   qvz::Polyline p(type, subtype);
   for (Line& line : lines) {
      p.AddLine(std::move(line));
   }
   return p;
}

qvz::Area MakeArea(std::int16_t type, std::int16_t subtype, std::size_t vertices, std::vector<std::uint32_t> indices)
{
   qvz::Area a(type, subtype);
   std::vector<map::Coordinate2D> v;
   for (std::size_t i = 0; i < vertices; ++i) {
      v.emplace_back(0.001f * static_cast<float>(i), 0.5f);
   }
   a.Set(std::move(v), std::move(indices));
   return a;
}

// Reads a drawing from content bytes (version record first) as a file
// does; the bytes consumed, or nothing when a record fails.
std::optional<std::size_t> ReadContent(const std::vector<std::uint8_t>& bytes, qvz::Drawing& drawing)
{
   qvz::records::Reader r(bytes);
   if (!r.Version("qvz::Tile") || !drawing.Read(r)) {
      return std::nullopt;
   }
   return r.GetConsumed();
}

TEST(VectorContent, KindKeysAndPolylineMerges)
{
   EXPECT_EQ(qvz::Polyline(3, 7).GetKey(), 3007);
   EXPECT_EQ(qvz::Polyline().GetKey(), -1001);
   EXPECT_EQ(qvz::Area(-1, -1).GetKey(), -1001);

   const Line a{{0.1f, 0.2f}, {0.3f, 0.4f}};
   const Line b{{0.5f, 0.6f}};
   qvz::PolylineMap map;
   EXPECT_TRUE(map.Add(qvz::Polyline(3, 7))); // no lines: nothing inserted
   EXPECT_EQ(map.GetCount(), 0u);
   EXPECT_TRUE(map.Add(MakePolyline(3, 7, {a})));
   EXPECT_TRUE(map.Add(MakePolyline(3, 7, {b})));
   ASSERT_EQ(map.GetCount(), 1u);
   EXPECT_EQ(map.Find(3007)->GetLines(), (std::vector<Line>{a, b}));

   // Different kinds do not merge, even where their keys meet (1/0 and 0/1000).
   qvz::Polyline road = MakePolyline(1, 0, {a});
   EXPECT_FALSE(road.Merge(MakePolyline(0, 1000, {b})));
   EXPECT_EQ(road.GetLines().size(), 1u);
   EXPECT_FALSE(map.Add(MakePolyline(2, 1007, {b}))); // key 3007 of another kind
   EXPECT_EQ(map.Find(3007)->GetLines().size(), 2u);
   // An empty polyline takes the kind and lines of the other.
   qvz::Polyline empty;
   EXPECT_TRUE(empty.Merge(road));
   EXPECT_EQ(empty.GetKey(), 1000);

   qvz::PolylineMap other;
   other.Add(MakePolyline(1, 1, {b}));
   other.Add(MakePolyline(3, 7, {a}));
   map.Add(other);
   EXPECT_EQ(map.GetCount(), 2u);
   EXPECT_EQ(map.Find(3007)->GetLines().size(), 3u);

   // From integer points in 1e-7 degree.
   const qvz::Polyline fromPolygon(4, 0, gui::Polygon(std::vector<gui::Point>{{1800000000, 0}, {0, 900000000}}));
   ASSERT_EQ(fromPolygon.GetLines().size(), 1u);
   EXPECT_FLOAT_EQ(fromPolygon.GetLines()[0][0].longitude, map::Pi);
   EXPECT_FLOAT_EQ(fromPolygon.GetLines()[0][1].latitude, map::Pi / 2);
}

TEST(VectorContent, AreaMerges)
{
   qvz::Area a = MakeArea(5, 2, 4, {0, 1, 2, 0, 2, 3});
   ASSERT_TRUE(a.Merge(MakeArea(5, 2, 3, {0, 1, 2})));
   EXPECT_EQ(a.GetVertices().size(), 7u);
   EXPECT_EQ(a.GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
   EXPECT_FALSE(a.Merge(MakeArea(5, 3, 3, {0, 1, 2})));
   EXPECT_EQ(a.GetVertices().size(), 7u);

   qvz::AreaMap map;
   EXPECT_TRUE(map.Add(qvz::Area(6, 0))); // an empty area is inserted
   ASSERT_NE(map.Find(6000), nullptr);
   EXPECT_TRUE(map.Find(6000)->GetVertices().empty());
   EXPECT_TRUE(map.Add(MakeArea(6, 0, 3, {0, 1, 2})));
   EXPECT_EQ(map.Find(6000)->GetIndices().size(), 3u);

   // Triangulated from a square in 1e-7 degree: two triangles.
   qvz::Area square(7, 0);
   ASSERT_TRUE(square.Create({gui::Polygon(std::vector<gui::Point>{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}})}));
   EXPECT_EQ(square.GetVertices().size(), 4u);
   EXPECT_EQ(square.GetIndices().size(), 6u);
}

TEST(VectorContent, LabelFields)
{
   qvz::Place p("Town", 4, {0.1f, 0.2f});
   p.SetPixelHeight(30);
   EXPECT_EQ(p.GetPixelHeight(1.5f), 30);
   p.SetScaled(true);
   EXPECT_EQ(p.GetPixelHeight(1.5f), 20);
   p.SetGlyphColor(0xFF00FF00u, 1.0f);
   EXPECT_FLOAT_EQ(p.GetGlyphThickness(), 1.0f);
   p.SetOutlineColor(0xFF000000u, 1.0f); // 128 does not fit 7 bits
   EXPECT_FLOAT_EQ(p.GetOutlineThickness(), 0.0f);
   EXPECT_TRUE(p.IsScaled());
   p.SetOutlineColor(0xFF000000u, 0.5f);
   EXPECT_FLOAT_EQ(p.GetOutlineThickness(), 0.5f);
   EXPECT_TRUE(p.IsScaled());
   p.SetRotation(-90);
   EXPECT_EQ(p.GetRotation(), -90);
   p.SetRotation(511);
   EXPECT_EQ(p.GetRotation(), 511);
   EXPECT_EQ(qvz::Place().GetType(), -1);
}

TEST(VectorContent, RecordsReadAsTheGeneratorWroteThem)
{
   vecgen::Content c;
   c.lineSets.push_back({3, 7, {{{0.1f, 0.2f}, {0.3f, 0.4f}}}});
   c.lineSets.push_back({3, 7, {{{0.5f, 0.6f}}}}); // the same kind again: dropped
   c.lineSets.push_back({-1, -1, {{{0.7f, 0.8f}}}});
   c.areaSets.push_back({10, 1, {{0, 0}, {0.1f, 0}, {0, 0.1f}}, {0, 1, 2}});
   c.labels.push_back({"Vrhnika", -1, {0.25f, 0.8f}});
   c.labels.push_back({"", 0x12345, {-0.5f, -0.25f}}); // the reader keeps 16 bits

   qvz::Drawing d;
   const std::vector<std::uint8_t> bytes = vecgen::EncodeContent(c);
   ASSERT_EQ(ReadContent(bytes, d), bytes.size());
   ASSERT_EQ(d.GetPolylines().GetCount(), 2u);
   EXPECT_EQ(d.GetPolylines().Get().begin()->first, -1001);
   EXPECT_EQ(d.GetPolylines().Find(3007)->GetLines(), c.lineSets[0].lines);
   const qvz::Area* area = d.GetAreas().Find(10001);
   ASSERT_NE(area, nullptr);
   EXPECT_EQ(area->GetVertices(), c.areaSets[0].vertices);
   EXPECT_EQ(area->GetIndices(), c.areaSets[0].indices);
   ASSERT_EQ(d.GetPlaces().GetCount(), 2u);
   EXPECT_EQ(d.GetPlaces().Get()[0].GetName(), "Vrhnika");
   EXPECT_EQ(d.GetPlaces().Get()[0].GetType(), -1);
   EXPECT_EQ(d.GetPlaces().Get()[0].GetCoordinate(), map::Coordinate2D(0.25f, 0.8f));
   EXPECT_EQ(d.GetPlaces().Get()[1].GetType(), 0x2345);
   EXPECT_GT(d.GetMemoryBytes(), sizeof(qvz::Drawing));

   // Written back, the records are the generator's bytes (one kind of each).
   c.lineSets.erase(c.lineSets.begin() + 1);
   std::swap(c.lineSets[0], c.lineSets[1]); // key order: -1001 first
   c.labels[1].type = 0x2345;
   file::MemoryFile out(4096);
   ASSERT_TRUE(file::Write(out, std::uint16_t{1}) && d.Write(out));
   const std::vector<std::uint8_t> expected = vecgen::EncodeContent(c);
   ASSERT_EQ(out.GetPos(), expected.size());
   EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.GetData()));
}

// Damaged counts and indices: each fails the read, nothing is read past the
// content, and no allocation follows a count the bytes cannot hold.
TEST(VectorContent, CountsBeyondTheContentFailTheRead)
{
   using vecgen::Bytes;
   const auto withLines = [](const Bytes& polyline) {
      Bytes b;
      b.U16(1).U16(1).U16(1).Append(polyline.Get()); // version, map with one polyline
      b.U16(1).U16(0).U16(1).U32(0);                 // no areas, no places
      return b.Get();
   };
   const auto withArea = [](const Bytes& area) {
      Bytes b;
      b.U16(1).U16(1).U16(0).U16(1).U16(1).Append(area.Get()).U16(1).U32(0);
      return b.Get();
   };
   const auto withPlaces = [](std::uint32_t count, const Bytes& places) {
      Bytes b;
      b.U16(1).U16(1).U16(0).U16(1).U16(0).U16(1).U32(count).Append(places.Get());
      return b.Get();
   };
   struct Case
   {
      const char* what;
      std::vector<std::uint8_t> bytes;
   };
   const std::vector<Case> cases{
      {"points beyond the content", withLines(Bytes().U16(1).I16(1).I16(1).U16(1).U32(0x10000000).F32(0).F32(0))},
      {"points running into the next record", withLines(Bytes().U16(1).I16(1).I16(1).U16(1).U32(2).F32(0).F32(0))},
      {"lines beyond the content", withLines(Bytes().U16(1).I16(1).I16(1).U16(0xFFFF).U32(0))},
      {"polylines beyond the content", Bytes().U16(1).U16(1).U16(0xFFFF).Get()},
      {"vertices beyond the content", withArea(Bytes().U16(1).I16(1).I16(0).U32(0xFFFFFFFF).U32(0))},
      {"indices beyond the content", withArea(Bytes().U16(1).I16(1).I16(0).U32(0).U32(0x40000000))},
      {"index beyond the vertices",
       withArea(Bytes().U16(1).I16(1).I16(0).U32(1).F32(0).F32(0).U32(3).U32(0).U32(0).U32(1))},
      {"places beyond the content", withPlaces(0x08000000, Bytes().U16(1).String("A").I32(0).F32(0).F32(0))},
      {"name beyond the content", withPlaces(1, Bytes().U16(1).U16(500).I32(0).F32(0).F32(0))},
      {"polyline of version 2", withLines(Bytes().U16(2).I16(1).I16(1).U16(0))},
      {"truncated content", Bytes().U16(1).U16(1).U16(0).U16(1).U16(0).U16(1).Get()},
   };
   for (const Case& c : cases) {
      qvz::Drawing d;
      EXPECT_FALSE(ReadContent(c.bytes, d).has_value()) << c.what;
   }
}

} // namespace
} // namespace vectorcontenttest
