#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/model/ExtendedReceiverNMEA.h"
#include "devices/serial/AbstractBus.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vazu::gnss {

// An NMEA 0183 navigator on a serial port ("NMEA in"): splits the input
// into sentences, keeps those whose checksum holds and feeds the receiver
// state the aircraft-state model reads. The receiver counts as alive while
// valid sentences arrive.
class ReceiverNMEA : public extdev::AbstractDevice
{
public:
   static constexpr std::size_t MaxSentence = 82;
   static constexpr std::uint32_t AliveMs = 5000;

   ReceiverNMEA(std::unique_ptr<serial::AbstractBus> bus, std::uint8_t gnssIndex);

   bool IsAlive() const override;
   void Process() override;

   ExtendedReceiverNMEA& GetReceiver() noexcept { return m_receiver; }
   const ExtendedReceiverNMEA& GetReceiver() const noexcept { return m_receiver; }
   std::uint8_t GetGnssIndex() const noexcept { return m_gnssIndex; }
   serial::AbstractBus& GetBus() noexcept { return *m_bus; }
   std::uint32_t GetSentenceCount() const noexcept { return m_sentences.load(); }
   std::uint32_t GetRejectedCount() const noexcept { return m_rejected.load(); }

   // Whether a sentence ("$...*hh", without the line end) carries a right
   // checksum.
   static bool IsValidSentence(std::string_view sentence) noexcept;

private:
   void Take(std::string_view sentence);

   std::unique_ptr<serial::AbstractBus> m_bus;
   std::uint8_t m_gnssIndex;
   ExtendedReceiverNMEA m_receiver;
   std::string m_line;
   bool m_overlong = false;
   std::atomic<std::uint32_t> m_sentences{0};
   std::atomic<std::uint32_t> m_rejected{0};
   std::atomic<std::uint32_t> m_lastSentenceMs{0};
};

} // namespace vazu::gnss
