#pragma once

// A real GL context for renderer tests: the offscreen context drawing into
// a framebuffer object of the given size, cleared, that the test reads back.

#include "gl/tests/support/OffscreenContext.h"

#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <memory>

namespace gltest {

class GlContext
{
public:
   GlContext(int width, int height) : m_offscreen("gltest")
   {
      if (m_offscreen.IsValid()) {
         m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height);
         m_fbo->bind();
         QOpenGLFunctions* gl = m_offscreen.Gl();
         gl->glViewport(0, 0, width, height);
         gl->glClearColor(0, 0, 0, 0);
         gl->glClear(GL_COLOR_BUFFER_BIT);
      }
   }
   // The framebuffer goes while the context is still current.
   ~GlContext() { m_fbo.reset(); }

   bool IsValid() const noexcept { return m_offscreen.IsValid(); }
   QImage Read() const { return m_fbo->toImage(); }
   QOpenGLFunctions* Gl() { return m_offscreen.Gl(); }

private:
   OffscreenContext m_offscreen;
   std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
};

} // namespace gltest
