/*
 * Draws atlas images as textured quads, with the quads of a layer chained into one triangle strip
 * in its own GL buffer. Add turns four corners and an atlas rectangle into vertices and pushes
 * them to the current layer; Render uploads them in Bind once the layer is marked dirty, then
 * draws. Initialize and SetLayer must come before Render, and layers are created and destroyed
 * with a GL context current.
 */
#include "gl/PixmapRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"

#include <QOpenGLFunctions>
#include <QtGlobal>

namespace opengl {

RenderLayerPixmap::RenderLayerPixmap()
{
   m_vertices.reserve(1000);
   QOpenGLFunctions* gl = Gl();
   gl->glGenBuffers(1, &m_buffer);
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
}

RenderLayerPixmap::~RenderLayerPixmap()
{
   Gl()->glDeleteBuffers(1, &m_buffer);
}

void RenderLayerPixmap::Push(std::span<const VertexTexture> vertices)
{
   if (vertices.empty()) {
      return;
   }
   std::lock_guard lock(m_mutex);
   // Repeating the last vertex and the next first one joins the quads by triangles without area:
   // two quads make 4 + 2 + 4 = 10 vertices.
   if (!m_vertices.empty()) {
      m_vertices.push_back(m_vertices.back());
      m_vertices.push_back(vertices.front());
   }
   m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
}

void RenderLayerPixmap::Clear()
{
   std::lock_guard lock(m_mutex);
   m_vertices.clear();
   // Withdraws a pending upload. The GL buffer and m_count stay, so the last uploaded picture is
   // still drawn until the layer is marked dirty again.
   m_dirty = false;
}

std::size_t RenderLayerPixmap::GetVertexCount()
{
   std::lock_guard lock(m_mutex);
   return m_vertices.size();
}

int RenderLayerPixmap::Bind()
{
   QOpenGLFunctions* gl = Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
   // Tested without the lock, so frames with nothing new do not wait for a thread that is pushing.
   if (m_dirty) {
      std::lock_guard lock(m_mutex);
      m_count = static_cast<int>(m_vertices.size());
      gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(VertexTexture)),
                       m_vertices.data(), GL_STATIC_DRAW);
      m_dirty = false;
   }
   return m_count;
}

PixmapRenderer::PixmapRenderer() = default;
PixmapRenderer::~PixmapRenderer() = default;

void PixmapRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramPixmap>(parent);
}

int PixmapRenderer::CreateNewLayer()
{
   m_layers.push_back(std::make_unique<RenderLayerPixmap>());
   return static_cast<int>(m_layers.size()) - 1;
}

void PixmapRenderer::SetLayer(int layer)
{
   if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
      TARVO_WARN(gl, "Invalid layer.");
      return;
   }
   // The layer is owned by a unique_ptr, so this pointer survives growth of m_layers.
   m_current = m_layers[static_cast<std::size_t>(layer)].get();
}

void PixmapRenderer::Clear()
{
   if (m_current != nullptr) {
      m_current->Clear();
   }
}

void PixmapRenderer::Add(std::span<const QVector3D> c, QRectF t)
{
   if (m_current == nullptr || c.size() < 4) {
      return;
   }
   const auto x = static_cast<float>(t.x());
   const auto y = static_cast<float>(t.y());
   const auto w = static_cast<float>(t.width());
   const auto h = static_cast<float>(t.height());
   // Corners 0 and 1 take the rectangle's y edge, 2 and 3 the y + h edge; even corners lie at x,
   // odd ones at x + w.
   const VertexTexture quad[4] = {{c[0].x(), c[0].y(), c[0].z(), x, y},
                                  {c[1].x(), c[1].y(), c[1].z(), x + w, y},
                                  {c[2].x(), c[2].y(), c[2].z(), x, y + h},
                                  {c[3].x(), c[3].y(), c[3].z(), x + w, y + h}};
   m_current->Push(quad);
}

void PixmapRenderer::Render(const QMatrix4x4& matrix, const TextureAtlas* atlas)
{
   if (!m_program || m_current == nullptr) {
      return;
   }
   m_program->bind();
   m_program->DrawStrip(m_current->Bind(), matrix, atlas);
   m_program->release();
}

} // namespace opengl
