#pragma once

#include "foundation/log/Log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace common::container {

// The file's contents from byte `offset` on as values of T; a trailing
// partial value is ignored. Empty when the file is missing, unreadable or
// not longer than the offset.
template <class T>
std::vector<T> FileToVector(const std::filesystem::path& file, unsigned offset)
{
   std::error_code ec;
   if (!std::filesystem::exists(file, ec)) {
      TARVO_WARN(services, "File '{}' does not exist.", file.string());
      return {};
   }
   const std::uintmax_t size = std::filesystem::file_size(file, ec);
   if (ec || size <= offset) {
      return {};
   }
   std::FILE* f = std::fopen(file.c_str(), "rb");
   if (f == nullptr) {
      TARVO_WARN(services, "File open failed for: '{}'.", file.string());
      return {};
   }
   std::vector<T> values(static_cast<std::size_t>((size - offset) / sizeof(T)));
   const bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0
                && std::fread(values.data(), sizeof(T), values.size(), f) == values.size();
   std::fclose(f);
   if (!ok) {
      TARVO_WARN(services, "File read failed for: '{}'.", file.string());
      return {};
   }
   return values;
}

} // namespace common::container
