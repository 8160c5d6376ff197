#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

namespace cantest {

// A fresh folder below the build tree (never the machine's /tmp), removed
// with its contents at the end of the test.
class TestFolder
{
public:
   explicit TestFolder(const std::string& name)
   {
      static int s_count = 0;
      path_ = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp"
            / (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
      std::filesystem::remove_all(path_);
      std::filesystem::create_directories(path_);
   }
   ~TestFolder()
   {
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
   }
   TestFolder(const TestFolder&) = delete;
   TestFolder& operator=(const TestFolder&) = delete;

   std::string Path() const { return path_.string(); }

private:
   std::filesystem::path path_;
};

} // namespace cantest
