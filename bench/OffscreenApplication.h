#pragma once

#include <QApplication>

#include <string>

namespace bench {

// The application of the benchmarks that run widgets without showing them:
// the offscreen platform unless one is set.
inline void EnsureOffscreenApplication(const char* programName)
{
   if (QApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
         qputenv("QT_QPA_PLATFORM", "offscreen");
      }
      static int argc = 1;
      static std::string name;
      name = programName;
      static char* argv[] = {name.data(), nullptr};
      new QApplication(argc, argv);
   }
}

} // namespace bench
