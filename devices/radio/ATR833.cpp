/*
 * Exchanges framed binary messages with the radio over a byte stream. Process sends the queued
 * commands, feeds each received byte to ProcessByte and then sends the periodic messages that are
 * due. ProcessByte collects one message at a time and hands it to Parse, which stores reported
 * frequencies and sends acknowledgements. Outgoing messages go through Send, which has Frame wrap
 * them. The alive time is renewed by message 0x10 alone, and the periodic request depends on it.
 */
#include "devices/radio/ATR833.h"

#include "devices/serial/AbstractBus.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>

namespace vazu::radio {

namespace {

constexpr std::uint32_t AtrNotAliveAgeMs = 60000;

struct AtrLength
{
   std::uint8_t id;
   std::uint8_t length;
};

// Lengths count the id but neither the doubling nor the checksum: 0x12 is the id and two frequency
// bytes.
constexpr AtrLength AtrLengths[] = {
   {0x06, 2}, {0x10, 1}, {0x11, 1}, {0x12, 3}, {0x13, 3}, {0x14, 2},  {0x15, 3}, {0x16, 2}, {0x17, 2},
   {0x18, 2}, {0x19, 2}, {0x1A, 2}, {0x40, 2}, {0x41, 2}, {0x42, 13}, {0x43, 5}, {0x64, 1},
};

} // namespace

ATR833::ATR833(serial::AbstractBus* bus) : Radio(bus)
{
   // With stamps a minute old the radio starts as not alive, the first ping is due in the first
   // Process, and the first request as soon as a 0x10 has arrived.
   const std::uint32_t past = common::GetTime() - AtrNotAliveAgeMs;
   m_lastAliveMs = past;
   m_lastRequestMs = past;
   m_lastPingMs = past;
   m_buffer.reserve(16);
}

bool ATR833::IsAlive() const
{
   return common::MsSince(m_lastAliveMs, common::GetTime()) < AliveMs;
}

int ATR833::GetPacketLength(std::uint8_t id)
{
   if (id >= 0x80 && id <= 0x83) {
      return 1;
   }
   for (const AtrLength& row : AtrLengths) {
      if (row.id == id) {
         return row.length;
      }
   }
   TARVO_WARN(devices, "ATR833: Received unknown packet {:#x}.", unsigned{id});
   // Zero makes ProcessByte give up the message and wait for the next address byte.
   return 0;
}

std::array<std::uint8_t, 2> ATR833::EncodeFrequency(float mhz) noexcept
{
   float whole = 0.0f;
   const float fraction = std::modf(mhz, &whole);
   // For 123.505 MHz this gives {123, 101}. The fraction of a float may lie just below 0.505, so
   // it is rounded to the nearest step.
   return {static_cast<std::uint8_t>(static_cast<unsigned>(whole + 0.5f)),
           static_cast<std::uint8_t>(static_cast<unsigned>(fraction * 1000.0f / 5.0f + 0.5f))};
}

// Standby 118.010 MHz is the message 12 76 02 and becomes 02 72 12 76 02 02 16: the data byte 02
// is doubled, and 16 is 72 ^ 12 ^ 76 (all hexadecimal).
std::vector<std::uint8_t> ATR833::Frame(std::span<const std::uint8_t> message)
{
   std::vector<std::uint8_t> frame{Start, Address};
   std::uint8_t checksum = Address;
   for (const std::uint8_t b : message) {
      frame.push_back(b);
      if (b == Start) {
         frame.push_back(b); // doubled, and outside the checksum
      } else {
         checksum ^= b;
      }
   }
   if (message.empty() || message.front() != static_cast<std::uint8_t>(Id::Ack)) {
      frame.push_back(checksum);
   }
   return frame;
}

void ATR833::Send(std::span<const std::uint8_t> message)
{
   if (m_bus == nullptr) {
      return;
   }
   const std::vector<std::uint8_t> frame = Frame(message);
   m_bus->Write(frame); // a lost frame is made good by the radio's next report
}

void ATR833::SendACK(std::uint8_t id)
{
   const std::uint8_t message[] = {static_cast<std::uint8_t>(Id::Ack), id};
   Send(message);
}

void ATR833::SetStandby(const Frequency& frequency)
{
   // Encoded before posting, so that the queued command holds its own two bytes and no reference
   // to the caller's frequency.
   const std::array<std::uint8_t, 2> f = EncodeFrequency(frequency.mhz);
   Post([this, f] {
      const std::uint8_t message[] = {static_cast<std::uint8_t>(Id::Standby), f[0], f[1]};
      Send(message);
   });
}

void ATR833::Swap()
{
   Post([this] {
      const std::uint8_t message[] = {static_cast<std::uint8_t>(Id::Swap)};
      Send(message);
   });
}

void ATR833::Process()
{
   RunCommands();
   std::uint8_t byte = 0;
   while (m_bus != nullptr && m_bus->Read(std::span(&byte, 1)) > 0) {
      ProcessByte(byte);
   }
   const std::uint32_t now = common::GetTime();
   // Asks only a radio that is alive. The ping below has no such condition, so it also goes to a
   // silent one.
   if (IsAlive() && common::MsSince(m_lastRequestMs, now) > RequestMs - 1) {
      m_lastRequestMs = now;
      const std::uint8_t message[] = {static_cast<std::uint8_t>(Id::Request)};
      Send(message);
   }
   if (common::MsSince(m_lastPingMs, now) >= PingMs) {
      m_lastPingMs = now;
      const std::uint8_t message[] = {static_cast<std::uint8_t>(Id::Alive)};
      Send(message);
   }
}

int ATR833::ProcessByte(std::uint8_t byte)
{
   switch (m_state) {
   case RxState::Idle: m_state = RxState::Address; return 0;
   case RxState::Address:
      // Any other byte is skipped and the state kept, which lets the receiver find its way back to
      // a frame.
      if (byte == Address) {
         m_checksum = Address;
         m_state = RxState::MessageId;
      }
      return 0;
   case RxState::MessageId:
      m_buffer.clear();
      m_buffer.push_back(byte);
      m_checksum ^= byte;
      m_expected = GetPacketLength(byte);
      // A bare id goes straight to its checksum, an unknown one back to the address search.
      m_state = m_expected == 1 ? RxState::Checksum : m_expected == 0 ? RxState::Address : RxState::Data;
      return 0;
   case RxState::Data:
      m_buffer.push_back(byte);
      // The first 0x02 of a pair is stored and counts towards the length, but stays out of the
      // checksum, as in Frame. The second is swallowed in Doubled.
      if (byte == Start) {
         m_state = RxState::Doubled;
         return 0;
      }
      m_checksum ^= byte;
      if (static_cast<int>(m_buffer.size()) == m_expected) {
         if (m_buffer.front() == static_cast<std::uint8_t>(Id::Ack)) {
            Parse(m_buffer); // an acknowledgement carries no checksum
            m_state = RxState::Idle;
         } else {
            m_state = RxState::Checksum;
         }
      }
      return 0;
   case RxState::Checksum:
      // Back to Idle before the comparison, so a bad checksum costs only this message.
      m_state = RxState::Idle;
      if (byte == m_checksum) {
         Parse(m_buffer);
         return 1;
      }
      TARVO_WARN(devices, "Atr833 XOR error for [{:#x}]- received {:#x}, computed {:#x}", unsigned{m_buffer.front()},
                 unsigned{byte}, unsigned{m_checksum});
      return 0;
   case RxState::Doubled:
      if (byte == Start) {
         // Makes the length check that Data left out for this byte: a 0x02 may be the last one of
         // the message.
         m_state = static_cast<int>(m_buffer.size()) == m_expected ? RxState::Checksum : RxState::Data;
      } else {
         m_state = RxState::Idle; // a lone 0x02: the message is lost
      }
      return 0;
   }
   return 0;
}

// The reverse of EncodeFrequency; needs three bytes and skips the first. {0x12, 118, 2} gives 118
// + 2 * 5 / 1000 = 118.010 MHz.
float ATR833::ParseFrequency(std::span<const std::uint8_t> message) noexcept
{
   const float mhz = static_cast<float>(message[1]) + static_cast<float>(message[2]) * 5.0f / 1000.0f;
   TARVO_LOG(devices, "Atr833 received freq: {:f} MHz.", mhz);
   return mhz;
}

void ATR833::Parse(std::span<const std::uint8_t> message)
{
   const std::uint8_t id = message.front();
   switch (id) {
   case 0x06: TARVO_LOG(devices, "Atr833 ACK received for {:#x}", unsigned{message[1]}); return;
   case 0x10: m_lastAliveMs = common::GetTime(); return;
   case 0x11: SendACK(id); return;
   case 0x12: {
      Frequency f;
      f.mhz = ParseFrequency(message);
      // SetStandby here would send the radio's own report back to it as a command.
      SetStandbyFrequency(f);
      SendACK(id);
      return;
   }
   case 0x13: {
      Frequency f;
      f.mhz = ParseFrequency(message);
      SetActive(f);
      SendACK(id);
      return;
   }
   case 0x15:
      TARVO_WARN(devices, "Atr833 NACK received for {:#x}, {:#x}", unsigned{message[1]}, unsigned{message[2]});
      return;
   case 0x16:
   case 0x17:
   case 0x19: SendACK(id); return;
   case 0x42: {
      Frequencies both;
      both.active.mhz = ParseFrequency(message);
      // Shifting by two makes indices 1 and 2 read bytes 3 and 4, the standby frequency; bytes 1
      // and 2 are the active one.
      both.standby.mhz = ParseFrequency(message.subspan(2));
      SetFrequencies(both);
      return;
   }
   case 0x64: return;
   // Some ids with a known length, such as 0x14 and 0x43, also end here and are only logged.
   default: TARVO_LOG(devices, "Atr833 unknown packet {:#x} with size {}.", unsigned{id}, message.size()); return;
   }
}

} // namespace vazu::radio
