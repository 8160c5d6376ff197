/*
 * Keeps a finer terrain patch over part of the globe, prepared on a map worker and uploaded on the
 * GL thread. Update builds image and mesh without the lock, then swaps both in together and sets
 * m_changed. Render uploads when that flag is set and otherwise draws what GL already holds.
 */
#include "gl/map/PartialSphereRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/map/AbstractEarthSource.h"
#include "gl/map/ShaderProgramSphere.h"
#include "mapdata/tiles/TileArea.h"

#include <QOpenGLFunctions>

#include <chrono>

namespace opengl {

PartialSphereRenderer::PartialSphereRenderer(const AbstractEarthSource& source) : m_source(source) {}

PartialSphereRenderer::~PartialSphereRenderer() = default;

void PartialSphereRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramPartialSphere>(parent);
   m_mesh.Create(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR);
}

bool PartialSphereRenderer::Update(const qxz::TileArea4x4& window)
{
   // Empty vertices tell the next Render to set the index count to 0, which hides the patch.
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
   // Locked only for the handover, so Render does not wait while the relief is made.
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
   if (m_program == nullptr || !m_mesh.IsCreated()) {
      return;
   }
   QOpenGLFunctions* gl = Gl();
   if (m_changed.load()) {
      std::lock_guard lock(m_mutex);
      if (m_vertices.empty()) {
         m_count = 0;
      } else {
         const auto start = std::chrono::steady_clock::now();
         m_mesh.Upload(m_vertices, m_indices);
         m_mesh.BindTexture();
         // Rows of 16-bit pixels are packed: 5 pixels take 10 bytes, where the default alignment
         // of 4 would expect 12 and skew the image.
         gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
         gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                          m_pixels.data());
         gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
         m_count = static_cast<int>(m_indices.size());
         const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
         TARVO_DEBUG(gl, "Partial gl sphere load complete in {} ms.", static_cast<long long>(ms));
      }
      // Cleared while the mutex is still held; otherwise an Update finishing just after the upload
      // could have its flag wiped and its patch never shown.
      m_changed = false;
   }
   m_program->bind();
   const MeshBuffers::Inputs inputs{m_program->m_vPos, m_program->m_vTex, 2, sizeof(VertexTexture),
                                    m_program->m_samplerTex};
   m_mesh.Draw(*m_program, inputs, matrix, m_count.load());
   m_program->release();
}

} // namespace opengl
