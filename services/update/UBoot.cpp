#include "services/update/UBoot.h"

#include "foundation/log/Log.h"

#include <libuboot.h>
#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zodarez {

namespace {
constexpr std::uint32_t DefaultSerial = 111;
}

UBoot::UBoot(const std::string& config)
{
   uboot_ctx* ctx = nullptr;
   if (libuboot_initialize(&ctx, nullptr) < 0) {
      TARVO_WARN(services, "Cannot initialize environment.");
      return;
   }
   if (libuboot_read_config(ctx, config.c_str()) < 0) {
      TARVO_WARN(services, "Cannot read config from MMC.");
      libuboot_exit(ctx);
      return;
   }
   if (libuboot_open(ctx) < 0) {
      TARVO_WARN(services, "Cannot read env.");
      libuboot_exit(ctx);
      return;
   }
   m_ctx = ctx;
   for (void* entry = libuboot_iterator(m_ctx, nullptr); entry != nullptr; entry = libuboot_iterator(m_ctx, entry)) {
      const char* name = libuboot_getname(entry);
      const char* value = libuboot_getvalue(entry);
      if (name != nullptr) {
         m_cache[name] = value != nullptr ? value : "";
      }
   }
   Close();
}

UBoot::~UBoot()
{
   if (m_ctx != nullptr) {
      libuboot_exit(m_ctx);
   }
}

std::string UBoot::GetEnv(const char* name, const char* fallback) const
{
   const auto it = m_cache.find(name);
   return m_ctx != nullptr && it != m_cache.end() ? it->second : std::string(fallback);
}

std::uint32_t UBoot::GetSerial() const
{
   const std::string text = GetEnv("sn", "111");
   std::uint32_t serial = 0;
   const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), serial);
   // Not a number: the board's default rather than a guess.
   return ec == std::errc() && end != text.data() ? serial : DefaultSerial;
}

bool UBoot::SetSerial(std::uint32_t serial)
{
   if (!Open()) {
      return false;
   }
   SetEnv("sn", std::to_string(serial).c_str());
   const bool stored = Commit();
   Close();
   if (!stored) {
      TARVO_WARN(services, "Boot environment: serial number {} not stored.", serial);
   }
   return stored;
}

bool UBoot::Open()
{
   if (m_ctx == nullptr) {
      return false;
   }
   const int r = libuboot_open(m_ctx);
   if (r < 0) {
      TARVO_WARN(services, "Open failed with code {}.", r);
      return false;
   }
   return true;
}

void UBoot::Close() const
{
   libuboot_close(m_ctx);
}

bool UBoot::Commit() const
{
   return m_ctx != nullptr && libuboot_env_store(m_ctx) == 0;
}

void UBoot::SetEnv(const char* name, const char* value)
{
   if (m_ctx == nullptr) {
      return;
   }
   libuboot_set_env(m_ctx, name, value);
   m_cache[name] = value;
}

bool UBoot::CreateFileEnvironment(const std::string& config, const std::string& environment, std::uint32_t size)
{
   std::error_code ec;
   std::filesystem::create_directories(std::filesystem::path(config).parent_path(), ec);
   std::filesystem::create_directories(std::filesystem::path(environment).parent_path(), ec);
   if (!std::filesystem::exists(environment)) {
      // An empty environment: the CRC-32 of the zero bytes, then the bytes.
      std::vector<std::uint8_t> data(size - 4, 0);
      const auto crc = static_cast<std::uint32_t>(::crc32_z(0, data.data(), data.size()));
      std::ofstream out(environment, std::ios::binary);
      const std::uint8_t head[4] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                                    static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
      out.write(reinterpret_cast<const char*>(head), 4);
      out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
      if (!out) {
         return false;
      }
   }
   if (!std::filesystem::exists(config)) {
      std::ofstream out(config);
      char line[64];
      std::snprintf(line, sizeof line, " 0x0 0x%x\n", static_cast<unsigned>(size));
      out << environment << line;
      if (!out) {
         return false;
      }
   }
   return true;
}

} // namespace zodarez
