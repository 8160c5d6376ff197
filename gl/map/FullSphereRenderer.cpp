/*
 * Draws the globe as a cube mesh textured with six coloured elevation images, which pass from a
 * map worker to the GL thread. Update takes the reload mark, colours the sides, hands them over in
 * m_pending under the mutex and then raises m_upload. The next Render lets UpdateInternal send
 * mesh and faces to GL before it draws. Until that first upload the index count is 0 and nothing
 * is drawn.
 */
#include "gl/map/FullSphereRenderer.h"

#include "gl/GlError.h"
#include "gl/map/AbstractEarthSource.h"
#include "gl/map/ShaderProgramSphere.h"
#include "gl/map/SphereTriangulator.h"

#include <QOpenGLFunctions>

namespace opengl {

const std::array<unsigned int, 6> FullSphereRenderer::Targets = {
   GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
   GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};

FullSphereRenderer::FullSphereRenderer(const AbstractEarthSource& source) : m_source(source)
{
   // Fills only the two vectors, so no GL context is needed yet; they stay unchanged afterwards
   // and can be sent again after each reload.
   GenerateCube();
}

// Defined here because the unique_ptr needs the complete shader program type, which the header
// only declares.
FullSphereRenderer::~FullSphereRenderer() = default;

void FullSphereRenderer::GenerateCube()
{
   constexpr int Points = 17;
   constexpr int FacePoints = Points * Points;
   // Maps 0..16 onto -1..1 in steps of 1/8: k = 0 gives -1, 8 gives 0 and 16 gives 1, so adjoining
   // faces meet in the same edge positions.
   const auto a = [](int k) { return -1.0f + static_cast<float>(k) / 8.0f; };
   m_vertices.clear();
   m_indices.clear();
   m_vertices.reserve(6 * FacePoints);
   for (int face = 0; face < 6; ++face) {
      for (int i = 0; i < Points; ++i) {
         for (int j = 0; j < Points; ++j) {
            float x = 0;
            float y = 0;
            float z = 0;
            // The sign of a(j) changes between faces so that the strips run clockwise seen from
            // outside on all six; SphereRenderer culls by that winding.
            switch (face) {
            case 0: x = 1, y = a(j), z = a(i); break;
            case 1: x = -1, y = -a(j), z = a(i); break;
            case 2: x = -a(j), y = 1, z = a(i); break;
            case 3: x = a(j), y = -1, z = a(i); break;
            case 4: x = a(j), y = a(i), z = 1; break;
            default: x = -a(j), y = a(i), z = -1; break;
            }
            m_vertices.push_back({x, y, z, x, y, z});
         }
      }
      // Face 5 starts at 5 * 289 = 1445 and ends at 1733, so the indices fit 16 bits.
      const int base = face * FacePoints;
      std::vector<std::uint16_t> strip;
      strip.reserve(2 * Points);
      for (int r = 0; r < Points - 1; ++r) {
         strip.clear();
         for (int c = 0; c < Points; ++c) {
            strip.push_back(static_cast<std::uint16_t>(base + r * Points + c));
            strip.push_back(static_cast<std::uint16_t>(base + (r + 1) * Points + c));
         }
         MergeIndices(m_indices, strip);
      }
   }
}

void FullSphereRenderer::Initialize(QObject* parent)
{
   m_program.reset();
   m_program = std::make_unique<ShaderProgramFullSphere>(parent);
   m_mesh.Create(GL_TEXTURE_CUBE_MAP, GL_NEAREST, GL_LINEAR);
   // Again (a new context): the sides go up again.
   if (m_loads.load() > 0) {
      // A count of 0 keeps Render from drawing until the sides are uploaded again.
      m_count = 0;
      MarkReload();
   }
}

gui::Pixmap16 FullSphereRenderer::CreatePixmap(const std::vector<std::uint16_t>& samples, std::int32_t n,
                                               const std::vector<std::uint32_t>& colors)
{
   gui::Pixmap16 image({n, n});
   std::vector<std::uint16_t>& pixels = image.GetPixels();
   const std::size_t count = std::min(pixels.size(), samples.size());
   for (std::size_t i = 0; i < count; ++i) {
      // The band number sits in bits 3 to 11: sample 200 gives band 25, which starts at 25 * 20 -
      // 500 = 0 m. NoDataSample has these bits clear and so takes the first colour.
      std::size_t band = (samples[i] >> 3) & 0x1FFu;
      if (band >= colors.size()) {
         band = colors.empty() ? 0 : colors.size() - 1;
      }
      pixels[i] = colors.empty() ? 0 : gui::ToRGB565(colors[band]);
   }
   return image;
}

bool FullSphereRenderer::Update()
{
   // One map worker takes the mark; the others go on at once.
   if (!m_load.exchange(false)) {
      return true;
   }
   const std::vector<std::uint32_t> colors = m_source.GetColorTable();
   std::map<unsigned int, gui::Pixmap16> sides;
   std::vector<std::uint16_t> samples;
   for (std::size_t side = 0; side < Targets.size(); ++side) {
      // A side that does not read shows as no data, not as whatever the
      // samples held before.
      if (!m_source.LoadCubeSide(side, SideSamples, samples)
          || samples.size() != static_cast<std::size_t>(SideSamples) * SideSamples) {
         samples.assign(static_cast<std::size_t>(SideSamples) * SideSamples, NoDataSample);
      }
      sides[Targets[side]] = CreatePixmap(samples, SideSamples, colors);
   }
   {
      std::lock_guard lock(m_mutex);
      m_pending = std::move(sides);
   }
   ++m_loads;
   // Raised only after m_pending is filled, so the GL thread does not take the flag ahead of its
   // images.
   m_upload.store(true, std::memory_order_release);
   return true;
}

bool FullSphereRenderer::UpdateInternal()
{
   if (!m_upload.exchange(false, std::memory_order_acq_rel)) {
      return true;
   }
   std::lock_guard lock(m_mutex);
   m_mesh.Upload(m_vertices, m_indices);
   m_mesh.BindTexture();
   QOpenGLFunctions* gl = Gl();
   gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
   for (const auto& [target, image] : m_pending) {
      gl->glTexImage2D(target, 0, GL_RGB, image.GetWidth(), image.GetHeight(), 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                       image.GetPixels().data());
   }
   gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
   m_pending.clear();
   m_count = static_cast<int>(m_indices.size());
   return true;
}

void FullSphereRenderer::Render(const QMatrix4x4& matrix)
{
   if (m_program == nullptr || !m_mesh.IsCreated()) {
      return;
   }
   UpdateInternal();
   m_program->bind();
   const MeshBuffers::Inputs inputs{m_program->m_vPos, m_program->m_vTex, 3, sizeof(VertexTextureCube),
                                    m_program->m_samTex};
   m_mesh.Draw(*m_program, inputs, matrix, m_count.load());
   m_program->release();
}

} // namespace opengl
