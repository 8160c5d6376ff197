#pragma once

#include "gl/Vertex.h"
#include "weather/gdl90/GBRProducts.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace opengl::weather {
class ShaderProgramWeather;
}

namespace vazu::gdl90 {

// Draws a NEXRAD product on the unit sphere: one quad a block, textured
// with its slot's cell of the bin atlas texture (slot 0, the grey cell, for
// missing blocks). The meshes are built on the map worker thread and
// uploaded on the GL thread.
class GBRProductsRender
{
public:
   // Indices are 16-bit: 65536 vertices, four a block.
   static constexpr std::size_t MaxBlocks = 16384;

   // A slot's bins waiting for the texture, coloured for their own product.
   struct PendingBins
   {
      std::uint16_t slot = 0;
      FISBBin bins;
      GBRType type = Regional;
   };

   class Product
   {
   public:
      void Initialize();
      void Release();
      void Update(GBRProducts& products, GBRType type, std::vector<PendingBins>& pending);
      void Triangulate(const map::Coordinate2D& southWest, float width, float height,
                       const GBRBinsAtlas::RelRect& texture);
      void CopyToVBO();
      void Render(opengl::weather::ShaderProgramWeather* program);
      std::pair<bool, int> GetDaySeconds() const;

      std::size_t GetVertexCount() const;
      std::size_t GetIndexCount() const;
      const std::vector<opengl::VertexTexture>& GetVertices() const noexcept { return m_vertices; }

   private:
      std::vector<GBRBlock> m_blocks;
      DayMinute m_minute;
      std::array<GLuint, 2> m_buffers{};
      mutable std::mutex m_mutex;
      std::atomic<bool> m_dirty{false};
      std::vector<opengl::VertexTexture> m_vertices;
      std::vector<std::uint16_t> m_indices;
      int m_indexCount = 0;
   };

   explicit GBRProductsRender(GBRProducts& products);
   ~GBRProductsRender();
   GBRProductsRender(const GBRProductsRender&) = delete;
   GBRProductsRender& operator=(const GBRProductsRender&) = delete;

   // With the GL context current.
   void Initialize();
   bool HasChanged() const { return m_products->IsModified(); }
   void Update();
   void Render(GBRType type, opengl::weather::ShaderProgramWeather* program, QMatrix4x4 const& matrix);
   void SetOpacity(float opacity) noexcept { m_opacity = opacity; }
   Product& GetProduct(GBRType type) noexcept { return m_product[type]; }

private:
   GBRProducts* m_products;
   std::vector<PendingBins> m_pending;
   GLuint m_texture = 0;
   float m_opacity = 0.5f;
   std::array<Product, GBRTypeCount> m_product;
   std::mutex m_mutex;
   std::atomic<bool> m_changed{false};
   bool m_initialized = false;
};

} // namespace vazu::gdl90
