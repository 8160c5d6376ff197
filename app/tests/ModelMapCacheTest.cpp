// The model's vector map caches: they read the map partition's tile tree and
// the waypoint folder's airfield drawings, and look again for the files they
// found missing once maps are installed or the partition is formatted.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace modelmapcachetest {
namespace {

qvz::Tile OneLineTile()
{
   qvz::Tile tile;
   qvz::Polyline road(1, 2);
   road.AddLine({{0.25f, 0.8f}, {0.26f, 0.81f}});
   tile.GetPolylines().Add(road);
   return tile;
}

TEST(ModelMapCaches, MissingTilesAndDrawingsAreLookedForAgainWhenMapsChange)
{
   scratch::Folder folder("model-maps");
   tarvo::Model::DataFolders folders;
   folders.mapRoot = folder.Get() / "map";
   folders.waypoint = folder.Get() / "waypoint";
   std::filesystem::create_directories(folders.waypoint);
   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   model.Initialize(nullptr, folders);
   testing::internal::GetCapturedStdout();
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(qxz::Id::s_ssPath, folders.mapRoot.string());
   EXPECT_EQ(qvz::Airfield::s_phPath, (folders.waypoint / "AfDetails/").string());
   EXPECT_EQ(model.GetTileCache().GetCapacity(), tarvo::Model::TileCacheCapacity);

   const qxz::Id id(8, 267, 161);
   EXPECT_EQ(model.GetTileCache().GetTile(id), nullptr);
   EXPECT_EQ(model.GetAirfieldCache().GetAirfield(42), nullptr);

   // Maps installed while the display runs.
   const std::filesystem::path tileFile = id.GetTileFileName(qxz::TileType::Vector, true);
   std::filesystem::create_directories(tileFile.parent_path());
   ASSERT_TRUE(OneLineTile().Save(tileFile.string()));
   std::filesystem::create_directories(folders.waypoint / "AfDetails");
   qvz::Airfield drawing;
   drawing.GetPolylines().Add(OneLineTile().GetPolylines());
   ASSERT_TRUE(drawing.Save(qvz::Airfield::GetFileName(42)));
   EXPECT_EQ(model.GetTileCache().GetTile(id), nullptr); // still remembered as missing

   model.OnMapFilesChanged();
   const auto tile = model.GetTileCache().GetTile(id);
   ASSERT_NE(tile, nullptr);
   EXPECT_NE(tile->GetPolylines().Find(1002), nullptr);
   EXPECT_NE(model.GetAirfieldCache().GetAirfield(42), nullptr);

   model.ClearCache();
   EXPECT_EQ(model.GetTileCache().GetCount(), 0u);
   EXPECT_EQ(model.GetAirfieldCache().GetCount(), 0u);
}

} // namespace
} // namespace modelmapcachetest
