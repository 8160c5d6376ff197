#pragma once

#include "gl/ShaderProgram.h"

#include <QApplication>
#include <QByteArray>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace paneltest {

// The application for tests of real windows: the X11 platform (the GL
// window needs it), a data root of this process's own (tests run side by
// side) with the USB stick's folder, and the build's shaders. Without an X
// server nothing is made and the tests skip. A program runs its tests in one
// process when run whole: an application another of its tests made first
// is kept (every test of a program that holds widgets makes a
// QApplication), and the rest is set up all the same, once.
inline void StartWindowApp(const char* name)
{
   if (qEnvironmentVariableIsEmpty("DISPLAY")) {
      return;
   }
   static bool started = false;
   if (started) {
      return;
   }
   started = true;
   namespace fs = std::filesystem;
   const fs::path root = fs::path(TARVO_BINARY_DIR) / "test-tmp"
                       / (std::string(name) + "-" + std::to_string(::getpid()));
   fs::remove_all(root);
   fs::create_directories(root / "tmp/sda1");
   ::setenv("TARVO_ROOT", root.c_str(), 1);
   if (QApplication::instance() == nullptr) {
      qputenv("QT_QPA_PLATFORM", "xcb");
      static int argc = 1;
      static std::string program;
      program = name;
      static char* argv[] = {program.data(), nullptr};
      new QApplication(argc, argv);
   }
   opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/"));
}

} // namespace paneltest
