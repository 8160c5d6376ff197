#include "gl/map/PartialSphereRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/map/AbstractEarthSource.h"
#include "gl/map/ShaderProgramSphere.h"
#include "mapdata/tiles/TileArea.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <chrono>

namespace opengl {

PartialSphereRenderer::PartialSphereRenderer(const AbstractEarthSource& source) : m_source(source) {}

PartialSphereRenderer::~PartialSphereRenderer()
{
   if (m_texture != 0 && QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = Gl();
      gl->glDeleteBuffers(2, m_buffers.data());
      gl->glDeleteTextures(1, &m_texture);
   }
}

void PartialSphereRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramPartialSphere>(parent);
   QOpenGLFunctions* gl = Gl();
   if (m_texture == 0) {
      gl->glGenBuffers(2, m_buffers.data());
      gl->glGenTextures(1, &m_texture);
   }
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool PartialSphereRenderer::Update(const qxz::TileArea4x4& window)
{
   if (window.GetLevel().level == 0 || window.GetRowCount() <= 0) {
      std::lock_guard lock(m_mutex);
      m_vertices.clear();
      m_indices.clear();
      m_changed = true;
      return true;
   }
   gui::Pixmap16 image;
   if (!m_source.CreateTerrainImage(window, image)) {
      return false;
   }
   std::vector<VertexTexture> vertices;
   std::vector<std::uint16_t> indices;
   // An image without its mesh would lie elsewhere: draw neither.
   if (!m_triangulator.Triangulate(window.GetBoundingRect(), vertices, indices, GridN)) {
      vertices.clear();
      indices.clear();
   }
   std::lock_guard lock(m_mutex);
   m_width = image.GetWidth();
   m_height = image.GetHeight();
   m_pixels = std::move(image.GetPixels());
   m_vertices = std::move(vertices);
   m_indices = std::move(indices);
   m_changed = true;
   return true;
}

void PartialSphereRenderer::Render(const QMatrix4x4& matrix)
{
   if (m_program == nullptr) {
      return;
   }
   QOpenGLFunctions* gl = Gl();
   if (m_changed.load()) {
      std::lock_guard lock(m_mutex);
      if (m_vertices.empty()) {
         m_count = 0;
      } else {
         const auto start = std::chrono::steady_clock::now();
         gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
         gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(VertexTexture)),
                          m_vertices.data(), GL_STATIC_DRAW);
         gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
         gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint16_t)),
                          m_indices.data(), GL_STATIC_DRAW);
         gl->glActiveTexture(GL_TEXTURE0);
         gl->glBindTexture(GL_TEXTURE_2D, m_texture);
         gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
         gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                          m_pixels.data());
         gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
         m_count = static_cast<int>(m_indices.size());
         const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
         TARVO_DEBUG(gl, "Partial gl sphere load complete in {} ms.", static_cast<long long>(ms));
      }
      m_changed = false;
   }
   const int count = m_count.load();
   m_program->bind();
   if (count > 0) {
      m_program->SetMatrix(matrix);
      m_program->EnableArrays(true);
      gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
      constexpr GLsizei Stride = sizeof(VertexTexture);
      if (m_program->m_vPos >= 0) {
         gl->glVertexAttribPointer(static_cast<GLuint>(m_program->m_vPos), 3, GL_FLOAT, GL_FALSE, Stride, nullptr);
      }
      if (m_program->m_vTex >= 0) {
         gl->glVertexAttribPointer(static_cast<GLuint>(m_program->m_vTex), 2, GL_FLOAT, GL_FALSE, Stride,
                                   reinterpret_cast<const void*>(12));
      }
      gl->glActiveTexture(GL_TEXTURE0);
      gl->glBindTexture(GL_TEXTURE_2D, m_texture);
      m_program->setUniformValue(m_program->m_samplerTex, 0);
      gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
      gl->glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
      m_program->EnableArrays(false);
   }
   m_program->release();
}

} // namespace opengl
