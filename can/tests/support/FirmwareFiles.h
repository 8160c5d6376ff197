#pragma once

// Firmware files for the tests: hash-checked images and ESP32 application
// images built the way the units' build tools lay them out.

#include "can/firmware/SuperFastHash.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace cantest {

inline void PutWord(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t w)
{
   for (int i = 0; i < 4; ++i) {
      v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (8 * i));
   }
}

// A hash-checked image whose part sent to the unit (from 0x4000) is
// imageBytes long (at least 0xA4, to hold the identity words).
inline std::vector<std::uint8_t> MakeHashImage(std::uint32_t imageBytes, std::uint32_t software, std::uint32_t hardware,
                                               std::uint32_t build, std::uint32_t seed = 7)
{
   std::vector<std::uint8_t> f(firmware::sfh::ImageOffset + imageBytes);
   std::uint32_t x = seed;
   for (std::size_t i = firmware::sfh::ImageOffset; i < f.size(); ++i) {
      x = x * 1103515245u + 12345u;
      f[i] = static_cast<std::uint8_t>(x >> 16);
   }
   PutWord(f, firmware::sfh::InfoOffset, software);
   PutWord(f, firmware::sfh::InfoOffset + 4, hardware);
   PutWord(f, firmware::sfh::InfoOffset + 8, build);
   PutWord(f, firmware::sfh::HashOffset + 4, firmware::sfh::CheckWordsEnd);
   PutWord(f, firmware::sfh::HashOffset + 8, static_cast<std::uint32_t>(f.size()));
   const std::uint32_t hash = firmware::sfh::Hash(
      std::span<const std::uint8_t>(f.data() + firmware::sfh::CheckWordsEnd, f.size() - firmware::sfh::CheckWordsEnd));
   PutWord(f, firmware::sfh::HashOffset, hash);
   return f;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace cantest
