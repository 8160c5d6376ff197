/*
 * Draws layers of textured line strips, each layer with its own GL buffer. A builder fills the
 * current layer's Lines and calls RequestCopyToVBO; the next Render uploads them in Bind and draws
 * the strip. Initialize and SetLayer must come first, or Render does nothing. Creating and
 * destroying layers needs a current GL context as well.
 */
#include "gl/LineRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"

#include <QOpenGLFunctions>

namespace opengl {

RenderLayerLine::RenderLayerLine(std::size_t reserve)
{
   m_upload.reserve(reserve);
   QOpenGLFunctions* gl = Gl();
   gl->glGenBuffers(1, &m_buffer);
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
}

RenderLayerLine::~RenderLayerLine()
{
   Gl()->glDeleteBuffers(1, &m_buffer);
}

void RenderLayerLine::RequestCopyToVBO()
{
   std::lock_guard lock(m_mutex);
   // The swap copies no vertices and gives the builder the old upload storage for reuse. A second
   // handover before the next draw replaces the first.
   std::swap(m_lines.GetVertices(), m_upload);
   m_lines.GetVertices().clear();
   m_dirty = true;
}

int RenderLayerLine::Bind()
{
   QOpenGLFunctions* gl = Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
   // Read without the lock, so frames without new lines do not wait; cleared under it, so no
   // handover is lost.
   if (m_dirty) {
      std::lock_guard lock(m_mutex);
      gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_upload.size() * sizeof(VertexTexture)),
                       m_upload.data(), GL_STATIC_DRAW);
      m_count = static_cast<int>(m_upload.size());
      m_dirty = false;
   }
   return m_count;
}

LineRenderer::LineRenderer()
{
   m_layers.reserve(8);
   TARVO_DEBUG(gl, "New LineRenderer");
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::Initialize(QObject* parent)
{
   TARVO_DEBUG(gl, "LineRenderer::init");
   m_program = std::make_unique<ShaderProgramLine>(parent);
}

int LineRenderer::CreateNewLayer()
{
   // Held by pointer, so m_current stays valid when the vector grows.
   m_layers.push_back(std::make_unique<RenderLayerLine>(1000));
   TARVO_DEBUG(gl, "Creating new line layer {} {}", m_layers.size(), static_cast<const void*>(this));
   return static_cast<int>(m_layers.size()) - 1;
}

void LineRenderer::SetLayer(int layer)
{
   if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
      TARVO_DEBUG(gl, "LineRenderer: Invalid layer {} {} {}", layer, m_layers.size(), static_cast<const void*>(this));
      return;
   }
   m_current = m_layers[static_cast<std::size_t>(layer)].get();
}

void LineRenderer::Render(const QMatrix4x4& matrix, const TextureAtlas* atlas)
{
   // Drawing before a program or a layer exists is a caller error: nothing.
   if (!m_program || m_current == nullptr) {
      return;
   }
   m_program->bind();
   m_program->DrawStrip(m_current->Bind(), matrix, atlas);
   m_program->release();
}

} // namespace opengl
