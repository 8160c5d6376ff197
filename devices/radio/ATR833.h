#pragma once

#include "devices/radio/Radio.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace vazu::radio {

// A COM radio speaking the ATR833 binary protocol: frames of the start byte
// 0x02, the address 0x72, a message id and its data, every 0x02 among id and
// data doubled, and an XOR checksum (none after an acknowledgement, 0x06).
// The display acknowledges the radio's reports, pings it every 4 s and asks
// for all data every 5 s while it answers. Device thread, apart from the
// commands (see Radio).
class ATR833 : public Radio
{
public:
   static constexpr std::uint8_t Start = 0x02;
   static constexpr std::uint8_t Address = 0x72;
   static constexpr std::uint32_t AliveMs = 8000;
   static constexpr std::uint32_t PingMs = 4000;
   static constexpr std::uint32_t RequestMs = 5000;

   enum class Id : std::uint8_t
   {
      Ack = 0x06,
      Alive = 0x10,
      Swap = 0x11,
      Standby = 0x12,
      Active = 0x13,
      Nack = 0x15,
      AllData = 0x42,
      Request = 0x82,
   };

   // The receiver's states.
   enum class RxState : std::uint8_t
   {
      Idle = 0,      // any byte: the start of a frame
      Address = 1,   // waiting for 0x72
      MessageId = 2, // the id gives the length
      Data = 3,
      Checksum = 4,
      Doubled = 5, // after a 0x02 inside a message
   };

   explicit ATR833(serial::AbstractBus* bus);

   bool IsAlive() const override;
   void SetStandby(const Frequency& frequency) override;
   void Swap() override;

   // Sends the queued commands, reads what the port holds, then the
   // periodic ping and request.
   void Process();
   // 1 when the byte completed a message with a good checksum, else 0.
   int ProcessByte(std::uint8_t byte);
   // Id and data bytes of a message; 0 for an id the protocol lacks.
   static int GetPacketLength(std::uint8_t id);
   // The frame of a message (id and data).
   static std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> message);
   // Whole MHz and kHz / 5 of a frequency.
   static std::array<std::uint8_t, 2> EncodeFrequency(float mhz) noexcept;
   RxState GetState() const noexcept { return m_state; }

private:
   void Parse(std::span<const std::uint8_t> message);
   static float ParseFrequency(std::span<const std::uint8_t> message) noexcept;
   void Send(std::span<const std::uint8_t> message);
   void SendACK(std::uint8_t id);

   std::vector<std::uint8_t> m_buffer;
   std::atomic<std::uint32_t> m_lastAliveMs; // read by the GUI thread
   std::uint32_t m_lastRequestMs;
   std::uint32_t m_lastPingMs;
   std::uint8_t m_checksum = 0;
   RxState m_state = RxState::Idle;
   int m_expected = 0;
};

} // namespace vazu::radio
