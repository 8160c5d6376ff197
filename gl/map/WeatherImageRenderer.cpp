/*
 * Decodes PNG bytes into an image and draws it as a texture over a grid that the constructor
 * builds once. Update stores the decoded image and raises m_newImage; a Render after Initialize
 * then uploads it, together with the grid when m_count is 0, and draws. m_mutex guards the image
 * and its time, while the flag, the index count and the alpha are atomics.
 */
#include "gl/map/WeatherImageRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/ShaderProgramWeather.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QOpenGLFunctions>

namespace opengl::weather {

map::BoundingRect WeatherImageRenderer::GetImageRect()
{
   return map::BoundingRect(0.54049689f, 1.2674625f, {map::TwoPi, 6.0280495f, 1.0460258f});
}

WeatherImageRenderer::WeatherImageRenderer()
{
   m_triangulator.Triangulate2(GetImageRect(), m_vertices, m_indices, 24);
}

WeatherImageRenderer::~WeatherImageRenderer() = default;

void WeatherImageRenderer::Initialize()
{
   m_mesh.Create(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR);
   // A new context has neither mesh nor image: both go up again.
   m_count = 0;
   std::lock_guard lock(m_mutex);
   if (!m_image.isNull()) {
      m_newImage = true;
   }
}

bool WeatherImageRenderer::Update(const unsigned char* data, unsigned int size, common::DateTime time)
{
   if (data == nullptr || size == 0) {
      return false;
   }
   // fromRawData does not copy, so data must stay valid until reader.read() below is done.
   QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
   QBuffer buffer(&bytes);
   buffer.open(QIODevice::ReadOnly);
   QImageReader reader(&buffer, "PNG");
   const QSize full = reader.size();
   if (full.isValid() && (full.width() > MaxImageSide || full.height() > MaxImageSide)) {
      // A very flat image can scale to a side of 0: 4096 x 1 becomes 2048 x 0, which expandedTo
      // raises to 2048 x 1.
      const QSize capped = full.scaled(MaxImageSide, MaxImageSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
      TARVO_LOG(gl, "Weather image {}x{} is beyond the texture limit; shown at {}x{}.", full.width(), full.height(),
                capped.width(), capped.height());
      reader.setScaledSize(capped);
   }
   const QImage decoded = reader.read();
   // Bytes that do not decode are ignored: the last image stays.
   if (decoded.isNull() || decoded.width() > MaxImageSide || decoded.height() > MaxImageSide) {
      return false;
   }
   // Flipped top to bottom because v runs from south to north. Decoding and conversion finish
   // before the lock is taken, so Render waits only for the move.
   QImage image = decoded.mirrored(false, true).convertToFormat(QImage::Format_RGBA8888);
   std::lock_guard lock(m_mutex);
   m_image = std::move(image);
   m_time = time;
   m_newImage = true;
   return true;
}

std::pair<bool, std::uint32_t> WeatherImageRenderer::GetDaySeconds() const
{
   std::lock_guard lock(m_mutex);
   // Adding 0.5 before the cast rounds: 1,499 ms gives 1 and 1,500 ms gives 2.
   return {!m_image.isNull(), static_cast<std::uint32_t>(static_cast<double>(m_time.ms) / 1000.0 + 0.5)};
}

QSize WeatherImageRenderer::GetImageSize() const
{
   std::lock_guard lock(m_mutex);
   return m_image.size();
}

void WeatherImageRenderer::Render(ShaderProgramWeather* program, const QMatrix4x4& matrix)
{
   if (program == nullptr || !m_mesh.IsCreated()) {
      return;
   }
   QOpenGLFunctions* gl = Gl();
   if (m_newImage.load()) {
      std::lock_guard lock(m_mutex);
      if (m_count.load() == 0) {
         m_mesh.Upload(m_vertices, m_indices);
         m_count = static_cast<int>(m_indices.size());
      }
      m_mesh.BindTexture();
      gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_image.width(), m_image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       m_image.constBits());
      // Cleared while the lock is still held: an Update that arrives during the upload sets the
      // flag afterwards, so its image is not lost.
      m_newImage = false;
   }
   const int count = m_count.load();
   if (count <= 0) {
      return;
   }
   program->bind();
   program->SetAlpha(m_alpha.load());
   const MeshBuffers::Inputs inputs{program->m_vPos, program->m_vTex, 2, sizeof(VertexTexture), program->m_samplerTex};
   m_mesh.Draw(*program, inputs, matrix, count);
   program->release();
}

} // namespace opengl::weather
