#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace option {

// The external device and baud rate of each serial port (option block 30).
// The board has four ports (entries 0 to 3); entries 4 to 7 are kept and
// stored like the others.
struct SerialPort : Base
{
   static constexpr std::size_t PortCount = 8;
   static constexpr std::uint32_t DefaultBaudRate = 9600;

   // The fields the service dialogs edit.
   static const field::Block& Fields();

   std::array<std::uint16_t, PortCount> devices{};   // vazu::extdev::Device, 0 none
   std::array<std::uint32_t, PortCount> baudRates{}; // 0 automatic

   SerialPort() { baudRates.fill(DefaultBaudRate); }

   void SetDevice(std::size_t port, std::uint16_t device) { Set(devices.at(port), device); }
   void SetBaudRate(std::size_t port, std::uint32_t baud) { Set(baudRates.at(port), baud); }
};

namespace serialize {

class SerialPort : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
