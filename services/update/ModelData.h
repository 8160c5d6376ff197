#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/update/UBoot.h"

namespace update {

// The identity of the display board: the display model (kernel command
// line), the processor board (CPU information) and, through the boot
// loader's environment, serial number, hardware version, orientation, the
// slave flag, the boot device and the state of the A/B images after an
// update. Built once by the entry point and kept for the whole run.
class ModelData
{
public:
   enum class CPU : std::uint8_t
   {
      CMX270 = 0,
      Gumstix = 1,
      IGEP = 2,
      A20 = 3,
      PC = 4, // no board; a data root's cpuinfo says "Hardware : PC"
   };

   enum class Orientation : std::uint8_t
   {
      Landscape = 0,
      Portrait = 1,
   };

   static constexpr std::uint32_t DefaultSerial = 111;
   static constexpr std::uint8_t DefaultHardwareVersion = 0x38;

   // Reads the rooted /proc/cmdline and /proc/cpuinfo and the board's boot
   // environment (the rooted /etc/fw_env.config or fw_env.config.spi).
   ModelData();
   // A board whose boot environment is held in memory (tests): nothing is
   // read; Parse gives the command line and the CPU information.
   explicit ModelData(zodarez::UBoot::Variables bootVariables);
   ~ModelData();
   ModelData(ModelData&&) noexcept;
   ModelData& operator=(ModelData&&) noexcept;

   // 1 "Tarvo I" ... 4 "Tarvo IV", 5 "Brino"; 3 unless the command line says.
   std::uint8_t GetModel() const noexcept { return m_model; }
   CPU GetCPU() const noexcept { return m_cpu; }
   const char* GetModelString() const noexcept;
   const char* GetCPUString() const noexcept;

   Orientation GetOrientation() const;
   // Stores 0 or 90 degrees; true when stored.
   bool SetOrientation(Orientation orientation);
   // "sn" of the boot environment (111 without), or this run's override.
   std::uint32_t GetSerial() const;
   // Stores the serial number ("sn"); true when stored.
   bool SetSerial(std::uint32_t serial);
   // Only for this run (a command-line override off the board).
   void OverrideSerial(std::uint32_t serial) noexcept { m_serialOverride = serial; }
   // "serial=" of the kernel command line, when it carried one.
   std::optional<int> GetCommandLineSerial() const noexcept { return m_commandLineSerial; }
   bool IsSlave() const;
   // Stores the slave flag; true when stored, and then the role listener
   // hears of it.
   bool SetSlave(bool slave);
   // What follows the display's role while the program runs; one listener.
   using RoleListener = std::function<void(bool slave)>;
   void SetRoleListener(RoleListener listener) { m_roleListener = std::move(listener); }
   // major << 4 | minor ("3.10" is 0x3A).
   std::uint8_t GetHardwareVersion() const;
   bool IsSpi() const;
   bool IsUpdated() const;
   bool ConfirmUpdate();
   bool SkipUpdate(bool skip);
   std::string GetBootState() const;

   zodarez::UBoot* GetUBoot() const noexcept { return m_uboot.get(); }

   // Reads the rooted /proc/cmdline and /proc/cpuinfo.
   void Parse();
   // The same from the texts of the two files.
   void Parse(const std::string& commandLine, const std::string& cpuInfo);

private:
   void ParseCommandLine(const std::string& text);
   void ParseCpuInfo(const std::string& text);

   std::uint8_t m_model = 3;
   CPU m_cpu = CPU::A20;
   std::optional<int> m_commandLineSerial;
   std::optional<std::uint32_t> m_serialOverride;
   std::unique_ptr<zodarez::UBoot> m_uboot;
   RoleListener m_roleListener;
};

} // namespace update
