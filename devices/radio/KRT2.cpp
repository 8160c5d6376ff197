/*
 * Handles the radio's mix of control bytes and packets through one input queue. Process sends
 * queued commands, appends what the port delivered, calls ProcessBuffer until nothing more can be
 * consumed, and then sends a keep-alive if one is due. Frequencies reported by the radio are
 * stored through Parse. A command from the display leaves a pending record, which
 * ProcessRadioAcknowledge applies if the answer comes in time; there is room for one record, so a
 * newer command replaces it.
 */
#include "devices/radio/KRT2.h"

#include "devices/serial/AbstractBus.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>

namespace vazu::radio {

namespace {

constexpr std::uint32_t Krt2NotAliveAgeMs = 33000;
constexpr std::size_t Krt2ReadSize = 16;

// The last periodic 'S', shared by every KRT2 of the display: with two
// radios the keep-alive still goes out at most once per period.
std::uint32_t& Krt2SharedKeepAliveMs()
{
   // Set at the first call, 200 ms back, so the first keep-alive follows about 14.8 s later.
   static std::uint32_t ms = common::GetTime() - 200;
   return ms;
}

const char* Krt2StatusText(std::uint8_t command) noexcept
{
   switch (command) {
   case 'B': return "low BAT";
   case 'D': return "release low BAT";
   case 'F': return "release for all error messages";
   case 'J': return "RX";
   case 'K': return "TX";
   case 'L': return "Te (transmit time period off)";
   case 'M': return "DUAL receive on act";
   case 'O': return "DUAL mode on";
   case 'V': return "release RX";
   case 'Y': return "terminate TX, RX or DUAL";
   case 'a': return "error on ADC";
   case 'c': return "error on FPAA, startup blocked";
   case 'd': return "bad antenna matching";
   case 'e': return "PLL error";
   case 'f': return "key inputs blocked";
   case 'g': return "error on I2C";
   case 'h': return "error on antenna switch or D10";
   case 'm': return "DUAL receive on sby";
   case 'o': return "DUAL mode off";
   default: return nullptr;
   }
}

} // namespace

// An age equal to AliveMs already counts as not alive, since IsAlive asks for less.
KRT2::KRT2(serial::AbstractBus* bus) : Radio(bus), m_lastAliveMs(common::GetTime() - Krt2NotAliveAgeMs)
{
   m_pending.sentMs = common::GetTime();
}

bool KRT2::IsAlive() const
{
   // Only 'S' and 0x01 renew this stamp; packets and acknowledgements do not.
   return common::MsSince(m_lastAliveMs, common::GetTime()) < AliveMs;
}

// Lengths include the start byte and the command. None may exceed MaxPacketSize, the size of the
// array ProcessBuffer copies into.
std::size_t KRT2::GetPacketLength(std::uint8_t command) noexcept
{
   switch (command) {
   case '1':
   case '2':
   case '3':
   case '4': return 3;
   case 'A': return 6;
   case 'R':
   case 'U': return FrequencyPacketSize;
   case 'Z': return MaxPacketSize;
   default: return 2;
   }
}

std::array<std::uint8_t, KRT2::FrequencyPacketSize> KRT2::MakeStandbyPacket(const Frequency& frequency) noexcept
{
   const auto mhz = static_cast<std::uint8_t>(static_cast<int>(frequency.mhz));
   // Counts 5 kHz steps above the whole MHz: 123.505 gives 123 and 101. Rounding matters, as the
   // float fraction may lie just below the step.
   const auto channel = static_cast<std::uint8_t>(
      std::lround((frequency.mhz - static_cast<float>(static_cast<int>(frequency.mhz))) * 200.0f));
   // Bytes not set below stay zero and so pad the 8-byte name field at 4 to 11.
   std::array<std::uint8_t, FrequencyPacketSize> packet{Start, 'R', mhz, channel};
   const std::string_view name = frequency.GetName();
   for (std::size_t i = 0; i < name.size(); ++i) {
      packet[4 + i] = static_cast<std::uint8_t>(name[i]);
   }
   packet[12] = static_cast<std::uint8_t>(mhz ^ channel);
   return packet;
}

void KRT2::Send(std::span<const std::uint8_t> bytes)
{
   if (m_bus != nullptr) {
      m_bus->Write(bytes); // a lost command is not repeated; the radio's report tells
   }
}

void KRT2::SendByte(std::uint8_t byte)
{
   Send(std::span(&byte, 1));
}

void KRT2::SetStandby(const Frequency& frequency)
{
   Post([this, frequency] {
      Send(MakeStandbyPacket(frequency));
      // Recorded when sent, not when requested, so time spent in the queue does not use up the
      // acknowledgement window.
      m_pending = {common::GetTime(), frequency, 'R'};
   });
}

void KRT2::Swap()
{
   Post([this] {
      const std::uint8_t packet[] = {Start, 'C'};
      Send(packet);
      m_pending = {common::GetTime(), std::nullopt, 'C'};
   });
}

void KRT2::Process()
{
   RunCommands();
   std::uint8_t bytes[Krt2ReadSize];
   // Takes at most 16 bytes a pass. An incomplete packet stays in m_input until later passes
   // complete it.
   const int n = m_bus != nullptr ? m_bus->Read(bytes) : 0;
   if (n > 0) {
      Append(std::span(bytes, static_cast<std::size_t>(n)));
   }
   while (ProcessBuffer()) {
   }
   if (IsAlive()) {
      std::uint32_t& shared = Krt2SharedKeepAliveMs();
      const std::uint32_t now = common::GetTime();
      if (common::MsSince(shared, now) > KeepAliveMs - 1) {
         shared = now;
         SendByte(KeepAlive);
      }
   }
}

bool KRT2::ProcessBuffer()
{
   if (m_input.empty()) {
      return false;
   }
   const std::uint8_t front = m_input.front();
   // Control bytes are recognised only at the front. Packets are removed whole, so an 'S' inside a
   // station name is not taken for a keep-alive.
   if (front == KeepAlive) {
      m_input.pop_front();
      SendByte(Ack);
      m_lastAliveMs = common::GetTime();
      return true;
   }
   if (front == 0x01) {
      m_input.pop_front();
      m_lastAliveMs = common::GetTime();
      return true;
   }
   if (front == Ack) {
      m_input.pop_front();
      ProcessRadioAcknowledge();
      return true;
   }
   if (m_input.size() < 2) {
      return false;
   }
   // Drops one byte per call until a start or control byte is in front.
   if (front != Start) {
      TARVO_LOG(devices, "KRT2 Dropping front {}", unsigned{front});
      m_input.pop_front();
      return true;
   }
   const std::size_t length = GetPacketLength(m_input[1]);
   if (m_input.size() < length) {
      return false;
   }
   // A deque is not contiguous, so the packet is copied out to give Parse a span.
   std::array<std::uint8_t, MaxPacketSize> packet{};
   std::copy_n(m_input.begin(), length, packet.begin());
   m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(length));
   Parse(std::span(packet.data(), length));
   return true;
}

bool KRT2::ParseFrequency(std::span<const std::uint8_t> packet, Frequency& out)
{
   // The check byte covers the two frequency bytes, not the name. The packet must have 13 bytes,
   // which GetPacketLength ensures for 'R' and 'U'.
   if (packet[12] != (packet[2] ^ packet[3])) {
      TARVO_WARN(devices, "KRT2: Invalid frequency checksum.");
      return false;
   }
   const float mhz = static_cast<float>(packet[2]) + static_cast<float>(packet[3]) * 5.0f / 1000.0f;
   if (!IsInBand(mhz)) {
      TARVO_WARN(devices, "KRT2: frequency {:f} MHz outside the COM band, dropped", mhz);
      return false;
   }
   std::size_t n = 0;
   // A name of eight characters has no zero after it, hence the limit; SetName then keeps four.
   while (n < 8 && packet[4 + n] != 0) {
      ++n;
   }
   out.SetName(std::string_view(reinterpret_cast<const char*>(packet.data() + 4), n));
   out.mhz = mhz;
   return true;
}

void KRT2::Parse(std::span<const std::uint8_t> packet)
{
   const std::uint8_t command = packet[1];
   switch (command) {
   // This packet carries no frequencies, so the swap is made on the stored pair.
   case 'C': Exchange(); return;
   case 'R':
   case 'U': {
      Frequency f;
      if (ParseFrequency(packet, f)) {
         if (command == 'R') {
            SetStandbyFrequency(f);
         } else {
            SetActive(f);
         }
      }
      return;
   }
   default:
      // Commands without a text, such as 'A' or 'Z', are consumed with no effect.
      if (const char* text = Krt2StatusText(command)) {
         TARVO_LOG(devices, "KRT2: {}", text);
      }
      return;
   }
}

void KRT2::ProcessRadioAcknowledge()
{
   if (common::MsSince(m_pending.sentMs, common::GetTime()) < AckWindowMs) {
      if (m_pending.command == 'C') {
         Exchange();
      } else if (m_pending.command == 'R' && m_pending.frequency) {
         SetStandbyFrequency(*m_pending.frequency);
      }
   }
   // Cleared even when the answer came late or matched nothing; otherwise a second 0x06 within the
   // window would apply the same swap again.
   m_pending = {common::GetTime(), std::nullopt, 0};
}

} // namespace vazu::radio
