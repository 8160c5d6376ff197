#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zodarez {
class UBoot;
}

namespace update {

// The board description: model kind, CPU, serial number, hardware version,
// orientation and the slave flag. Built once by the entry point and kept for
// the whole run.
//
// This is the least the start-up needs: the boot-loader variables ("sn",
// "orientation", "hwver", "slave") and the model kind ("model") are read as
// name=value words of the kernel command line, the CPU from the CPU
// information; the boot-loader environment itself comes with the boot
// services.
class ModelData
{
public:
   enum class CPU : std::uint8_t
   {
      A20 = 3,
      PC = 4,
   };

   static constexpr std::uint32_t DefaultSerial = 111;
   static constexpr std::uint8_t DefaultHardwareVersion = 0x38;

   // Reads the rooted /proc/cmdline and /proc/cpuinfo, and the boot
   // environment of the rooted /etc/fw_env.config ("sn" wins over the
   // command line when the environment holds it).
   ModelData();
   ~ModelData();
   ModelData(ModelData&&) noexcept;
   ModelData& operator=(ModelData&&) noexcept;

   std::uint8_t GetModel() const noexcept { return m_model; }
   CPU GetCPU() const noexcept { return m_cpu; }
   // 1 portrait, 0 landscape.
   std::uint8_t GetOrientation() const noexcept { return m_orientation; }
   std::uint32_t GetSerial() const noexcept { return m_serial; }
   // Stores the serial number in the boot environment ("sn"); true when it
   // was stored. The running program keeps it too.
   bool SetSerial(std::uint32_t serial);
   // Only for this run (a command-line override off the board).
   void OverrideSerial(std::uint32_t serial) noexcept { m_serial = serial; }
   // The boot environment; null when there is none.
   zodarez::UBoot* GetUBoot() const noexcept { return m_uboot.get(); }
   bool IsSlave() const noexcept { return m_slave; }
   // major << 4 | minor ("3.10" is 0x3A).
   std::uint8_t GetHardwareVersion() const noexcept { return m_hardwareVersion; }

   // The words of a kernel command line and the CPU information, for tests.
   void Parse(const std::string& commandLine, const std::string& cpuInfo);

private:
   std::uint8_t m_model = 1;
   CPU m_cpu = CPU::PC;
   std::uint8_t m_orientation = 0;
   std::uint32_t m_serial = DefaultSerial;
   bool m_slave = false;
   std::uint8_t m_hardwareVersion = DefaultHardwareVersion;
   std::unique_ptr<zodarez::UBoot> m_uboot;
};

} // namespace update
