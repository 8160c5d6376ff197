/*
 * Exercises the approach chart reader, its writer and the index of chart headers against real
 * files in a scratch folder. The chart generator turns a description of a chart into bytes and
 * reports where its blocks start, so a test can compare the loaded chart with its source or damage
 * a chosen spot. A full load and a header-only load are checked side by side, because a file with
 * a bad body must still give its header. The last test fills a folder with charts and asks the
 * index which are nearest.
 */
#include "navigation/approach/ApproachChart.h"
#include "foundation/checksum/Crc.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "navigation/approach/HeaderPathList.h"
#include "tools/chartgen/ChartGenerator.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Angles are in radians. The box reaches 0.002 to each side of the centre, and SetQuad lays a mesh
// of four vertices and two triangles over it. Tests change single fields of the result before they
// build the file.
chartgen::ApproachChartFile MakeApproach(double lon, double lat, const QString& title = QStringLiteral("LKTB 27"))
{
   chartgen::ApproachChartFile chart;
   chart.west = lon - 0.002;
   chart.east = lon + 0.002;
   chart.south = lat - 0.002;
   chart.north = lat + 0.002;
   chart.title = title;
   chart.description = QStringLiteral("ILS RWY 27");
   chart.image = chartgen::MakeTestImage(64, 48);
   chart.SetQuad(chart.west, chart.south, chart.east, chart.north);
   return chart;
}

// Writes bytes whose body was changed and puts the body CRC right again.
void FixBodyCRC(chartgen::ApproachBytes& bytes)
{
   // The CRC sits 8 bytes before the body and the length 4 bytes before it, both big endian. The
   // stored length is trusted as it stands, so this suits only changes that keep the body's size.
   const auto length = qFromBigEndian<quint32>(bytes.file.data() + bytes.body - 4);
   const std::uint32_t crc = common::StandardCRC32::Calc(bytes.file.data() + bytes.body, length);
   qToBigEndian<quint32>(crc, bytes.file.data() + bytes.body - 8);
}

class ApproachFile : public ::testing::Test
{
protected:
   // Calls with the same name write to the same path, so a test that needs two files at once must
   // name them.
   QString Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "chart.nam")
   {
      const auto path = m_dir.Get() / name;
      scratch::WriteAll(path, bytes);
      return QString::fromStdString(path.string());
   }

   scratch::Folder m_dir{"approach"};
};

TEST_F(ApproachFile, ReadsHeaderImageAndMesh)
{
   const chartgen::ApproachChartFile source = MakeApproach(0.29, 0.86);
   const chartgen::ApproachBytes bytes = chartgen::MakeApproachChart(source);
   vazu::approach::ApproachChart chart;
   ASSERT_TRUE(chart.Load(Write(bytes.file)));
   EXPECT_TRUE(chart.IsValid());
   const auto& data = chart.header.data;
   EXPECT_EQ(data.title, "LKTB 27");
   EXPECT_EQ(data.description, "ILS RWY 27");
   EXPECT_EQ(data.created, QDate(2024, 1, 1));
   EXPECT_EQ(data.expires, QDate(2030, 1, 1));
   EXPECT_FLOAT_EQ(data.area.GetLatitudeMin(), 0.858f);
   EXPECT_FLOAT_EQ(data.area.GetLatitudeMax(), 0.862f);
   EXPECT_FLOAT_EQ(data.area.GetLongitude().start, 0.288f);
   // The edges lie near 0.29, where floats are about 3e-8 apart. That is coarser than
   // EXPECT_FLOAT_EQ allows at 0.004 (about 2e-9), hence the explicit tolerance.
   EXPECT_NEAR(data.area.GetLongitudeSpan(), 0.004f, 1e-6f);
   // The CRC of the header block as zlib computes it, kept.
   const auto blockLength = qFromBigEndian<quint32>(bytes.file.data() + bytes.headerBlock - 4);
   EXPECT_EQ(chart.header.crc, common::StandardCRC32::Calc(bytes.file.data() + bytes.headerBlock, blockLength));

   EXPECT_EQ(chart.image.format(), QImage::Format_RGBA8888);
   // QImage's == is false for images of different formats, so the source is brought to the
   // reader's format first.
   EXPECT_EQ(chart.image, source.image.convertToFormat(QImage::Format_RGBA8888));
   ASSERT_EQ(chart.vertices.size(), 4u);
   EXPECT_FLOAT_EQ(chart.vertices[2].x, static_cast<float>(source.vertices[2].x));
   EXPECT_FLOAT_EQ(chart.vertices[2].u, 1.0f);
   // Two triangles that share the diagonal from vertex 0 to vertex 2.
   EXPECT_EQ(chart.indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));

   // The header-only path must give the same data and CRC as the full load.
   vazu::approach::FileHeader header;
   ASSERT_TRUE(vazu::approach::ApproachChart::LoadHeader(Write(bytes.file), header));
   EXPECT_EQ(header.data, chart.header.data);
   EXPECT_EQ(header.crc, chart.header.crc);

   // Our own writer gives the same chart back.
   vazu::approach::ApproachChart copy;
   {
      // The stream version is fixed because QDataStream's encoding of Qt types depends on it.
      QByteArray saved;
      QDataStream out(&saved, QIODevice::WriteOnly);
      out.setVersion(17);
      chart.Save(out);
      ASSERT_TRUE(copy.Load(Write(std::vector<std::uint8_t>(saved.begin(), saved.end()), "copy.nam")));
   }
   EXPECT_EQ(copy.header.data, chart.header.data);
   EXPECT_EQ(copy.image, chart.image);
   EXPECT_EQ(copy.indices, chart.indices);
}

TEST_F(ApproachFile, StoredImageIsAPngThatPngcheckAccepts)
{
   const chartgen::ApproachBytes bytes = chartgen::MakeApproachChart(MakeApproach(0.29, 0.86));
   ASSERT_FALSE(bytes.png.empty());
   if (!peer::Available("pngcheck"))
      GTEST_SKIP() << "pngcheck is not installed (scripts/setup)";
   const auto path = m_dir.Get() / "image.png";
   scratch::WriteAll(path, bytes.png);
   const auto report = peer::Run("pngcheck", {QString::fromStdString(path.string())}, {});
   ASSERT_TRUE(report.has_value());
   EXPECT_TRUE(report->startsWith("OK:")) << report->toStdString();
   // 64x48 is the size MakeApproach asks of its test image.
   EXPECT_TRUE(report->contains("64x48")) << report->toStdString();
}

TEST_F(ApproachFile, AreaAcrossTheAntimeridian)
{
   chartgen::ApproachChartFile source = MakeApproach(0, 0);
   // A west edge greater than the east edge means that the area crosses 180 degrees. The mesh
   // keeps its quad around zero, which does not matter here because only the header is read.
   source.west = 3.0;
   source.east = -3.0;
   vazu::approach::FileHeader header;
   ASSERT_TRUE(vazu::approach::ApproachChart::LoadHeader(Write(chartgen::MakeApproachChart(source).file), header));
   EXPECT_FLOAT_EQ(header.data.area.GetLongitude().start, 3.0f);
   // From 3.0 to pi and from -pi to -3.0: 2 * (3.14159 - 3) = 0.2832.
   EXPECT_NEAR(header.data.area.GetLongitudeSpan(), 0.283f, 0.0005f);
   EXPECT_TRUE(header.data.IsValid());
}

TEST_F(ApproachFile, RefusesDamagedFiles)
{
   const chartgen::ApproachChartFile source = MakeApproach(0.29, 0.86);
   const chartgen::ApproachBytes good = chartgen::MakeApproachChart(source);
   struct Case
   {
      const char* name;
      std::function<std::vector<std::uint8_t>()> make;
      // Whether LoadHeader still succeeds; the full load must fail in each case.
      bool headerReads;
   };
   const std::vector<Case> cases = {
      {"magic",
       [&] {
          auto f = good.file;
          // Flipping the lowest bit changes the byte whatever its value was.
          f[0] ^= 1;
          return f;
       },
       false},
      {"header byte",
       [&] {
          auto f = good.file;
          f[good.headerBlock + 5] ^= 1;
          return f;
       },
       false},
      {"header version 2",
       [&] {
          auto s = source;
          s.headerVersion = 2;
          return chartgen::MakeApproachChart(s).file;
       },
       false},
      {"body byte",
       [&] {
          auto f = good.file;
          f[good.body + 40] ^= 1;
          return f;
       },
       true},
      {"body version 2",
       [&] {
          auto s = source;
          s.bodyVersion = 2;
          return chartgen::MakeApproachChart(s).file;
       },
       true},
      {"cut short",
       [&] {
          auto f = good.file;
          f.resize(f.size() - 10);
          return f;
       },
       true},
   };
   for (const Case& c : cases) {
      // Each case overwrites the same file, and both the full load and the header load below read
      // it.
      const QString path = Write(c.make(), "damaged.nam");
      vazu::approach::ApproachChart chart;
      EXPECT_FALSE(chart.Load(path)) << c.name;
      EXPECT_FALSE(chart.IsValid()) << c.name;
      vazu::approach::FileHeader header;
      EXPECT_EQ(vazu::approach::ApproachChart::LoadHeader(path, header), c.headerReads) << c.name;
      // A broken body fails after the header has been read.
      if (c.headerReads) {
         EXPECT_EQ(chart.header.data.title, "LKTB 27") << c.name;
      }
   }
}

TEST_F(ApproachFile, RefusesMeshesThatReachPastTheirVertices)
{
   const chartgen::ApproachChartFile source = MakeApproach(0.29, 0.86);
   const chartgen::ApproachBytes good = chartgen::MakeApproachChart(source);
   // The vertex count follows the version, the image marker and the PNG.
   const std::size_t vertexCount = good.body + 2 + 4 + good.png.size();
   // Behind the 4-byte vertex count come four vertices of 40 bytes, five doubles each. The index
   // count therefore starts 164 bytes after the vertex count.
   const std::size_t indexCount = vertexCount + 4 + 4 * 40;
   struct Case
   {
      const char* name;
      std::size_t offset;
      qint32 value;
      const char* message;
   };
   // Multiplied out, 100000000 vertices of 40 bytes and 0x40000000 indices of 2 bytes both pass
   // the largest signed 32-bit number. The cases thus also cover a size check whose product could
   // overflow.
   const Case counts[] = {
      {"vertex count beyond the data", vertexCount, 100000000, "vertex count 100000000 exceeds the data"},
      {"negative vertex count", vertexCount, -4, "vertex count -4 exceeds the data"},
      {"index count beyond the data", indexCount, 0x40000000, "index count 1073741824 exceeds the data"},
      {"negative index count", indexCount, -6, "index count -6 exceeds the data"},
   };
   for (const Case& c : counts) {
      chartgen::ApproachBytes bytes = good;
      qToBigEndian<qint32>(c.value, bytes.file.data() + c.offset);
      // Without a matching CRC the load would stop at the checksum and never reach the count under
      // test. The message check below confirms which test refused the file.
      FixBodyCRC(bytes);
      vazu::approach::ApproachChart chart;
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(chart.Load(Write(bytes.file))) << c.name;
      EXPECT_NE(capture.Err().find(c.message), std::string::npos) << c.name;
      EXPECT_FALSE(chart.IsValid()) << c.name;
   }
   const struct
   {
      const char* name;
      // Signed, so that -1 can be stored; its 16 bits read back unsigned are 65535, the number in
      // the expected message.
      std::vector<std::int16_t> indices;
      const char* message;
   } meshes[] = {
      {"index past the vertices", {0, 1, 4}, "index 4 reaches past 4 vertices"},
      {"negative index", {0, -1, 2}, "index 65535 reaches past 4 vertices"},
   };
   for (const auto& m : meshes) {
      chartgen::ApproachChartFile broken = source;
      broken.indices = m.indices;
      vazu::approach::ApproachChart chart;
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(chart.Load(Write(chartgen::MakeApproachChart(broken).file))) << m.name;
      EXPECT_NE(capture.Err().find(m.message), std::string::npos) << m.name;
      // A refused mesh must not leave indices behind that a renderer could draw.
      EXPECT_TRUE(chart.indices.empty()) << m.name;
   }
   // A trailing part of a triangle draws nothing: the chart still loads.
   chartgen::ApproachChartFile partial = source;
   partial.indices = {0, 1, 2, 0};
   vazu::approach::ApproachChart chart;
   EXPECT_TRUE(chart.Load(Write(chartgen::MakeApproachChart(partial).file)));
   // The count stays as stored, 4, and is not rounded down to the 3 of the whole triangle.
   EXPECT_EQ(chart.indices.size(), 4u);
   EXPECT_TRUE(chart.IsValid());
}

// Load tells whether the file could be read, IsValid whether the chart has what it takes to be
// shown. A missing part is no read error.
TEST_F(ApproachFile, ChartsWithoutIndicesOrImageLoadButAreNotValid)
{
   chartgen::ApproachChartFile source = MakeApproach(0.29, 0.86);
   source.indices.clear();
   vazu::approach::ApproachChart chart;
   EXPECT_TRUE(chart.Load(Write(chartgen::MakeApproachChart(source).file)));
   EXPECT_FALSE(chart.IsValid());

   // Built afresh to bring the indices back, so that the image is the only thing missing.
   source = MakeApproach(0.29, 0.86);
   source.image = QImage();
   vazu::approach::ApproachChart noImage;
   EXPECT_TRUE(noImage.Load(Write(chartgen::MakeApproachChart(source).file)));
   EXPECT_TRUE(noImage.image.isNull());
   EXPECT_FALSE(noImage.IsValid());
}

TEST_F(ApproachFile, IndexFindsTheNearestCharts)
{
   // Charts 0.001 rad (6.4 km) apart along the equator, north of 0.86.
   const double lat = 0.86;
   for (int i = 0; i < 4; ++i) {
      chartgen::WriteApproachChart(MakeApproach(0.29 + 0.001 * i, lat, QStringLiteral("C%1").arg(i)),
                                   (m_dir.Get() / ("c" + std::to_string(i) + ".nam")).string());
   }
   // Three entries the index must leave out: a file too short to be a chart, a folder with the
   // right suffix, and a good chart with another suffix.
   scratch::WriteAll(m_dir.Get() / "broken.nam", {1, 2, 3});
   std::filesystem::create_directories(m_dir.Get() / "folder.nam");
   chartgen::WriteApproachChart(MakeApproach(0.29, lat), (m_dir.Get() / "other.dat").string());

   vazu::approach::HeaderPathList list;
   list.Set(vazu::approach::HeaderPathList::Load(QString::fromStdString(m_dir.Path())));
   ASSERT_EQ(list.GetVecCRC().size(), 4u);
   // This point lies inside all four boxes, as they are 0.004 wide and only 0.001 apart, so the
   // distance to the centres decides. C2 at 0.292 is 0.0002 away, C1 0.0008, C3 0.0012 and C0
   // 0.0018.
   const map::Coordinate2D at(0.2918f, static_cast<float>(lat));
   auto nearest = list.GetNearest(at, 2, {});
   ASSERT_EQ(nearest.size(), 2u);
   EXPECT_EQ(nearest[0].header.data.title, "C2");
   EXPECT_EQ(nearest[1].header.data.title, "C1");
   EXPECT_LT(nearest[0].distance, nearest[1].distance);
   // About 831 m; a step of longitude shrinks with the cosine of the latitude.
   EXPECT_NEAR(nearest[0].distance, 0.0002f * 6371000.0f * std::cos(0.86f), 5.0f);

   // Excluded by identity; a count above the list gives them all, sorted.
   nearest = list.GetNearest(at, 10, {nearest[0].header.crc});
   ASSERT_EQ(nearest.size(), 3u);
   EXPECT_EQ(nearest[0].header.data.title, "C1");
   EXPECT_EQ(nearest[2].header.data.title, "C0");
}

} // namespace
