#pragma once

// A folder of the test's own below the build tree, emptied at the start of
// each test, so file tests never touch the machine's folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace scratch {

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
