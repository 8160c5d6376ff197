/*
 * Works out which display and processor board the program runs on by searching two kernel texts,
 * and passes questions about stored settings on to the boot environment object. The default
 * constructor parses at once; the one taking variables leaves the defaults until Parse is given
 * the texts. Parsing only overwrites what it recognises, so an unreadable file or unknown value
 * keeps the earlier setting. Setters report whether the boot environment took the value.
 */
#include "services/update/ModelData.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace update {

namespace {

constexpr std::size_t LineBuffer = 2048;

// Files under /proc report no useful size, so a buffer of limit bytes is filled and then cut to
// what arrived. A short read sets the stream's fail state, but gcount still holds the right
// number; text beyond the limit is dropped.
std::optional<std::string> ReadText(const std::string& path, std::size_t limit)
{
   std::ifstream in(common::RootedPath(path), std::ios::binary);
   if (!in) {
      TARVO_DEBUG(services, "Failed to open file {}.", path);
      return std::nullopt;
   }
   std::string text(limit, '\0');
   in.read(text.data(), static_cast<std::streamsize>(limit));
   text.resize(static_cast<std::size_t>(in.gcount()));
   return text;
}

// Returns the text's size when only blanks remain, an index substr still accepts. The cast matters
// because isspace is undefined for negative char values.
std::size_t SkipBlanks(std::string_view text, std::size_t i)
{
   while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
      ++i;
   }
   return i;
}

} // namespace

ModelData::ModelData() : m_uboot(std::make_unique<zodarez::UBoot>())
{
   Parse();
}

ModelData::ModelData(zodarez::UBoot::Variables bootVariables)
   : m_uboot(std::make_unique<zodarez::UBoot>(std::move(bootVariables)))
{
}

ModelData::~ModelData() = default;
ModelData::ModelData(ModelData&&) noexcept = default;
ModelData& ModelData::operator=(ModelData&&) noexcept = default;

const char* ModelData::GetModelString() const noexcept
{
   static constexpr std::array<const char*, 5> Names = {"Tarvo I", "Tarvo II", "Tarvo III", "Tarvo IV", "Brino"};
   // Models count from 1, so model 3 takes Names[2]; 0 or anything above 5 gives an empty string.
   return m_model >= 1 && m_model <= Names.size() ? Names[m_model - 1u] : "";
}

const char* ModelData::GetCPUString() const noexcept
{
   static constexpr std::array<const char*, 5> Names = {"CM-X270", "Gumstix", "IGEP", "A20", "PC"};
   const auto i = static_cast<std::size_t>(m_cpu);
   return i < Names.size() ? Names[i] : "";
}

ModelData::Orientation ModelData::GetOrientation() const
{
   // Any stored angle other than 90 reads as landscape.
   return m_uboot->GetOrientation() == 90 ? Orientation::Portrait : Orientation::Landscape;
}

bool ModelData::SetOrientation(Orientation orientation)
{
   switch (orientation) {
   case Orientation::Landscape: return m_uboot->SetOrientation(0);
   case Orientation::Portrait: return m_uboot->SetOrientation(90);
   }
   return false;
}

std::uint32_t ModelData::GetSerial() const
{
   // The override wins for the whole run: after OverrideSerial, a successful SetSerial does not
   // change what this returns.
   return m_serialOverride ? *m_serialOverride : m_uboot->GetSerial();
}

bool ModelData::SetSerial(std::uint32_t serial)
{
   return m_uboot->SetSerial(serial);
}

bool ModelData::IsSlave() const
{
   return m_uboot->IsSlave();
}

bool ModelData::SetSlave(bool slave)
{
   // The listener runs only after the flag is stored, on the caller's thread and before this
   // returns, so it never hears of a role that was not kept.
   if (!m_uboot->SetSlave(slave)) {
      return false;
   }
   if (m_roleListener) {
      m_roleListener(slave);
   }
   return true;
}

std::uint8_t ModelData::GetHardwareVersion() const
{
   return m_uboot->GetHwVersion();
}

bool ModelData::IsSpi() const
{
   return m_uboot->IsSpi();
}

bool ModelData::IsUpdated() const
{
   return m_uboot->IsUpdated();
}

bool ModelData::ConfirmUpdate()
{
   return m_uboot->ConfirmUpdate();
}

bool ModelData::SkipUpdate(bool skip)
{
   return m_uboot->SkipUpdate(skip);
}

std::string ModelData::GetBootState() const
{
   return m_uboot->GetBootState();
}

void ModelData::Parse()
{
   if (const std::optional<std::string> line = ReadText("/proc/cmdline", LineBuffer)) {
      ParseCommandLine(*line);
   }
   const std::optional<std::string> cpu = ReadText("/proc/cpuinfo", 1u << 20);
   if (cpu) {
      ParseCpuInfo(*cpu);
   } else {
      TARVO_WARN(services, "Cannot open cpuinfo!");
   }
   TARVO_WARN(services, "CPU type({}) {}.", static_cast<int>(m_cpu), GetCPUString());
}

void ModelData::Parse(const std::string& commandLine, const std::string& cpuInfo)
{
   ParseCommandLine(commandLine);
   ParseCpuInfo(cpuInfo);
   TARVO_WARN(services, "CPU type({}) {}.", static_cast<int>(m_cpu), GetCPUString());
}

void ModelData::ParseCommandLine(const std::string& text)
{
   // "qmt=<value> ": the last parameter (ended by the line feed) is not taken.
   const std::size_t qmt = text.find("qmt=");
   if (qmt != std::string::npos) {
      // For "qmt=TarvoIV quiet" begin is 4 and end is 11, which gives "TarvoIV" and model 4.
      const std::size_t begin = qmt + 4;
      const std::size_t end = text.find(' ', begin);
      if (end != std::string::npos && end > begin) {
         static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> Models = {{
            {"TarvoIII", 3},
            {"TarvoIV", 4},
            {"TarvoII", 2},
            {"Tarvo", 1},
            {"Brino", 5},
         }};
         const std::string_view value(text.data() + begin, end - begin);
         // The whole value must match, so "TarvoII" is not taken for "Tarvo" and the order of the
         // table does not matter.
         for (const auto& [name, kind] : Models) {
            if (value == name) {
               m_model = kind;
               break;
            }
         }
      }
   }
   TARVO_WARN(services, "Device type({}), {}.", m_model, GetModelString());
   const std::size_t serial = text.find("serial=");
   if (serial != std::string::npos) {
      // Keeps the rest of the command line, so unlike the model a serial number in last place is
      // also taken. The warning below cuts it at the first space.
      const std::string value = text.substr(serial + 7);
      if (const std::optional<int> number = zodarez::ParseLeadingInt(value)) {
         m_commandLineSerial = *number;
         TARVO_WARN(services, "Device serial number {}.", *number);
      } else {
         TARVO_WARN(services, "Device serial number '{}' is not a number.", value.substr(0, value.find(' ')));
      }
   }
}

// The first Hardware line with a known value decides; lines with unknown values are passed over
// and the search goes on.
void ModelData::ParseCpuInfo(const std::string& text)
{
   static constexpr std::array<std::pair<std::string_view, CPU>, 4> Boards = {{
      {"IGEP", CPU::IGEP},
      {"Gumstix", CPU::Gumstix},
      {"Compulab", CPU::CMX270},
      {"sun7i", CPU::A20},
   }};
   std::istringstream in(text);
   std::string line;
   while (std::getline(in, line)) {
      if (line.size() >= LineBuffer) {
         line.resize(LineBuffer - 1);
      }
      const std::string_view view(line);
      if (view.substr(0, 8) != "Hardware") {
         continue;
      }
      // "Hardware" is 8 characters long. In "Hardware<tab>: sun7i" the colon is found at 9 and the
      // value starts at 11.
      std::size_t i = SkipBlanks(view, 8);
      if (i >= view.size() || view[i] != ':') {
         continue;
      }
      const std::string_view value = view.substr(SkipBlanks(view, i + 1));
      // No board says this: a data root off the board does (scripts/run and
      // the tests write it), so that a desktop run is a PC.
      if (value.substr(0, value.find_last_not_of(" \t\r") + 1) == "PC") {
         m_cpu = CPU::PC;
         return;
      }
      for (const auto& [name, cpu] : Boards) {
         // Boards match by prefix, so text after the name does no harm, while "PC" above must be
         // the whole value apart from trailing blanks.
         if (value.substr(0, name.size()) == name) {
            m_cpu = cpu;
            if (cpu == CPU::A20) {
               TARVO_WARN(services, "Detected A20.");
            }
            return;
         }
      }
   }
}

} // namespace update
