/*
 * Collects coloured triangles per layer on the CPU and draws the selected layer with one shader
 * program. Added geometry goes into the current layer's batch under its mutex, and it reaches the
 * GPU only when the layer has been marked with SetDirty, which neither Add nor Clear does. Render
 * then binds the layer, uploading if marked, and draws the segments recorded by that upload.
 * Initialize and SetLayer must come first, since without a program or a current layer Render does
 * nothing.
 */
#include "gl/AreaRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"

#include <QOpenGLFunctions>
#include <QtGlobal>

namespace opengl {

// Creates GL buffer names, so a GL context must be current here and again in the destructor.
RenderLayerArea::RenderLayerArea(std::size_t reserve) : m_batch(reserve)
{
   QOpenGLFunctions* gl = Gl();
   gl->glGenBuffers(1, &m_vertexBuffer);
   gl->glGenBuffers(1, &m_indexBuffer);
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
}

RenderLayerArea::~RenderLayerArea()
{
   QOpenGLFunctions* gl = Gl();
   gl->glDeleteBuffers(1, &m_vertexBuffer);
   gl->glDeleteBuffers(1, &m_indexBuffer);
}

void RenderLayerArea::Push(std::span<const QVector3D> positions, std::span<const unsigned int> indices,
                           unsigned int color)
{
   // Vertices are built before the lock is taken, so other threads wait only for the append.
   std::vector<VertexColor> vertices(positions.size());
   for (std::size_t i = 0; i < positions.size(); ++i) {
      vertices[i].x = positions[i].x();
      vertices[i].y = positions[i].y();
      vertices[i].z = positions[i].z();
      vertices[i].SetColor(color);
   }
   std::lock_guard lock(m_mutex);
   m_batch.Append(std::span<const VertexColor>(vertices), indices);
}

void RenderLayerArea::Push(const std::vector<VertexColor>& vertices, const std::vector<unsigned short>& indices)
{
   std::lock_guard lock(m_mutex);
   m_batch.Append(std::span<const VertexColor>(vertices), std::span<const unsigned short>(indices));
}

void RenderLayerArea::Clear()
{
   std::lock_guard lock(m_mutex);
   m_batch.Clear();
}

std::size_t RenderLayerArea::GetVertexCount()
{
   std::lock_guard lock(m_mutex);
   return m_batch.GetVertices().size();
}

int RenderLayerArea::Bind()
{
   QOpenGLFunctions* gl = Gl();
   // The flag is cleared while the mutex is held: a Push that waits for this upload and then calls
   // SetDirty marks the layer again, and the next Bind picks it up.
   if (m_dirty) {
      std::lock_guard lock(m_mutex);
      const auto& indices = m_batch.GetIndices();
      const auto& vertices = m_batch.GetVertices();
      gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
      gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                       indices.data(), GL_STATIC_DRAW);
      gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
      gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(VertexColor)), vertices.data(),
                       GL_STATIC_DRAW);
      // Draw takes no lock, so it works from this copy, which matches the GPU buffers even while
      // the batch is being refilled.
      m_uploaded = m_batch.GetSegments();
      m_count = static_cast<int>(indices.size());
      m_dirty = false;
   } else {
      gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
      gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
   }
   return m_count;
}

void RenderLayerArea::Draw(int positionLocation, int colorLocation) const
{
   QOpenGLFunctions* gl = Gl();
   constexpr GLsizei Stride = sizeof(VertexColor);
   for (const auto& s : m_uploaded) {
      // 16-bit indices count from their segment's first vertex, so the attribute pointers are
      // moved to that vertex for each segment. They refer to the GL_ARRAY_BUFFER bound by Bind.
      const std::size_t base = std::size_t{s.vertexBase} * Stride;
      // A negative location means the shader has no such attribute.
      if (positionLocation >= 0) {
         gl->glVertexAttribPointer(static_cast<GLuint>(positionLocation), 3, GL_FLOAT, GL_FALSE, Stride,
                                   reinterpret_cast<const void*>(base));
      }
      if (colorLocation >= 0) {
         // Colour starts 12 bytes in, after three 4-byte floats; normalising turns a byte of 255
         // into 1.0.
         gl->glVertexAttribPointer(static_cast<GLuint>(colorLocation), 4, GL_UNSIGNED_BYTE, GL_TRUE, Stride,
                                   reinterpret_cast<const void*>(base + 12));
      }
      // The last argument is a byte offset into the index buffer: an indexStart of 300 gives 600.
      gl->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(std::size_t{s.indexStart} * sizeof(std::uint16_t)));
   }
}

AreaRenderer::AreaRenderer() = default;
AreaRenderer::~AreaRenderer() = default;

void AreaRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramArea>(parent);
}

// Returns the new layer's index without selecting it. Layers are held by pointer, so m_current
// stays valid when the vector grows.
int AreaRenderer::CreateNewLayer()
{
   m_layers.push_back(std::make_unique<RenderLayerArea>(1000));
   return static_cast<int>(m_layers.size()) - 1;
}

void AreaRenderer::SetLayer(int layer)
{
   // A bad index leaves the previous selection in place.
   if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
      TARVO_WARN(gl, "Invalid layer.");
      return;
   }
   m_current = m_layers[static_cast<std::size_t>(layer)].get();
}

void AreaRenderer::Clear()
{
   if (m_current != nullptr) {
      m_current->Clear();
   }
}

void AreaRenderer::Add(std::span<const QVector3D> positions, std::span<const unsigned int> indices, unsigned int color)
{
   if (m_current != nullptr) {
      m_current->Push(positions, indices, color);
   }
}

void AreaRenderer::Add(const std::vector<VertexColor>& vertices, const std::vector<unsigned short>& indices)
{
   if (m_current != nullptr) {
      m_current->Push(vertices, indices);
   }
}

void AreaRenderer::Render(const QMatrix4x4& matrix)
{
   if (!m_program || m_current == nullptr) {
      return;
   }
   m_program->bind();
   // Bind must run before Draw, and a count of 0 skips drawing.
   if (m_current->Bind() > 0) {
      m_program->SetMatrix(matrix);
      m_program->EnableArrays(true);
      m_current->Draw(m_program->m_vPos, m_program->m_vCol);
      m_program->EnableArrays(false);
   }
   m_program->release();
}

} // namespace opengl
