#pragma once

// The one scratch-folder helper of the tests: folders of the test's own
// below the build tree (<build>/test-tmp), so file tests never touch the
// machine's folders and two test processes never share one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace scratch {

// A fresh folder named after `topic`, this process and a running count,
// removed with its contents when the object goes.
class Folder
{
public:
   explicit Folder(const std::string& topic)
   {
      static int s_count = 0;
      m_path = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp"
             / (topic + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
      std::filesystem::remove_all(m_path);
      std::filesystem::create_directories(m_path);
   }
   ~Folder()
   {
      std::error_code ec;
      std::filesystem::remove_all(m_path, ec);
   }
   Folder(const Folder&) = delete;
   Folder& operator=(const Folder&) = delete;

   const std::filesystem::path& Get() const noexcept { return m_path; }
   std::string Path() const { return m_path.string(); }

private:
   std::filesystem::path m_path;
};

// The folder of the running test (<build>/test-tmp/file/<suite>.<test>),
// emptied at the start; it stays after the test for a look at what it left.

inline std::filesystem::path MakeDir()
{
   const auto* info = testing::UnitTest::GetInstance()->current_test_info();
   std::string name = std::string(info->test_suite_name()) + "." + info->name();
   for (char& c : name) {
      if (c == '/') {
         c = '_';
      }
   }
   const auto dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / "file" / name;
   std::filesystem::remove_all(dir);
   std::filesystem::create_directories(dir);
   return dir;
}

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p)
{
   std::ifstream in(p, std::ios::binary);
   return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes)
{
   std::ofstream out(p, std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace scratch
