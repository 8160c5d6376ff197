/*
 * Picks a boot environment description, copies its variables into a map and answers the getters
 * from that map with parsed, defaulted values. The board's constructor asks for the boot source
 * first, because that decides which description is loaded. If loading fails at some step, no
 * library context is kept: the getters then give their fallbacks and the setters return false. The
 * setters go through Write, which changes the library's copy and the map together and puts the map
 * back when the store fails. The boot source reader is shared by the whole process behind a mutex.
 */
#include "services/update/UBoot.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <libuboot.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace zodarez {

namespace {

constexpr std::uint32_t DefaultSerial = 111;
// The packed form of 3.8: 3 << 4 | 8. It must agree with the "3.8" fallback text in GetHwVersion.
constexpr std::uint8_t DefaultHwVersion = 0x38;
constexpr std::uint8_t BootFromSpi = 3;

// Guards g_reader. GetBootDevice calls the reader with this mutex held, so a reader must not call
// SetBootSourceReader itself.
std::mutex g_readerMutex;
UBoot::BootSourceReader g_reader;

// The A20's boot-media field at offset 0x28 of physical page 0.
std::optional<std::uint8_t> ReadBootSourceFromMemory()
{
   const int fd = ::open("/dev/mem", O_RDONLY | O_SYNC | O_CLOEXEC);
   if (fd < 0) {
      TARVO_WARN(services, "Can't open mem.");
      return std::nullopt;
   }
   const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
   void* map = ::mmap(nullptr, page, PROT_READ, MAP_PRIVATE, fd, 0);
   if (map == MAP_FAILED) {
      TARVO_WARN(services, "Can't map memory.");
      ::close(fd);
      return std::nullopt;
   }
   // Volatile makes this a real load from the mapped page. The byte is copied out before the page
   // is unmapped.
   const std::uint8_t source = static_cast<const volatile std::uint8_t*>(map)[0x28];
   ::munmap(map, page);
   ::close(fd);
   return source;
}

} // namespace

// Works through strtol, so "12abc" gives 12 and sets used to 2. On failure used is left untouched.
std::optional<int> ParseLeadingInt(const std::string& text, std::size_t* used) noexcept
{
   const char* begin = text.c_str();
   char* end = nullptr;
   // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
   // otherwise reject a good number.
   errno = 0;
   const long value = std::strtol(begin, &end, 10);
   // end == begin means no digits were found. The INT_MIN and INT_MAX tests matter where long is
   // wider than int; there ERANGE alone would let 3000000000 through.
   if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
      return std::nullopt;
   }
   if (used != nullptr) {
      *used = static_cast<std::size_t>(end - begin);
   }
   return static_cast<int>(value);
}

UBoot::UBoot()
{
   // Must be set before Load, which words its warning by it.
   m_spi = GetBootDevice();
   const char* config = m_spi ? "/etc/fw_env.config.spi" : "/etc/fw_env.config";
   Load(common::RootedPath(config));
}

UBoot::UBoot(const std::string& config)
{
   Load(config);
}

// m_ctx stays null here, so m_memory is what makes IsAvailable true. Writes fail in Open and leave
// the given variables as they are.
UBoot::UBoot(Variables variables) : m_memory(true), m_cache(std::move(variables)) {}

void UBoot::Load(const std::string& config)
{
   uboot_ctx* ctx = nullptr;
   if (libuboot_initialize(&ctx, nullptr) < 0) {
      TARVO_WARN(services, "Cannot initialize environment.");
      return;
   }
   if (libuboot_read_config(ctx, config.c_str()) < 0) {
      TARVO_WARN(services, "{}", m_spi ? "Cannot read config from spi." : "Cannot read config from MMC.");
      libuboot_exit(ctx);
      return;
   }
   if (libuboot_open(ctx) < 0) {
      TARVO_WARN(services, "Cannot read env.");
      libuboot_exit(ctx);
      return;
   }
   // Handed to the member only after all three steps succeeded. The failure paths above free ctx
   // themselves, so the destructor must not see it.
   m_ctx = ctx;
   for (void* entry = libuboot_iterator(m_ctx, nullptr); entry != nullptr; entry = libuboot_iterator(m_ctx, entry)) {
      const char* name = libuboot_getname(entry);
      const char* value = libuboot_getvalue(entry);
      if (name != nullptr) {
         m_cache[name] = value != nullptr ? value : "";
      }
   }
   // Ends this reading but keeps the configured context, which Write opens again later.
   Close();
}

UBoot::~UBoot()
{
   if (m_ctx != nullptr) {
      libuboot_exit(m_ctx);
   }
}

// A variable that exists but is empty returns the empty text, not the fallback. The fallback must
// not be null, since a string is built from it.
std::string UBoot::GetEnv(const char* name, const char* fallback) const
{
   if (!IsAvailable()) {
      return fallback;
   }
   const auto it = m_cache.find(name);
   return it != m_cache.end() ? it->second : std::string(fallback);
}

bool UBoot::IsSlave() const
{
   return GetEnv("slave", "false") == "true";
}

bool UBoot::IsUpdated() const
{
   // Without an environment the fallback is empty too, so this is true and ConfirmUpdate goes on
   // to a Write that fails.
   return GetEnv("boot-state", "") != "normal";
}

std::uint8_t UBoot::GetHwVersion() const
{
   const std::string text = GetEnv("hwver", "3.8");
   // A text without a dot takes the default silently; one with a dot that does not parse is also
   // logged below.
   if (text.empty() || text.find('.') == std::string::npos) {
      return DefaultHwVersion;
   }
   std::size_t used = 0;
   const std::optional<int> major = ParseLeadingInt(text, &used);
   // Skips the one character after the major number. For "2.10" used is 1, so the minor is read
   // from "10"; for "3." nothing is left and the default is taken.
   const std::optional<int> minor = major && used + 1 < text.size() ? ParseLeadingInt(text.substr(used + 1))
                                                                    : std::nullopt;
   if (!major || !minor) {
      WarnBad("hwver", text, "3.8");
      return DefaultHwVersion;
   }
   // Only the low four bits of the minor are kept: "3.16" becomes 0x30.
   return static_cast<std::uint8_t>((*major << 4) | (*minor & 0x0F));
}

std::uint32_t UBoot::GetSerial() const
{
   const std::string text = GetEnv("sn", "111");
   const std::optional<int> serial = ParseLeadingInt(text);
   // A negative number parses, but the cast below would turn it into a huge serial.
   if (!serial || *serial < 0) {
      WarnBad("sn", text, "111");
      return DefaultSerial;
   }
   return static_cast<std::uint32_t>(*serial);
}

int UBoot::GetOrientation() const
{
   const std::string text = GetEnv("orientation", "0");
   const std::optional<int> degrees = ParseLeadingInt(text);
   if (!degrees) {
      WarnBad("orientation", text, "0");
      return 0;
   }
   // Returned as stored: neither the range nor a multiple of 90 is checked.
   return *degrees;
}

void UBoot::WarnBad(const char* name, const std::string& value, const char* taken) const
{
   // insert reports true only for a name not yet in the set. The value is not part of the key, so
   // a second, different bad value of the same variable is not logged.
   if (m_warned.insert(name).second) {
      TARVO_WARN(services, "Boot environment: {} '{}' is not valid, {} taken.", name, value, taken);
   }
}

std::string UBoot::GetBootState() const
{
   return "(" + GetEnv("boot-state", "invalid") + ") - " + GetEnv("boot-debug", "n/a");
}

bool UBoot::SetSlave(bool slave)
{
   return Write({{"slave", slave ? "true" : "false"}});
}

bool UBoot::SetSerial(std::uint32_t serial)
{
   return Write({{"sn", std::to_string(serial)}});
}

bool UBoot::SetOrientation(int degrees)
{
   return Write({{"orientation", std::to_string(degrees)}});
}

bool UBoot::SkipUpdate(bool skip)
{
   return Write({{"boot-file", skip ? "skip" : ""}});
}

bool UBoot::ConfirmUpdate()
{
   TARVO_WARN(services, "ConfirmUpdate");
   if (!IsUpdated()) {
      return true;
   }
   // One Write for the four variables, so they share a single store and the cache takes them over
   // together or not at all.
   return Write({{"boot-file", "skip"}, {"boot-state", "normal"}, {"boot-debug", "ok"}, {"boot-revert", RevertScript}});
}

// The list must not be empty, because the failure message names its first entry.
bool UBoot::Write(std::initializer_list<std::pair<const char*, std::string>> values)
{
   if (!Open()) {
      return false;
   }
   // Taken before the first SetEnv, which changes the cache ahead of the store.
   const Variables before = m_cache;
   for (const auto& [name, value] : values) {
      SetEnv(name, value.c_str());
   }
   const bool stored = Commit();
   Close();
   if (!stored) {
      // The flash keeps what it had, and so does the cache.
      m_cache = before;
      TARVO_WARN(services, "Boot environment: {} not stored.", values.begin()->first);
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
   if (m_ctx != nullptr) {
      libuboot_close(m_ctx);
   }
}

// Needs a preceding Open; a result of 0 from the library means stored.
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

// Has to be called before the default constructor runs, as the source is asked for there and not
// again later.
void UBoot::SetBootSourceReader(BootSourceReader reader)
{
   std::lock_guard lock(g_readerMutex);
   g_reader = std::move(reader);
}

// A set reader wins, even with an empty root. Otherwise physical memory is read only when the root
// is empty.
bool UBoot::GetBootDevice()
{
   std::optional<std::uint8_t> source;
   {
      std::lock_guard lock(g_readerMutex);
      if (g_reader) {
         source = g_reader();
      } else if (common::GetRoot().empty()) {
         source = ReadBootSourceFromMemory();
      } else {
         return false; // off the board without a reader: MMC, as a failed read
      }
   }
   if (!source) {
      return false;
   }
   // Every other value counts as MMC.
   if (*source == BootFromSpi) {
      TARVO_WARN(services, "Booted from SPI");
      return true;
   }
   TARVO_WARN(services, "Booted from MMC0");
   return false;
}

// Files that already exist are left as they are, even when their size differs from the one given.
// The size includes the four CRC bytes: 0x4000 leaves 16380 for variables.
bool UBoot::CreateFileEnvironment(const std::string& config, const std::string& environment, std::uint32_t size)
{
   std::error_code ec;
   // The error code is not looked at: if a folder is missing afterwards, opening the file in it
   // fails and gives false.
   std::filesystem::create_directories(std::filesystem::path(config).parent_path(), ec);
   std::filesystem::create_directories(std::filesystem::path(environment).parent_path(), ec);
   if (!std::filesystem::exists(environment)) {
      // An empty environment: the CRC-32 of the zero bytes, then the bytes.
      std::vector<std::uint8_t> data(size - 4, 0);
      const auto crc = static_cast<std::uint32_t>(::crc32_z(0, data.data(), data.size()));
      std::ofstream out(environment, std::ios::binary);
      // Low byte first whatever the host's byte order: 0x11223344 is written as 44 33 22 11.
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
      // Completes the line to file, offset and size, for example "<environment> 0x0 0x4000".
      std::snprintf(line, sizeof line, " 0x0 0x%x\n", static_cast<unsigned>(size));
      out << environment << line;
      if (!out) {
         return false;
      }
   }
   return true;
}

} // namespace zodarez
