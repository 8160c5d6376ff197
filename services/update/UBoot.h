#pragma once

#include <cstdint>
#include <map>
#include <string>

struct uboot_ctx;

namespace zodarez {

// The boot loader's environment through libubootenv, as fw_printenv and
// fw_setenv see it. Every variable is read once at construction; each write
// opens the environment, sets, stores and closes it again, so it is on the
// flash (or the file standing in for it) when the call returns. GUI thread
// only (and the entry point before it).
class UBoot
{
public:
   // config: the fw_env.config that says where the environment lies.
   explicit UBoot(const std::string& config);
   ~UBoot();
   UBoot(const UBoot&) = delete;
   UBoot& operator=(const UBoot&) = delete;

   bool IsAvailable() const noexcept { return m_ctx != nullptr; }

   // The cached value, or the fallback without environment or variable.
   std::string GetEnv(const char* name, const char* fallback) const;
   // "sn" as a number; 111 when absent or not a number.
   std::uint32_t GetSerial() const;
   // Writes "sn" in decimal; true when it was stored.
   bool SetSerial(std::uint32_t serial);

   // Off the board: a fw_env.config at `config` describing a file-backed
   // environment of `size` bytes at `environment`, made empty and valid when
   // missing. False when either file cannot be written.
   static bool CreateFileEnvironment(const std::string& config, const std::string& environment,
                                     std::uint32_t size = 0x4000);

private:
   bool Open();
   void Close() const;
   bool Commit() const;
   void SetEnv(const char* name, const char* value);

   uboot_ctx* m_ctx = nullptr;
   std::map<std::string, std::string> m_cache;
};

} // namespace zodarez
