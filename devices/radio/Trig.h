#pragma once

#include "devices/extdev/LineAssembler.h"
#include "devices/radio/Radio.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazu::radio {

// A Trig COM radio: text sentences "$PGRMC0..." whose frequency characters
// are offset-coded and whose check is a two-character sum ("$PGRMC" of the
// navigators). The status "PGRMC01" reports both frequencies. Device
// thread, apart from the commands (see Radio).
class Trig : public Radio
{
public:
   static constexpr std::uint32_t AliveMs = 8000;
   // The longest sentence the radio sends (the status, without '$'); a
   // longer line is dropped and the receiver waits for the next '$'.
   static constexpr std::size_t MaxLine = 32;
   // A shorter line carries nothing; a line end leaves it growing.
   static constexpr std::size_t ShortestLine = 5;
   static constexpr std::size_t StatusLength = 19;

   explicit Trig(serial::AbstractBus* bus);

   bool IsAlive() const override;
   void SetStandby(const Frequency& frequency) override;
   void Swap() override;

   void Process();
   void ProcessByte(char c);
   static float ParseFrequency(char mhz, char khz25, char khz5) noexcept;
   // The line being received (without '$').
   const std::string& GetLine() const noexcept { return m_lines.GetLine(); }

private:
   void Parse(std::string_view line);
   void SetFrequency(FreqType type, float mhz);

   extdev::LineAssembler m_lines{MaxLine, ShortestLine};
   std::atomic<std::uint32_t> m_lastValidMs; // read by the GUI thread
};

} // namespace vazu::radio
