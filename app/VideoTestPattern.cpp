/*
 * Paints a still picture of colour bars and serves it as an OpenGL texture. InitGL builds the
 * picture once on the CPU through MakeFrame and uploads it; from then on Render just binds the
 * texture and leaves the drawing to its caller. InitGL, Render and the destructor use whichever
 * context is current, so the texture's own context, or one sharing with it, has to be current for
 * them.
 */
#include "app/VideoTestPattern.h"

#include "foundation/log/Log.h"

#include <QColor>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include <array>

namespace core {

VideoTestPattern::VideoTestPattern(QSize size) : m_size(size) {}

VideoTestPattern::~VideoTestPattern()
{
   // The texture goes with its context; only while that is current.
   QOpenGLContext* context = QOpenGLContext::currentContext();
   if (m_texture != 0 && context != nullptr) {
      GLuint t = m_texture;
      context->functions()->glDeleteTextures(1, &t);
   }
}

QColor VideoTestPattern::GetBarColour(int bar)
{
   static const std::array<QColor, 8> Bars = {QColor(255, 255, 255), QColor(255, 255, 0), QColor(0, 255, 255),
                                              QColor(0, 255, 0),     QColor(255, 0, 255), QColor(255, 0, 0),
                                              QColor(0, 0, 255),     QColor(0, 0, 0)};
   // The remainder wraps a number past the table: bar 8 is white again, like bar 0.
   return Bars[static_cast<std::size_t>(bar) % Bars.size()];
}

QImage VideoTestPattern::MakeFrame(QSize size)
{
   QImage frame(size, QImage::Format_RGBA8888);
   frame.fill(Qt::black);
   QPainter p(&frame);
   const int half = size.height() / 2;
   for (int bar = 0; bar < 8; ++bar) {
      // Both edges come from the full width, so rounding leaves no gap: at width 100 bar 0 covers
      // 0 to 11, bar 1 starts at 12 and the last bar ends at 100.
      const int x0 = size.width() * bar / 8;
      const int x1 = size.width() * (bar + 1) / 8;
      p.fillRect(QRect(x0, 0, x1 - x0, half), GetBarColour(bar));
   }
   p.end();
   return frame;
}

bool VideoTestPattern::InitGL()
{
   QOpenGLContext* context = QOpenGLContext::currentContext();
   if (context == nullptr) {
      return false;
   }
   if (m_texture != 0) {
      return true;
   }
   TARVO_LOG(app, "No video device detected: showing the test picture.");
   QOpenGLFunctions* gl = context->functions();
   const QImage frame = MakeFrame(m_size);
   GLuint texture = 0;
   gl->glGenTextures(1, &texture);
   m_texture = texture;
   gl->glBindTexture(GL_TEXTURE_2D, texture);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   // QImage starts its rows on 4-byte boundaries; the context may hold another alignment from
   // earlier uploads.
   gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
   gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width(), frame.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    frame.constBits());
   return true;
}

void VideoTestPattern::Render()
{
   QOpenGLContext* context = QOpenGLContext::currentContext();
   if (context != nullptr && m_texture != 0) {
      context->functions()->glBindTexture(GL_TEXTURE_2D, m_texture);
   }
}

} // namespace core
