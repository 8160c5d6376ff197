#pragma once

#include "gl/ShaderProgram.h"
#include "panel/Commons.h"

#include <QApplication>
#include <QSize>

#include <string>

namespace bench {

// The application of the benchmarks that draw panels: the X11 platform (the
// GL window needs it), the screen size and the build's shaders. False
// without an X server.
inline bool EnsureWindowApplication(const char* programName, QSize screen)
{
   if (QApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("DISPLAY")) {
         return false;
      }
      qputenv("QT_QPA_PLATFORM", "xcb");
      static int argc = 1;
      static std::string name;
      name = programName;
      static char* argv[] = {name.data(), nullptr};
      new QApplication(argc, argv);
      panel::Commons::SetScreenSize(screen);
      opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/"));
   }
   return true;
}

} // namespace bench
