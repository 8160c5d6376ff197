// The synthetic-vision mesh without GL: the root of a flat grid, height
// queries, grid sampling, culling against the planes, the level of detail
// and batches that never let 16-bit indices wrap.

#include "gl/terrain/QuadTree.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using map::HeightMapInfo;
using map::MeshBatch;
using map::QuadTree;

struct Triangle
{
   int a, b, c;
   bool operator==(const Triangle&) const = default;
};

// Every batch's triangles, indices checked against the batch's vertices.
struct Collected
{
   std::vector<std::vector<Triangle>> batches;
   std::vector<std::size_t> vertexCounts;
   bool indicesInRange = true;

   map::MeshSink Sink()
   {
      return [this](const MeshBatch& batch) {
         std::vector<Triangle> t;
         for (std::size_t i = 0; i + 2 < batch.indices.size(); i += 3) {
            t.push_back({batch.indices[i], batch.indices[i + 1], batch.indices[i + 2]});
         }
         for (const std::uint16_t index : batch.indices) {
            indicesInRange = indicesInRange && index < batch.vertices.size();
         }
         batches.push_back(std::move(t));
         vertexCounts.push_back(batch.vertices.size());
      };
   }
};

// A grid of n x n samples spaced 128 m at the mesh origin.
struct TerrainGrid
{
   int n;
   std::vector<std::int16_t> heights;

   explicit TerrainGrid(int size) : n(size), heights(static_cast<std::size_t>(size * size), 0) {}
   HeightMapInfo Info() const { return {heights.data(), 0, 0, n, n, n, 7}; }
};

TEST(TerrainMesh, FlatGridDrawsTheRootAsFourTriangles)
{
   QuadTree tree;
   const TerrainGrid grid(512);
   tree.GetRoot().AddHeightMap(tree.GetRootData(), grid.Info());
   EXPECT_FALSE(tree.GetRoot().IsStatic()) << "zeros add no height";
   tree.GetRoot().StaticCullData(tree.GetRootData(), 25);
   EXPECT_EQ(tree.GetRoot().CountNodes(), 1);
   tree.GetRoot().Update(tree.GetRootData(), QVector3D(32768, 1000, 32768), 90);
   Collected out;
   EXPECT_EQ(tree.GetRoot().CollectTriangles(tree.GetRootData(), tree, out.Sink()), 4);
   ASSERT_EQ(out.batches.size(), 1u);
   EXPECT_EQ(out.batches[0], (std::vector<Triangle>{{0, 8, 2}, {0, 2, 4}, {0, 4, 6}, {0, 6, 8}}));
}

TEST(TerrainMesh, HillBuildsStaticSquaresAndHeightsFollowTheGrid)
{
   QuadTree tree;
   TerrainGrid grid(512);
   // A cone 1,000 m high at the mesh centre (sample 256, 256), 40 samples wide.
   for (int j = 0; j < grid.n; ++j) {
      for (int i = 0; i < grid.n; ++i) {
         const float d = std::hypot(static_cast<float>(i - 256), static_cast<float>(j - 256));
         grid.heights[static_cast<std::size_t>(i + j * grid.n)] = static_cast<std::int16_t>(
            std::max(0.0f, 1000.0f - 25.0f * d));
      }
   }
   map::QuadSquare& root = tree.GetRoot();
   root.AddHeightMap(tree.GetRootData(), grid.Info());
   EXPECT_TRUE(root.IsStatic());
   root.RecomputeError(tree.GetRootData());
   root.StaticCullData(tree.GetRootData(), 25);
   root.RecomputeError(tree.GetRootData());
   // The peak and the plain, within the grid's spacing.
   EXPECT_NEAR(root.GetHeight(tree.GetRootData(), 32768, 32768), 1000, 30);
   EXPECT_NEAR(root.GetHeight(tree.GetRootData(), 1000, 1000), 0, 1);
   // Beyond the square: clamped to its edge, as at the edge itself.
   EXPECT_FLOAT_EQ(root.GetHeight(tree.GetRootData(), -500, 40000), root.GetHeight(tree.GetRootData(), 0, 40000));
}

TEST(TerrainMesh, SampleIsBilinearAndZeroOnTheLastRowAndOutside)
{
   // 3 x 3 samples spaced 2 m (scale 1).
   const std::array<std::int16_t, 9> h = {0, 10, 0, 20, 30, 0, 0, 0, 0};
   const HeightMapInfo info{h.data(), 0, 0, 3, 3, 3, 1};
   struct Case
   {
      int x, z;
      float expected;
   };
   const Case cases[] = {
      {0, 0, 0}, {2, 0, 10}, {1, 0, 5},  {1, 1, 15}, {0, 2, 20},    {2, 2, 30},
      {4, 0, 0}, {0, 4, 0},  {-1, 0, 0}, {0, -2, 0}, {100, 100, 0},
   };
   for (const Case& c : cases) {
      EXPECT_FLOAT_EQ(info.Sample(c.x, c.z), c.expected) << c.x << "," << c.z;
   }
}

class TerrainDetail : public testing::Test
{
protected:
   // Rolling hills over the whole root.
   static TerrainGrid Hills(int n)
   {
      TerrainGrid grid(n);
      for (int j = 0; j < n; ++j) {
         for (int i = 0; i < n; ++i) {
            const double v = 600 + 400 * std::sin(i * 0.21) * std::cos(j * 0.17) + 150 * std::sin((i + 3 * j) * 0.9);
            grid.heights[static_cast<std::size_t>(i + j * n)] = static_cast<std::int16_t>(v);
         }
      }
      return grid;
   }

   static int Triangles(float detail, QuadTree& tree)
   {
      for (int k = 0; k < 3; ++k) {
         tree.GetRoot().Update(tree.GetRootData(), QVector3D(32768, 2000, 32768), detail);
      }
      Collected out;
      return tree.GetRoot().CollectTriangles(tree.GetRootData(), tree, out.Sink());
   }
};

TEST_F(TerrainDetail, MoreDetailEnablesMoreSquares)
{
   const TerrainGrid grid = Hills(512);
   QuadTree tree;
   tree.GetRoot().AddHeightMap(tree.GetRootData(), grid.Info());
   tree.GetRoot().StaticCullData(tree.GetRootData(), 25);
   const int coarse = Triangles(5, tree);
   const int fine = Triangles(90, tree);
   EXPECT_GT(coarse, 4);
   EXPECT_GT(fine, coarse);
}

TEST_F(TerrainDetail, BoxBehindAPlaneIsNotDrawn)
{
   const TerrainGrid grid = Hills(256);
   QuadTree tree;
   tree.GetRoot().AddHeightMap(tree.GetRootData(), grid.Info());
   ASSERT_GT(Triangles(90, tree), 0);
   // Inside only where x >= 70,000: the whole mesh lies behind.
   tree.SetClippingPlane(0, QVector3D(1, 0, 0), 70000);
   EXPECT_EQ(Triangles(90, tree), 0);
   // Inside where x <= 16,000: only the western part is drawn.
   tree.SetClippingPlane(0, QVector3D(-1, 0, 0), -16000);
   Collected out;
   tree.GetRoot().CollectTriangles(tree.GetRootData(), tree, out.Sink());
   EXPECT_GT(out.batches.size(), 0u);
   const float all[3] = {0, -1000, 0};
   const float east[3] = {65536, 5000, 65536};
   EXPECT_EQ(tree.ComputeBoxVisibility(all, east), 1);
   const float farMin[3] = {20000, 0, 0};
   EXPECT_EQ(tree.ComputeBoxVisibility(farMin, east), 2);
}

TEST_F(TerrainDetail, MeshesPastSixteenBitIndicesSplitIntoBatches)
{
   // A detail far above the display's: more than 7,281 squares.
   const TerrainGrid grid = Hills(512);
   QuadTree tree;
   tree.GetRoot().AddHeightMap(tree.GetRootData(), grid.Info());
   for (int k = 0; k < 3; ++k) {
      tree.GetRoot().Update(tree.GetRootData(), QVector3D(32768, 2000, 32768), 300);
   }
   Collected out;
   const int triangles = tree.GetRoot().CollectTriangles(tree.GetRootData(), tree, out.Sink());
   EXPECT_GT(out.batches.size(), 1u);
   EXPECT_TRUE(out.indicesInRange);
   int counted = 0;
   for (std::size_t b = 0; b < out.batches.size(); ++b) {
      EXPECT_LE(out.vertexCounts[b], 65536u);
      counted += static_cast<int>(out.batches[b].size());
   }
   EXPECT_EQ(counted, triangles);
   EXPECT_GT(triangles, 7281 * 4);
}

} // namespace
