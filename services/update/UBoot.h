#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

struct uboot_ctx;

namespace zodarez {

// The boot loader's environment through libubootenv, as fw_printenv and
// fw_setenv see it. Every variable is read once at construction; each write
// opens the environment, sets, stores and closes it again, so it is on the
// flash (or the file standing in for it) when the call returns. A write that
// is not stored says so and leaves the cache as the flash holds it. GUI
// thread only (and the entry point before it).
class UBoot
{
public:
   using Variables = std::map<std::string, std::string>;
   // The boot-source byte the processor's boot ROM records; empty when it
   // cannot be read (taken as booted from MMC).
   using BootSourceReader = std::function<std::optional<std::uint8_t>()>;

   // The revert script the boot loader runs to go back to the other image.
   static constexpr const char* RevertScript =
      "setenv boot-state normal; setenv boot-debug reverted; setexpr boot-active ${boot-active} ^ 1; saveenv";

   // The board's environment: the rooted /etc/fw_env.config, or
   // /etc/fw_env.config.spi when the board booted from SPI flash.
   UBoot();
   // The environment that `config` (an fw_env.config) describes.
   explicit UBoot(const std::string& config);
   // An environment held in memory only: reads as given, stores nothing.
   explicit UBoot(Variables variables);
   ~UBoot();
   UBoot(const UBoot&) = delete;
   UBoot& operator=(const UBoot&) = delete;

   bool IsAvailable() const noexcept { return m_ctx != nullptr || m_memory; }
   bool IsSpi() const noexcept { return m_spi; }

   // The cached value, or the fallback without environment or variable.
   std::string GetEnv(const char* name, const char* fallback) const;
   bool IsSlave() const;
   // Any "boot-state" but "normal" (missing and empty included).
   bool IsUpdated() const;
   // major << 4 | minor of "hwver" ("2.10" is 0x2A); 0x38 when absent or bad.
   std::uint8_t GetHwVersion() const;
   // "sn"; 111 when absent or not a number.
   std::uint32_t GetSerial() const;
   // "orientation" in degrees; 0 when absent or not a number.
   int GetOrientation() const;
   // "(boot-state) - boot-debug".
   std::string GetBootState() const;

   // The writes: true when stored.
   bool SetSlave(bool slave);
   bool SetSerial(std::uint32_t serial);
   bool SetOrientation(int degrees);
   // "boot-file" = "skip", or empty to look for an update at the next boot.
   bool SkipUpdate(bool skip);
   // Confirms a freshly installed image; true when there was nothing to
   // confirm or the confirmation was stored.
   bool ConfirmUpdate();

   // Off the board the boot source comes from here (the board maps /dev/mem).
   static void SetBootSourceReader(BootSourceReader reader);

   // Off the board: a fw_env.config at `config` describing a file-backed
   // environment of `size` bytes at `environment`, made empty and valid when
   // missing. False when either file cannot be written.
   static bool CreateFileEnvironment(const std::string& config, const std::string& environment,
                                     std::uint32_t size = 0x4000);

private:
   void Load(const std::string& config);
   bool Open();
   void Close() const;
   bool Commit() const;
   void SetEnv(const char* name, const char* value);
   bool Write(std::initializer_list<std::pair<const char*, std::string>> values);
   static bool GetBootDevice();
   // One line per bad variable, however often it is read.
   void WarnBad(const char* name, const std::string& value, const char* taken) const;

   uboot_ctx* m_ctx = nullptr;
   bool m_memory = false;
   bool m_spi = false;
   Variables m_cache;
   mutable std::set<std::string> m_warned;
};

// A decimal number as the standard string-to-int conversion reads it
// (leading blanks, a sign, digits, anything after them ignored); empty when
// the text does not begin with one or it does not fit.
std::optional<int> ParseLeadingInt(const std::string& text, std::size_t* used = nullptr) noexcept;

} // namespace zodarez
