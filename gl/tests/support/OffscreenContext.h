#pragma once

// A GL context made current on an offscreen surface of the X server that
// scripts/test starts (the xcb platform), with the shader folder of the
// build set. The GL tests and the GL benchmarks draw through it.

#include "gl/ShaderProgram.h"

#include <QGuiApplication>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <string>

namespace gltest {

class OffscreenContext
{
public:
   // The program name is the application's when this makes the first one.
   explicit OffscreenContext(const char* programName) : m_app(EnsureApplication(programName))
   {
      m_surface.create();
      m_context.create();
      m_ok = m_context.isValid() && m_context.makeCurrent(&m_surface);
      opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/"));
   }
   ~OffscreenContext() { m_context.doneCurrent(); }
   OffscreenContext(const OffscreenContext&) = delete;
   OffscreenContext& operator=(const OffscreenContext&) = delete;

   bool IsValid() const noexcept { return m_ok; }
   QOpenGLFunctions* Gl() { return m_context.functions(); }

private:
   // One application for the whole program, made before any surface: a
   // QApplication in a program that links the widgets (as QtTest's own main
   // chooses), whose widget tests would find none when run after this.
   static bool EnsureApplication(const char* programName)
   {
      if (QGuiApplication::instance() == nullptr) {
         qputenv("QT_QPA_PLATFORM", "xcb");
         static int argc = 1;
         static std::string name = programName;
         static char* argv[] = {name.data(), nullptr};
#ifdef QT_WIDGETS_LIB
         new QApplication(argc, argv);
#else
         new QGuiApplication(argc, argv);
#endif
      }
      return true;
   }

   bool m_app;
   QOffscreenSurface m_surface;
   QOpenGLContext m_context;
   bool m_ok = false;
};

} // namespace gltest
