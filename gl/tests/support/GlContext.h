#pragma once

// A real GL context for renderer tests: the xcb platform on the X server
// that scripts/test starts, drawing into a framebuffer object.

#include "gl/ShaderProgram.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace gltest {

class GlContext
{
public:
   GlContext(int width, int height) : m_app(EnsureApplication())
   {
      m_surface.create();
      m_context.create();
      m_ok = m_context.isValid() && m_context.makeCurrent(&m_surface);
      if (m_ok) {
         m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height);
         m_fbo->bind();
         QOpenGLFunctions* gl = m_context.functions();
         gl->glViewport(0, 0, width, height);
         gl->glClearColor(0, 0, 0, 0);
         gl->glClear(GL_COLOR_BUFFER_BIT);
      }
      opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/"));
   }
   ~GlContext()
   {
      m_fbo.reset();
      m_context.doneCurrent();
   }

   bool IsValid() const noexcept { return m_ok; }
   QImage Read() const { return m_fbo->toImage(); }
   QOpenGLFunctions* Gl() { return m_context.functions(); }

private:
   // One application for the whole test program, made before any surface.
   static bool EnsureApplication()
   {
      if (QGuiApplication::instance() == nullptr) {
         qputenv("QT_QPA_PLATFORM", "xcb");
         static int argc = 1;
         static char name[] = "gltest";
         static char* argv[] = {name, nullptr};
         new QGuiApplication(argc, argv);
      }
      return true;
   }

   bool m_app;
   QOffscreenSurface m_surface;
   QOpenGLContext m_context;
   std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
   bool m_ok = false;
};

} // namespace gltest
