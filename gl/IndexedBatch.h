#pragma once

#include "foundation/log/Log.h"

#include <cstdint>
#include <span>
#include <vector>

namespace opengl {

// Indexed triangles in 16-bit indices, as GLES 2 draws them. 16 bits address
// 65,536 vertices; past that a new segment starts whose indices count from
// its own first vertex, so indices never wrap. Each segment is one draw.
template <typename Vertex>
class IndexedBatch
{
public:
   static constexpr std::size_t MaxSegmentVertices = 65536;

   struct Segment
   {
      std::uint32_t vertexBase = 0; // first vertex of the segment
      std::uint32_t indexStart = 0; // first index of the segment
      std::uint32_t indexCount = 0;
   };

   explicit IndexedBatch(std::size_t reserve = 0)
   {
      m_vertices.reserve(reserve);
      m_indices.reserve(reserve);
   }

   // Appends vertices and triangle indices relative to them. Refused (false)
   // when the indices reach past the vertices. A batch of more vertices than
   // one segment can address is cut into pieces of whole triangles, each
   // with the vertices it uses (then the indices must be whole triangles).
   template <typename Index>
   bool Append(std::span<const Vertex> vertices, std::span<const Index> indices)
   {
      const std::size_t n = vertices.size();
      if (n == 0) {
         return true;
      }
      for (const Index i : indices) {
         if (static_cast<std::size_t>(i) >= n) {
            TARVO_LOG(gl, "Triangle index {} beyond {} vertices; left out.", static_cast<std::size_t>(i), n);
            return false;
         }
      }
      if (n > MaxSegmentVertices) {
         return AppendSplit(vertices, indices);
      }
      if (m_segments.empty() || m_vertices.size() - m_segments.back().vertexBase + n > MaxSegmentVertices) {
         m_segments.push_back(
            {static_cast<std::uint32_t>(m_vertices.size()), static_cast<std::uint32_t>(m_indices.size()), 0});
      }
      Segment& s = m_segments.back();
      const std::size_t base = m_vertices.size() - s.vertexBase;
      m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
      for (const Index i : indices) {
         m_indices.push_back(static_cast<std::uint16_t>(base + static_cast<std::size_t>(i)));
      }
      s.indexCount += static_cast<std::uint32_t>(indices.size());
      return true;
   }

   void Clear()
   {
      m_vertices.clear();
      m_indices.clear();
      m_segments.clear();
   }

   const std::vector<Vertex>& GetVertices() const noexcept { return m_vertices; }
   const std::vector<std::uint16_t>& GetIndices() const noexcept { return m_indices; }
   const std::vector<Segment>& GetSegments() const noexcept { return m_segments; }

private:
   template <typename Index>
   bool AppendSplit(std::span<const Vertex> vertices, std::span<const Index> indices)
   {
      if (indices.size() % 3 != 0) {
         TARVO_LOG(gl, "Batch of {} vertices with {} indices is not whole triangles; left out.", vertices.size(),
                   indices.size());
         return false;
      }
      // Local number of each source vertex in the current piece; the piece
      // number tells which entries belong to the current piece.
      std::vector<std::uint32_t> local(vertices.size(), 0);
      std::vector<std::uint32_t> piece(vertices.size(), 0);
      std::uint32_t current = 1;
      std::vector<Vertex> pieceVertices;
      std::vector<std::uint32_t> pieceIndices;
      pieceVertices.reserve(MaxSegmentVertices);
      pieceIndices.reserve(MaxSegmentVertices * 2);
      auto flush = [&] {
         if (!pieceVertices.empty()) {
            Append(std::span<const Vertex>(pieceVertices), std::span<const std::uint32_t>(pieceIndices));
         }
         pieceVertices.clear();
         pieceIndices.clear();
         ++current;
      };
      for (std::size_t t = 0; t < indices.size(); t += 3) {
         std::size_t fresh = 0;
         for (std::size_t k = 0; k < 3; ++k) {
            fresh += piece[static_cast<std::size_t>(indices[t + k])] != current ? 1 : 0;
         }
         if (pieceVertices.size() + fresh > MaxSegmentVertices) {
            flush();
         }
         for (std::size_t k = 0; k < 3; ++k) {
            const auto v = static_cast<std::size_t>(indices[t + k]);
            if (piece[v] != current) {
               piece[v] = current;
               local[v] = static_cast<std::uint32_t>(pieceVertices.size());
               pieceVertices.push_back(vertices[v]);
            }
            pieceIndices.push_back(local[v]);
         }
      }
      flush();
      return true;
   }

   std::vector<Vertex> m_vertices;
   std::vector<std::uint16_t> m_indices;
   std::vector<Segment> m_segments;
};

} // namespace opengl
