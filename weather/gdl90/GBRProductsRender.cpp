/*
 * Draws the radar blocks as textured quads on a sphere. Update pulls changed products from
 * GBRProducts, builds their vertices in memory and queues their bins, without a GL call; Render
 * later copies meshes and queued bins to the GPU and draws one product. Initialize must have run
 * with a current context before Render. Both products share one texture, in which a block's slot
 * picks its cell. Locks nest from the renderer's mutex to a product's to that of GBRProducts, and
 * new code must keep that order.
 */
#include "weather/gdl90/GBRProductsRender.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "gl/GlError.h"
#include "gl/ShaderProgramWeather.h"
#include "mapdata/geo/Sphere.h"

#include <QOpenGLContext>

#include <cstddef>
#include <cstdio>

namespace vazu::gdl90 {

namespace {

const map::Sphere RenderSphere(1.0f);

} // namespace

void GBRProductsRender::Product::Initialize()
{
   opengl::Gl()->glGenBuffers(2, m_buffers.data());
}

void GBRProductsRender::Product::Release()
{
   if (m_buffers[0] != 0) {
      opengl::Gl()->glDeleteBuffers(2, m_buffers.data());
      m_buffers = {};
   }
}

void GBRProductsRender::Product::Update(GBRProducts& products, GBRType type, std::vector<PendingBins>& pending)
{
   std::lock_guard lock(m_mutex);
   // GetRenderData appends, so the old blocks must go first.
   m_blocks.clear();
   std::vector<std::pair<std::uint16_t, FISBBin>> bins;
   if (!products.GetRenderData(type, m_blocks, bins, m_minute)) {
      return; // the old mesh stays; no blocks tells the layer not to draw it
   }
   for (const auto& [slot, b] : bins) {
      pending.push_back({slot, b, type});
   }
   TARVO_LOG(weather, "GBRProductsRender::Product::Update {} Blocks {}, Time {}, Atlas used {:f} %",
             type == Regional ? "Regional" : "CONUS", m_blocks.size(),
             common::FormatSecs(m_minute.Get() * 60, common::ShowSeconds::No, common::ShowLeadZero::Yes),
             static_cast<double>(GBRBinsAtlas::SlotCount - products.GetFreeSlots()) / GBRBinsAtlas::SlotCount * 100.0);
   if (m_blocks.size() > MaxBlocks) {
      TARVO_WARN(weather, "GBRProductsRender::Product::Update {} blocks beyond the mesh's {} left out",
                 m_blocks.size() - MaxBlocks, MaxBlocks);
   }
   m_vertices.clear();
   m_indices.clear();
   // Blocks with bins come first in the list, so the cut takes grey missing blocks before any
   // precipitation. With four vertices to a block, 16-bit indices can address 16384 blocks, which
   // MaxBlocks must not exceed.
   const std::size_t count = std::min(m_blocks.size(), MaxBlocks);
   for (std::size_t i = 0; i < count; ++i) {
      const FISBBlockRefIndicator& r = m_blocks[i].reference;
      const auto f = static_cast<float>(r.GetScaleFactor());
      const float wide = r.GetBlockNumber() >= FISBBlockRefIndicator::WideRowsBlock ? 2.0f : 1.0f;
      Triangulate({r.GetLongitude(), r.GetLatitude()}, wide * f * FISBBlockRefIndicator::ColumnWidth,
                  f * FISBBlockRefIndicator::RowHeight, GBRBinsAtlas::GetRelRect(m_blocks[i].slot));
   }
   m_dirty = true;
}

void GBRProductsRender::Product::Triangulate(const map::Coordinate2D& southWest, float width, float height,
                                             const GBRBinsAtlas::RelRect& t)
{
   // Taken before the corners are added, so the indices start at this block's own vertices: the
   // second block uses 4 to 7.
   const auto base = static_cast<std::uint16_t>(m_vertices.size());
   const auto corner = [this](float lon, float lat, float u, float v) {
      float xyz[3];
      RenderSphere.GetCartesianCoordinate(lon, lat, xyz);
      m_vertices.push_back({xyz[0], xyz[1], xyz[2], u, v});
   };
   // The texture's top row is the block's northern one.
   corner(southWest.longitude, southWest.latitude, t.x, t.y + t.height);
   corner(southWest.longitude, southWest.latitude + height, t.x, t.y);
   corner(southWest.longitude + width, southWest.latitude, t.x + t.width, t.y + t.height);
   corner(southWest.longitude + width, southWest.latitude + height, t.x + t.width, t.y);
   // Corners are 0 south-west, 1 north-west, 2 south-east, 3 north-east. The two triangles share
   // the diagonal 1-2 and wind the same way.
   for (const int k : {0, 1, 2, 2, 1, 3}) {
      m_indices.push_back(static_cast<std::uint16_t>(base + k));
   }
}

void GBRProductsRender::Product::CopyToVBO()
{
   // Read before the product's own lock: the renderer's Update and Render both hold the renderer's
   // mutex around the calls that touch m_dirty.
   if (!m_dirty) {
      return;
   }
   std::lock_guard lock(m_mutex);
   QOpenGLFunctions* gl = opengl::Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
   gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(opengl::VertexTexture)),
                    m_vertices.data(), GL_STATIC_DRAW);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
   gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint16_t)),
                    m_indices.data(), GL_STATIC_DRAW);
   m_indexCount = static_cast<int>(m_indices.size());
   m_dirty = false;
}

// Takes no lock: it reads the uploaded buffers and their count, not the vectors that Update
// rebuilds.
void GBRProductsRender::Product::Render(opengl::weather::ShaderProgramWeather* program)
{
   if (m_indexCount == 0) {
      return;
   }
   QOpenGLFunctions* gl = opengl::Gl();
   // glVertexAttribPointer records the buffer bound at the call, so the bind comes first and the
   // last arguments are byte offsets into it.
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
   constexpr auto stride = static_cast<GLsizei>(sizeof(opengl::VertexTexture));
   if (program->m_vPos >= 0) {
      gl->glVertexAttribPointer(static_cast<GLuint>(program->m_vPos), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
   }
   if (program->m_vTex >= 0) {
      gl->glVertexAttribPointer(static_cast<GLuint>(program->m_vTex), 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offsetof(opengl::VertexTexture, u)));
   }
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
   gl->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// first is false when there are no blocks, and the time is then left from earlier data. Minute 754
// gives 45240 s, or 12:34.
std::pair<bool, int> GBRProductsRender::Product::GetDaySeconds() const
{
   std::lock_guard lock(m_mutex);
   return {!m_blocks.empty(), m_minute.Get() * 60};
}

std::size_t GBRProductsRender::Product::GetVertexCount() const
{
   std::lock_guard lock(m_mutex);
   return m_vertices.size();
}

std::size_t GBRProductsRender::Product::GetIndexCount() const
{
   std::lock_guard lock(m_mutex);
   return m_indices.size();
}

GBRProductsRender::GBRProductsRender(GBRProducts& products) : m_products(&products) {}

GBRProductsRender::~GBRProductsRender()
{
   // GL names belong to the context they were made in: without a current
   // one (the window already gone) they go with it.
   if (!m_initialized || QOpenGLContext::currentContext() == nullptr) {
      return;
   }
   opengl::Gl()->glDeleteTextures(1, &m_texture);
   for (Product& p : m_product) {
      p.Release();
   }
}

void GBRProductsRender::Initialize()
{
   QOpenGLFunctions* gl = opengl::Gl();
   gl->glGenTextures(1, &m_texture);
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   opengl::SetTextureSampling(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR);
   constexpr int size = GBRBinsAtlas::TextureSize;
   std::vector<std::uint32_t> image(static_cast<std::size_t>(size) * size, GBRBinsAtlas::Transparent);
   // Slot 0's cell, the 32 x 4 texels at the origin, is painted grey once. GetRenderData returns
   // no bins for slot 0, so no upload overwrites it and missing blocks draw grey in both products.
   for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 32; ++x) {
         image[static_cast<std::size_t>(y * size + x)] = GBRBinsAtlas::MissingGrey;
      }
   }
   gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
   opengl::DumpLastError();
   for (Product& p : m_product) {
      p.Initialize();
   }
   m_initialized = true;
}

// A product that has lost its last block also counts as modified; its Product::Update then empties
// the block list and keeps the mesh.
void GBRProductsRender::Update()
{
   std::lock_guard lock(m_mutex);
   const std::vector<GBRType> types = m_products->GetModifiedProducts();
   for (const GBRType type : types) {
      m_product[type].Update(*m_products, type, m_pending);
   }
   if (!types.empty()) {
      m_changed = true;
   }
}

void GBRProductsRender::Render(GBRType type, opengl::weather::ShaderProgramWeather* program, QMatrix4x4 const& matrix)
{
   QOpenGLFunctions* gl = opengl::Gl();
   if (m_changed) {
      std::lock_guard lock(m_mutex);
      // Both products are copied whichever is being drawn, since m_changed and m_pending serve the
      // two together and are reset below.
      m_product[Regional].CopyToVBO();
      m_product[CONUS].CopyToVBO();
      gl->glBindTexture(GL_TEXTURE_2D, m_texture);
      std::array<std::uint32_t, FISBBin::Count> colours{};
      // Goes in queue order, so where a slot was queued twice the later bins win.
      for (const PendingBins& p : m_pending) {
         // Each slot in the colours of its own product.
         GBRBinsAtlas::Expand(p.type, p.bins, colours);
         const GBRBinsAtlas::Rect r = GBRBinsAtlas::GetAbsRect(p.slot);
         gl->glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, 32, 4, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
      }
      m_pending.clear();
      m_changed = false;
   }
   program->bind();
   program->SetMatrix(matrix);
   program->EnableArrays(true);
   program->SetAlpha(m_opacity);
   // Sampler 0 reads texture unit 0, so that unit must be active when the texture is bound.
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   program->SetSampler(0);
   m_product[type].Render(program);
   program->EnableArrays(false);
   program->release();
}

} // namespace vazu::gdl90
