/*
 * Checks that the whole-earth view gets its colour table, cube sides and terrain image from the
 * elevation world. The static tile path is pointed at a temporary directory first; side files are
 * then written there and read back through the source.
 */
#include "gl/map/WorldEarthSource.h"
#include "foundation/file/LzoFile.h"
#include "gl/map/FullSphereRenderer.h"
#include "mapdata/elevation/CubemapSide.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/tiles/TileArea.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tile root of the elevation tiles for one test, put back afterwards.
class ElevationRoot
{
public:
   ElevationRoot() : m_saved(qxz::Id::s_ssPath)
   {
      qxz::Id::s_ssPath = m_dir.path().toStdString();
      QDir().mkpath(QString::fromStdString(qxz::Id::GetTilePath(qxz::TileType::Elevation) + "World"));
   }
   // The path is put back before m_dir is destroyed and removes its directory.
   ~ElevationRoot() { qxz::Id::s_ssPath = m_saved; }
   ElevationRoot(const ElevationRoot&) = delete;
   ElevationRoot& operator=(const ElevationRoot&) = delete;

   bool IsValid() const { return m_dir.isValid(); }

private:
   QTemporaryDir m_dir;
   std::string m_saved;
};

// Writes one side of n x n equal samples; the length handed to the compressor is in bytes, two a
// sample.
bool WriteSide(std::size_t side, std::int32_t n, std::uint16_t sample)
{
   const std::vector<std::uint16_t> samples(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), sample);
   return file::CompressLZO(qez::CubemapSide::GetFilePath(side), qez::CubemapSide::Magic, samples.data(),
                            static_cast<std::uint32_t>(samples.size() * sizeof(std::uint16_t)));
}

} // namespace

TEST(WorldEarthSource, ReadsTheSideFilesColoursAndReliefOfTheWorld)
{
   ElevationRoot root;
   ASSERT_TRUE(root.IsValid());
   const qez::World world;
   const opengl::WorldEarthSource source(world);

   const std::vector<std::uint32_t> colours = source.GetColorTable();
   ASSERT_EQ(colours.size(), qez::ElevationColors::Count);
   EXPECT_EQ(colours[100], world.colors.GetTable()[100]);

   constexpr std::int32_t N = opengl::FullSphereRenderer::SideSamples;
   ASSERT_TRUE(WriteSide(0, N, 40 << 3));
   std::vector<std::uint16_t> samples;
   ASSERT_TRUE(source.LoadCubeSide(0, N, samples));
   ASSERT_EQ(samples.size(), static_cast<std::size_t>(N) * N);
   EXPECT_EQ(samples.front(), 40 << 3);
   // A missing side, and a side of another size, are not read.
   EXPECT_FALSE(source.LoadCubeSide(1, N, samples));
   // This file exists and is well formed, so the refusal comes from its 16 x 16 samples against
   // the N x N asked for.
   ASSERT_TRUE(WriteSide(2, 16, 40 << 3));
   EXPECT_FALSE(source.LoadCubeSide(2, N, samples));
   // A cube's six sides are 0 to 5, so 6 is out of range.
   EXPECT_FALSE(source.LoadCubeSide(6, N, samples));

   // A window without tiles is a relief of no data, one 512-pixel block a
   // tile.
   qxz::TileArea4x4 window;
   window.Set(qxz::Level(6), map::Coordinate2D(0.2f, 0.8f));
   gui::Pixmap16 image;
   ASSERT_TRUE(source.CreateTerrainImage(window, image));
   // Four tiles across give 4 x 512 = 2048; the height follows the window's own row count instead
   // of a fixed four.
   EXPECT_EQ(image.GetWidth(), 2048);
   EXPECT_EQ(image.GetHeight(), window.GetRowCount() * 512);
}
