#pragma once

#include "devices/radio/Radio.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace vazu::radio {

// A KRT2 COM radio: single control bytes (keep-alive 'S' and 0x01,
// acknowledgement 0x06) mixed with packets of the start byte 0x02, a
// command character and its data; a frequency packet carries the frequency,
// an 8-character name and an XOR check byte. The display's own commands are
// applied when the radio acknowledges them within 300 ms. Device thread,
// apart from the commands (see Radio), which are also sent, and recorded as
// pending, on the device thread.
class KRT2 : public Radio
{
public:
   static constexpr std::uint8_t Start = 0x02;
   static constexpr std::uint8_t Ack = 0x06;
   static constexpr std::uint8_t KeepAlive = 'S';
   static constexpr std::uint32_t AliveMs = 33000;
   static constexpr std::uint32_t KeepAliveMs = 15000;
   static constexpr std::uint32_t AckWindowMs = 300;
   static constexpr std::size_t FrequencyPacketSize = 13;
   static constexpr std::size_t MaxPacketSize = 14;

   explicit KRT2(serial::AbstractBus* bus);

   bool IsAlive() const override;
   void SetStandby(const Frequency& frequency) override;
   void Swap() override;

   void Process();
   // Consumes one item from the front of the input: a control byte, a
   // stray byte or a whole packet. False when there is nothing, or only
   // part of a packet, to consume.
   bool ProcessBuffer();
   // Total length of a packet by its command character.
   static std::size_t GetPacketLength(std::uint8_t command) noexcept;
   // The 13-byte set-standby packet.
   static std::array<std::uint8_t, FrequencyPacketSize> MakeStandbyPacket(const Frequency& frequency) noexcept;
   // Bytes received, not yet consumed.
   void Append(std::span<const std::uint8_t> bytes) { m_input.insert(m_input.end(), bytes.begin(), bytes.end()); }
   std::size_t GetQueuedInput() const noexcept { return m_input.size(); }

private:
   struct Pending
   {
      std::uint32_t sentMs = 0;
      std::optional<Frequency> frequency;
      char command = 0; // 'R' set standby, 'C' swap
   };

   void Parse(std::span<const std::uint8_t> packet);
   // False, with a message, for a bad check byte or a frequency outside the
   // COM band: the stored frequency is kept.
   static bool ParseFrequency(std::span<const std::uint8_t> packet, Frequency& out);
   void ProcessRadioAcknowledge();
   void Send(std::span<const std::uint8_t> bytes);
   void SendByte(std::uint8_t byte);

   std::deque<std::uint8_t> m_input;
   std::atomic<std::uint32_t> m_lastAliveMs; // read by the GUI thread
   Pending m_pending;
};

} // namespace vazu::radio
