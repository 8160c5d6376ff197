#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/extdev/LineAssembler.h"
#include "devices/serial/AbstractBus.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace option {
struct CO;
}

namespace vazu {
class AbstractSender;
}

namespace vazu::extdev {

// The maker's carbon-monoxide sensor at 115200 bit/s: lines of '$', one
// character and a decimal reading in ppm. The reading plus the pilot's
// offset goes to CAN as 1519 "CO level" (0 below 15 ppm; nothing at -20 ppm
// or below). Device thread.
class SerialCOLevel : public AbstractDevice
{
public:
   static constexpr std::uint32_t AliveMs = 3000;
   // The longest line the sensor sends (without '$'); a longer one is
   // dropped and the reader waits for the next '$'.
   static constexpr std::size_t MaxLine = 16;
   static constexpr float LowestSent = -20.0f;
   static constexpr float ZeroBelow = 15.0f;

   // The offset (ppm) is the first coefficient of the CO options, taken now.
   SerialCOLevel(std::unique_ptr<serial::AbstractBus> bus, AbstractSender& sender, const option::CO& co);

   bool IsAlive() const override;
   void Process() override;
   void ProcessByte(char c);
   // The last reading with the offset; NaN before the first.
   float GetValue() const noexcept { return m_value.load(); }

private:
   void TakeLine(std::string_view line);

   std::unique_ptr<serial::AbstractBus> m_bus;
   AbstractSender& m_sender;
   float m_offset;
   LineAssembler m_lines{MaxLine};
   std::atomic<float> m_value;
   std::atomic<std::uint32_t> m_lastReceiveMs; // read by the GUI thread
};

} // namespace vazu::extdev
