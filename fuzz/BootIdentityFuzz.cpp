// The board identity: the kernel command line and the CPU information the
// display reads at start (`update::ModelData::Parse`), and the boot
// loader's variables it reads (serial number, hardware version,
// orientation, slave flag, boot state). Besides memory safety: the model
// and CPU kinds stay those the display knows, and the boot state reads in
// its one form.
//
// Input: one byte choosing the reader, then for the command line and the
// CPU information both texts apart at the first NUL byte, or for the boot
// loader "name=value" lines.

#include "fuzz/support/Check.h"
#include "services/update/ModelData.h"
#include "services/update/UBoot.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
   if ((data[0] & 1) == 0) {
      const std::size_t nul = text.find('\0');
      const std::string commandLine = text.substr(0, nul);
      const std::string cpuInfo = nul == std::string::npos ? std::string() : text.substr(nul + 1);
      update::ModelData board(zodarez::UBoot::Variables{});
      board.Parse(commandLine, cpuInfo);
      FUZZ_CHECK(board.GetModel() >= 1 && board.GetModel() <= 5);
      FUZZ_CHECK(std::strlen(board.GetModelString()) > 0);
      FUZZ_CHECK(static_cast<int>(board.GetCPU()) <= static_cast<int>(update::ModelData::CPU::PC));
      FUZZ_CHECK(std::strlen(board.GetCPUString()) > 0);
      // A serial number comes only from a "serial=" parameter.
      FUZZ_CHECK(commandLine.find("serial=") != std::string::npos || !board.GetCommandLineSerial());
      return 0;
   }
   zodarez::UBoot::Variables variables;
   std::string_view rest(text);
   while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const std::size_t eq = line.find('=');
      if (eq != std::string_view::npos) {
         variables[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
      }
   }
   const auto state = variables.find("boot-state");
   const bool normal = state != variables.end() && state->second == "normal";
   const update::ModelData board(std::move(variables));
   (void)board.GetHardwareVersion();
   (void)board.GetSerial();
   (void)board.IsSlave();
   const update::ModelData::Orientation orientation = board.GetOrientation();
   FUZZ_CHECK(orientation == update::ModelData::Orientation::Landscape
              || orientation == update::ModelData::Orientation::Portrait);
   FUZZ_CHECK(board.IsUpdated() == !normal);
   const std::string bootState = board.GetBootState();
   FUZZ_CHECK(bootState.rfind("(", 0) == 0 && bootState.find(") - ") != std::string::npos);
   return 0;
}
