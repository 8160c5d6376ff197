/*
 * Draws the globe as a cube whose vertex positions also serve as cube-map directions. Work passes
 * between two threads through two atomic marks: m_load asks a worker's Update to load and colour
 * the six sides, and m_upload tells the GL thread that they wait in m_pending, guarded by m_mutex.
 * Render picks them up through UpdateInternal before it draws. Initialize must run first with a
 * context current; it also sets m_load, so a new context gets its sides again.
 */
#include "gl/FullSphereRenderer.h"

#include "gl/GlError.h"
#include "mapdata/elevation/CubemapSide.h"
#include "mapdata/elevation/QezWorld.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

namespace opengl {

namespace {

// The GL faces in the order of the side files.
constexpr std::array<unsigned, 6> CubeFaces = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                               GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                               GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};

} // namespace

// Merging {5, 6, 7} into {0, 1, 2} gives {0, 1, 2, 2, 5, 5, 6, 7}: every triangle across the joint
// repeats an index and covers nothing. GL flips the winding at every other triangle of a strip, so
// a strip keeps its own winding only if it starts at an even position. GenerateCube's strips of 34
// indices plus the 2 joining ones ensure that.
void MergeIndices(std::vector<unsigned short>& list, const std::vector<unsigned short>& strip)
{
   if (strip.empty())
      return;
   if (!list.empty()) {
      const unsigned short last = list.back();
      list.push_back(last);
      list.push_back(strip.front());
   }
   list.insert(list.end(), strip.begin(), strip.end());
}

ShaderProgramFullSphere::ShaderProgramFullSphere(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("FullSphere.vsh"), QStringLiteral("FullSphere.fsh"), parent)
{
   m_vPos = attributeLocation("vPos");
   m_vTex = attributeLocation("vTex");
   m_samTex = uniformLocation("samTex");
}

void ShaderProgramFullSphere::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
}

FullSphereRenderer::FullSphereRenderer(const qez::World& world) : m_world(world)
{
   GenerateCube();
}

FullSphereRenderer::~FullSphereRenderer()
{
   // The three names are created together, so one test stands for all. Without a current context
   // there is nothing the GL calls could act on.
   if (m_vertexBuffer != 0 && QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = Gl();
      gl->glDeleteBuffers(1, &m_vertexBuffer);
      gl->glDeleteBuffers(1, &m_indexBuffer);
      gl->glDeleteTextures(1, &m_texture);
   }
}

void FullSphereRenderer::GenerateCube()
{
   m_vertices.clear();
   m_indices.clear();
   // Maps the grid steps 0 to 16 onto -1 to 1; step 8 is the middle, 0.
   const auto a = [](int k) { return -1.0f + static_cast<float>(k) / 8.0f; };
   for (int face = 0; face < 6; ++face) {
      for (int i = 0; i <= 16; ++i) {
         for (int j = 0; j <= 16; ++j) {
            float x = 0, y = 0, z = 0;
            switch (face) {
            case 0: x = 1, y = a(j), z = a(i); break;
            case 1: x = -1, y = -a(j), z = a(i); break;
            case 2: x = -a(j), y = 1, z = a(i); break;
            case 3: x = a(j), y = -1, z = a(i); break;
            case 4: x = a(j), y = a(i), z = 1; break;
            default: x = -a(j), y = a(i), z = -1; break;
            }
            // The position is stored twice, the second time as the direction the cube map is
            // sampled in. Points on the cube's edges are repeated for each face, which keeps the
            // index arithmetic below uniform.
            m_vertices.push_back({x, y, z, x, y, z});
         }
      }
      // A face has 17 * 17 = 289 vertices, so the highest index is 6 * 289 - 1 = 1733 and fits 16
      // bits.
      const auto base = static_cast<unsigned short>(face * 289);
      for (int r = 0; r < 16; ++r) {
         std::vector<unsigned short> strip;
         for (int c = 0; c <= 16; ++c) {
            // Alternates between a row and the next: face 1 starts with 289, 306, 290, 307.
            strip.push_back(static_cast<unsigned short>(base + r * 17 + c));
            strip.push_back(static_cast<unsigned short>(base + (r + 1) * 17 + c));
         }
         MergeIndices(m_indices, strip);
      }
   }
}

void FullSphereRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramFullSphere>(parent);
   QOpenGLFunctions* gl = Gl();
   gl->glGenBuffers(1, &m_vertexBuffer);
   gl->glGenBuffers(1, &m_indexBuffer);
   gl->glGenTextures(1, &m_texture);
   gl->glBindTexture(GL_TEXTURE_CUBE_MAP, m_texture);
   // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so the texture
   // would be incomplete without this.
   gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
   // A new context has none of the sides: they are loaded again.
   m_indexCount = 0;
   m_load.store(true);
}

gui::Pixmap16 FullSphereRenderer::CreatePixmap(const qez::CubemapSide& side, const qez::ElevationColors& colors)
{
   const qez::ElevationColors::Table table = colors.GetTable();
   gui::Pixmap16 image(gui::Size(side.GetSide(), side.GetSide()));
   std::vector<std::uint16_t>& pixels = image.GetPixels();
   const auto& samples = side.GetSamples();
   for (std::size_t i = 0; i < samples.size() && i < pixels.size(); ++i) {
      const std::uint32_t c = qez::ElevationColors::GetColor(table, samples[i]);
      // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8040 becomes 31, 32 and 8,
      // packed as 0xFC08.
      pixels[i] = static_cast<std::uint16_t>(((c >> 16 & 0xFFu) >> 3) << 11 | ((c >> 8 & 0xFFu) >> 2) << 5
                                             | (c & 0xFFu) >> 3);
   }
   return image;
}

bool FullSphereRenderer::Update()
{
   // One map worker loads; another that comes at the same time finds the
   // mark taken.
   if (!m_load.exchange(false))
      return true;
   qez::CubemapSide side(Side);
   // Loading fills a local map, so the mutex is held only while the finished images are moved and
   // Render does not wait for the files.
   std::map<unsigned, gui::Pixmap16> loaded;
   for (std::size_t i = 0; i < CubeFaces.size(); ++i) {
      side.Load(qez::CubemapSide::GetFilePath(i));
      loaded[CubeFaces[i]] = CreatePixmap(side, m_world.colors);
   }
   {
      const std::lock_guard lock(m_mutex);
      for (auto& [face, image] : loaded)
         m_pending[face] = std::move(image);
   }
   m_loads.fetch_add(1);
   // Set after the images are in m_pending; the other way round, the GL thread could take the mark
   // and find no sides.
   m_upload.store(true);
   return true;
}

// Uploads the cube's geometry along with the sides, since after a new context the buffers are
// empty too. Without the mark it costs one atomic exchange.
void FullSphereRenderer::UpdateInternal()
{
   if (!m_upload.exchange(false))
      return;
   QOpenGLFunctions* gl = Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
   gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(VertexTextureCube)),
                    m_vertices.data(), GL_STATIC_DRAW);
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
   gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(unsigned short)),
                    m_indices.data(), GL_STATIC_DRAW);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
   m_indexCount = static_cast<int>(m_indices.size());
   std::map<unsigned, gui::Pixmap16> pending;
   {
      const std::lock_guard lock(m_mutex);
      // Swapping empties m_pending under the lock and leaves the slow texture uploads outside it.
      pending.swap(m_pending);
   }
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_CUBE_MAP, m_texture);
   for (const auto& [face, image] : pending) {
      gl->glTexImage2D(face, 0, GL_RGB, image.GetWidth(), image.GetHeight(), 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                       image.GetPixels().data());
   }
   gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void FullSphereRenderer::Render(const QMatrix4x4& matrix)
{
   if (!m_program)
      return;
   UpdateInternal();
   // Stays 0 after Initialize until the first upload, so nothing is drawn from empty buffers.
   if (m_indexCount == 0)
      return;
   QOpenGLFunctions* gl = Gl();
   m_program->bind();
   m_program->SetMatrix(matrix);
   m_program->EnableArrays(true);
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
   const auto stride = static_cast<GLsizei>(sizeof(VertexTextureCube));
   gl->glVertexAttribPointer(static_cast<GLuint>(m_program->m_vPos), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
   gl->glVertexAttribPointer(static_cast<GLuint>(m_program->m_vTex), 3, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(3 * sizeof(float)));
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_CUBE_MAP, m_texture);
   // The sampler takes the number of the texture unit, here 0 for GL_TEXTURE0, not the texture's
   // name. The program has to be bound for it.
   m_program->setUniformValue(m_program->m_samTex, 0);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
   gl->glDrawElements(GL_TRIANGLE_STRIP, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   gl->glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
   m_program->EnableArrays(false);
   m_program->release();
}

} // namespace opengl
