#include "gl/map/WeatherImageRenderer.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/ShaderProgramWeather.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QOpenGLContext>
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

WeatherImageRenderer::~WeatherImageRenderer()
{
   if (m_texture != 0 && QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = Gl();
      gl->glDeleteBuffers(2, m_buffers.data());
      gl->glDeleteTextures(1, &m_texture);
   }
}

void WeatherImageRenderer::Initialize()
{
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
   QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
   QBuffer buffer(&bytes);
   buffer.open(QIODevice::ReadOnly);
   QImageReader reader(&buffer, "PNG");
   const QSize full = reader.size();
   if (full.isValid() && (full.width() > MaxImageSide || full.height() > MaxImageSide)) {
      const QSize capped = full.scaled(MaxImageSide, MaxImageSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
      TARVO_LOG(gl, "Weather image {}x{} is beyond the texture limit; shown at {}x{}.", full.width(), full.height(),
                capped.width(), capped.height());
      reader.setScaledSize(capped);
   }
   const QImage decoded = reader.read();
   if (decoded.isNull() || decoded.width() > MaxImageSide || decoded.height() > MaxImageSide) {
      TARVO_LOG(gl, "Weather image not taken: {}", reader.errorString().toStdString());
      return false;
   }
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
   return {!m_image.isNull(), static_cast<std::uint32_t>(static_cast<double>(m_time.ms) / 1000.0 + 0.5)};
}

QSize WeatherImageRenderer::GetImageSize() const
{
   std::lock_guard lock(m_mutex);
   return m_image.size();
}

void WeatherImageRenderer::Render(ShaderProgramWeather* program, const QMatrix4x4& matrix)
{
   if (program == nullptr || m_texture == 0) {
      return;
   }
   QOpenGLFunctions* gl = Gl();
   if (m_newImage.load()) {
      std::lock_guard lock(m_mutex);
      if (m_count.load() == 0) {
         gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
         gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(VertexTexture)),
                          m_vertices.data(), GL_STATIC_DRAW);
         gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
         gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint16_t)),
                          m_indices.data(), GL_STATIC_DRAW);
         m_count = static_cast<int>(m_indices.size());
      }
      gl->glActiveTexture(GL_TEXTURE0);
      gl->glBindTexture(GL_TEXTURE_2D, m_texture);
      gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_image.width(), m_image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       m_image.constBits());
      m_newImage = false;
   }
   const int count = m_count.load();
   if (count <= 0) {
      return;
   }
   program->bind();
   program->SetMatrix(matrix);
   program->EnableArrays(true);
   program->SetAlpha(m_alpha.load());
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
   constexpr GLsizei Stride = sizeof(VertexTexture);
   if (program->m_vPos >= 0) {
      gl->glVertexAttribPointer(static_cast<GLuint>(program->m_vPos), 3, GL_FLOAT, GL_FALSE, Stride, nullptr);
   }
   if (program->m_vTex >= 0) {
      gl->glVertexAttribPointer(static_cast<GLuint>(program->m_vTex), 2, GL_FLOAT, GL_FALSE, Stride,
                                reinterpret_cast<const void*>(12));
   }
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   program->SetSampler(0);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
   gl->glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
   program->EnableArrays(false);
   program->release();
}

} // namespace opengl::weather
