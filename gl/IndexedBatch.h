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
   // when the indices reach past the vertices or the vertices alone are more
   // than one segment can address.
   template <typename Index>
   bool Append(std::span<const Vertex> vertices, std::span<const Index> indices)
   {
      const std::size_t n = vertices.size();
      if (n == 0) {
         return true;
      }
      if (n > MaxSegmentVertices) {
         TARVO_LOG(gl, "Batch of {} vertices is beyond 16-bit indices; left out.", n);
         return false;
      }
      for (const Index i : indices) {
         if (static_cast<std::size_t>(i) >= n) {
            TARVO_LOG(gl, "Triangle index {} beyond {} vertices; left out.", static_cast<std::size_t>(i), n);
            return false;
         }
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
   std::vector<Vertex> m_vertices;
   std::vector<std::uint16_t> m_indices;
   std::vector<Segment> m_segments;
};

} // namespace opengl
