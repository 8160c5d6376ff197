/*
 * Checks that a batch with more vertices than 16-bit indices can address is split into segments
 * without changing a triangle, and that bad input is refused. DrawnTriangles resolves the stored
 * indices through their segment's vertexBase, so the comparison is on vertex values and does not
 * depend on where the batch placed or repeated a vertex. The first test also walks the segments to
 * check their bounds.
 */
#include "gl/IndexedBatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace {

using BatchOfInts = opengl::IndexedBatch<int>;

// The triangles of a batch as triples of vertex values, in drawing order.
std::vector<std::tuple<int, int, int>> DrawnTriangles(const BatchOfInts& batch)
{
   std::vector<std::tuple<int, int, int>> out;
   for (const auto& s : batch.GetSegments()) {
      // The lambda reads indices k to k + 2, so indexCount has to be a multiple of three.
      for (std::uint32_t k = 0; k < s.indexCount; k += 3) {
         const auto at = [&](std::uint32_t n) {
            return batch.GetVertices()[s.vertexBase + batch.GetIndices()[s.indexStart + k + n]];
         };
         out.emplace_back(at(0), at(1), at(2));
      }
   }
   return out;
}

} // namespace

TEST(IndexedBatch, OneBatchPastSixteenBitsIsCutIntoWholeTriangles)
{
   // 80,000 vertices, triangles that reach from the first vertices to the
   // last ones (as a merged map area does): every triangle must come out with
   // its own three vertices, no index wrapped and no segment over 65,536.
   constexpr int N = 80000;
   std::vector<int> vertices(N);
   for (int i = 0; i < N; ++i) {
      // The value equals the index, so a drawn triple names its source vertices.
      vertices[i] = i;
   }
   std::vector<std::uint32_t> indices;
   std::vector<std::tuple<int, int, int>> expected;
   for (int i = 0; i + 2 < N; i += 2) {
      // For i = 2 this gives 2, 15838 and 79997, far more than one segment can span.
      const int a = i, b = (i * 7919) % N, c = N - 1 - i;
      indices.insert(indices.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
      expected.emplace_back(a, b, c);
   }
   // The small batch goes in first so that the large one starts behind existing vertices; its
   // negative values cannot occur in the large one.
   BatchOfInts batch;
   const int before[] = {-1, -2, -3};
   const std::uint16_t beforeIndices[] = {0, 1, 2};
   ASSERT_TRUE(batch.Append(std::span<const int>(before), std::span<const std::uint16_t>(beforeIndices)));
   ASSERT_TRUE(batch.Append(std::span<const int>(vertices), std::span<const std::uint32_t>(indices)));

   ASSERT_GE(batch.GetSegments().size(), 2u);
   std::size_t vertexTotal = 0;
   for (std::size_t k = 0; k < batch.GetSegments().size(); ++k) {
      const auto& s = batch.GetSegments()[k];
      // The end is where the next segment's vertices begin, or the end of the array for the last
      // segment.
      const std::size_t end = k + 1 < batch.GetSegments().size() ? batch.GetSegments()[k + 1].vertexBase
                                                                 : batch.GetVertices().size();
      EXPECT_LE(end - s.vertexBase, BatchOfInts::MaxSegmentVertices);
      for (std::uint32_t i = 0; i < s.indexCount; ++i) {
         EXPECT_LT(s.vertexBase + batch.GetIndices()[s.indexStart + i], end);
      }
      vertexTotal = end;
   }
   EXPECT_EQ(vertexTotal, batch.GetVertices().size());
   expected.insert(expected.begin(), {-1, -2, -3});
   EXPECT_EQ(DrawnTriangles(batch), expected);
}

TEST(IndexedBatch, RefusesIndicesPastTheVerticesAndLooseIndicesOfALargeBatch)
{
   BatchOfInts batch;
   const int three[] = {1, 2, 3};
   // Three vertices allow indices 0 to 2.
   const std::uint32_t beyond[] = {0, 1, 3};
   EXPECT_FALSE(batch.Append(std::span<const int>(three), std::span<const std::uint32_t>(beyond)));
   std::vector<int> many(70000, 0);
   const std::uint32_t two[] = {0, 1};
   EXPECT_FALSE(batch.Append(std::span<const int>(many), std::span<const std::uint32_t>(two)));
   // Neither refused call may leave vertices behind.
   EXPECT_TRUE(batch.GetVertices().empty());
}
