#include "services/update/ModelData.h"

#include "foundation/system/RootedPath.h"
#include "services/update/UBoot.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace update {

namespace {

std::string ReadText(const std::string& path)
{
   std::ifstream in(common::RootedPath(path));
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T>
bool ParseNumber(std::string_view text, T& out, T max)
{
   unsigned long value = 0;
   const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
   if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value > max) {
      return false;
   }
   out = static_cast<T>(value);
   return true;
}

} // namespace

ModelData::ModelData()
{
   Parse(ReadText("/proc/cmdline"), ReadText("/proc/cpuinfo"));
   const std::string config = common::RootedPath("/etc/fw_env.config");
   std::ifstream probe(config);
   if (probe) {
      m_uboot = std::make_unique<zodarez::UBoot>(config);
      if (m_uboot->IsAvailable() && m_uboot->GetEnv("sn", "").size() > 0) {
         m_serial = m_uboot->GetSerial();
      }
   }
}

ModelData::~ModelData() = default;
ModelData::ModelData(ModelData&&) noexcept = default;
ModelData& ModelData::operator=(ModelData&&) noexcept = default;

bool ModelData::SetSerial(std::uint32_t serial)
{
   m_serial = serial;
   return m_uboot != nullptr && m_uboot->SetSerial(serial);
}

void ModelData::Parse(const std::string& commandLine, const std::string& cpuInfo)
{
   std::istringstream words(commandLine);
   std::string word;
   while (words >> word) {
      const auto eq = word.find('=');
      if (eq == std::string::npos) {
         continue;
      }
      const std::string_view name(word.data(), eq);
      const std::string_view value(word.data() + eq + 1, word.size() - eq - 1);
      std::uint8_t byte = 0;
      if (name == "sn") {
         ParseNumber<std::uint32_t>(value, m_serial, 0xFFFFFFFFu);
      } else if (name == "model") {
         if (ParseNumber<std::uint8_t>(value, byte, 5) && byte >= 1) {
            m_model = byte;
         }
      } else if (name == "orientation") {
         if (ParseNumber<std::uint8_t>(value, byte, 1)) {
            m_orientation = byte;
         }
      } else if (name == "slave") {
         m_slave = value == "true";
      } else if (name == "hwver") {
         // "major.minor", each fitting a nibble.
         const auto dot = value.find('.');
         std::uint8_t major = 0;
         std::uint8_t minor = 0;
         if (dot != std::string_view::npos && ParseNumber<std::uint8_t>(value.substr(0, dot), major, 15)
             && ParseNumber<std::uint8_t>(value.substr(dot + 1), minor, 15)) {
            m_hardwareVersion = static_cast<std::uint8_t>(major << 4 | minor);
         }
      }
   }
   m_cpu = cpuInfo.find("sun7i") != std::string::npos ? CPU::A20 : CPU::PC;
}

} // namespace update
