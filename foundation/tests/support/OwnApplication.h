#pragma once

// A Qt application for one test while the program has none: its queued
// calls and posted events need one. Run whole, a test program is one
// process, and the application another test made first serves: a second
// would replace it, and leave the program none once it ended.

#include <QCoreApplication>

#include <optional>

namespace testsupport {

class OwnApplication
{
public:
   OwnApplication()
   {
      if (QCoreApplication::instance() == nullptr) {
         m_app.emplace(m_argc, m_argv);
      }
   }
   OwnApplication(const OwnApplication&) = delete;
   OwnApplication& operator=(const OwnApplication&) = delete;

private:
   int m_argc = 1; // the application keeps a reference
   char m_name[8] = "test";
   char* m_argv[2] = {m_name, nullptr};
   std::optional<QCoreApplication> m_app;
};

} // namespace testsupport
