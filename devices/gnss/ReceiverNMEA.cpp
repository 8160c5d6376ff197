/*
 * Reads an NMEA port in bounded passes, assembles sentences, parses them and filters each GGA
 * position. Process feeds bytes to the assembler and calls the virtual Parse at each complete
 * sentence, where derived receivers add their own handling. Counters and flags are atomic and the
 * validator has a mutex, so they can be read from other threads. Sending builds a sentence around
 * a given text.
 */
#include "devices/gnss/ReceiverNMEA.h"

#include "devices/nmea/Builder.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/StampedValue.h"

#include <array>

namespace vazu::gnss {

namespace {
bool WriteAll(serial::AbstractBus& bus, std::string_view text)
{
   // A short write counts as failure.
   return bus.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
       == static_cast<int>(text.size());
}
} // namespace

bool SendNMEA(serial::AbstractBus& bus, std::string_view text, bool withChecksum)
{
   if (!WriteAll(bus, "$") || !WriteAll(bus, text)) {
      return false;
   }
   if (withChecksum) {
      // The checksum covers the text alone, without '$' and '*', as NMEA 0183 defines it.
      WriteAll(bus, "*" + nmea::builder::FormatChecksum(nmea::builder::Checksum(text)));
   }
   WriteAll(bus, "\r\n");
   return true;
}

ReceiverNMEA::ReceiverNMEA(std::unique_ptr<nmea::Parser> parser, serial::AbstractBus& bus)
   : m_bus(bus),
     m_parser(std::move(parser)),
     // Back-dated: a receiver that has heard nothing is not alive.
     m_positionMs(common::GetTime() - common::StampedValue<float>::NeverReceivedAgeMs)
{
}

bool ReceiverNMEA::IsAlive() const
{
   return common::MsSince(GetPositionTime(), common::GetTime()) < AliveMs;
}

void ReceiverNMEA::Process()
{
   // After a pass without a complete sentence the last id reads 0, not one from an earlier pass.
   m_lastId = 0;
   std::array<std::uint8_t, ChunkSize> chunk{};
   // Bounded: a port full of noise cannot hold the device thread; the rest
   // waits for the next pass.
   for (std::size_t round = 0; round < MaxChunksPerPass; ++round) {
      const int n = m_bus.Read(chunk);
      // A sentence cut off here stays in the assembler and continues in the next pass.
      if (n <= 0) {
         return;
      }
      for (int i = 0; i < n; ++i) {
         if (m_processor.Process(static_cast<char>(chunk[static_cast<std::size_t>(i)]))) {
            Parse();
         }
      }
   }
}

void ReceiverNMEA::DiscardInput()
{
   std::array<std::uint8_t, ChunkSize> chunk{};
   // Bounded as a pass is, eight times over: a port still flooding is
   // dropped in the passes after.
   for (std::size_t round = 0; round < 8 * MaxChunksPerPass && m_bus.Read(chunk) > 0; ++round) {
   }
   m_processor.Drop();
}

void ReceiverNMEA::Parse()
{
   m_lastId = m_parser->Parse(m_processor.GetFields());
   if (m_lastId == nmea::message::None) {
      return;
   }
   // Counts each recognised sentence, not only GGA, because the speed checks of derived receivers
   // rely on it.
   ++m_messageCount;
   if (m_lastId != nmea::message::GGA) {
      return;
   }
   const nmea::Data& data = m_parser->GetData();
   const map::Coordinate3D coordinate = data.GetCoordinate();
   const std::uint16_t satFix = data.GetSatCountAndFix();
   // At least four satellites and a fix code above 2: 0x0305 passes, 0x0203 does not.
   const bool good = (satFix & 0xFFu) >= 4 && (satFix >> 8) > 2;
   const std::uint32_t now = common::GetTime();
   // The back-dated start makes the first interval very long, which does no harm: at confidence 0
   // the validator ignores it.
   const float dt = static_cast<float>(common::MsSince(m_positionMs.load(), now)) / 1000.0f;
   {
      std::lock_guard lock(m_validatorMutex);
      m_coordinateValid = m_validator.Validate(coordinate, dt, good);
   }
   // Updated for a rejected position too, so IsAlive tells that GGAs arrive, not that they are
   // valid.
   m_positionMs = now;
}

map::Coordinate3D ReceiverNMEA::GetCoordinate() const
{
   // The lock keeps the coordinate from being read half updated. This is the last accepted one,
   // even while IsCoordinateValid is false.
   std::lock_guard lock(m_validatorMutex);
   return m_validator.GetCoordinate();
}

std::pair<float, float> ReceiverNMEA::GetGSAndTrack() const
{
   return m_parser->GetData().GetGSAndTrack();
}

std::uint16_t ReceiverNMEA::GetSatCountAndFix() const
{
   return m_parser->GetData().GetSatCountAndFix();
}

std::pair<common::JulianDay, float> ReceiverNMEA::GetDateAndDaySecs() const
{
   return m_parser->GetData().GetDateAndDaySecs();
}

std::span<unsigned char> ReceiverNMEA::GetConstellation(std::span<unsigned char> buffer, nmea::IdGNSS system) const
{
   const nmea::ConstellationData data = m_parser->GetData().GetConstellation(system);
   // The payload is built only from a complete constellation, so a caller can take an empty span
   // as nothing to send.
   if (data.complete == 0) {
      return {};
   }
   return nmea::fbs::MakeBLOB(buffer, data);
}

} // namespace vazu::gnss
