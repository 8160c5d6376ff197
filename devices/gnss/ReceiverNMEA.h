#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/gnss/CoordinateValidator.h"
#include "devices/model/Constellations.h"
#include "devices/nmea/Parser.h"
#include "devices/nmea/Processor.h"
#include "devices/serial/AbstractBus.h"
#include "foundation/time/JulianDay.h"
#include "mapdata/geo/MapBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace vazu::gnss {

// A GNSS receiver the device thread polls.
class ReceiverBase : public extdev::AbstractDevice
{
public:
   virtual map::Coordinate3D GetCoordinate() const = 0;
   // Ground speed (m/s) and true track (rad).
   virtual std::pair<float, float> GetGSAndTrack() const = 0;
   // Satellites (low byte) and fix code (high byte).
   virtual std::uint16_t GetSatCountAndFix() const = 0;
   virtual std::pair<common::JulianDay, float> GetDateAndDaySecs() const = 0;
   // The broadcast payload of a complete constellation, built in buffer;
   // empty while the constellation is incomplete.
   virtual std::span<unsigned char> GetConstellation(std::span<unsigned char> buffer, nmea::IdGNSS system) const = 0;
   virtual bool IsCoordinateValid() const = 0;
   virtual std::uint32_t GetPositionTime() const = 0;
   virtual void Parse() = 0;
};

// '$', the text, with the checksum when asked, and "\r\n". False when the
// text itself was not written whole.
bool SendNMEA(serial::AbstractBus& bus, std::string_view text, bool withChecksum);

// A receiver on an NMEA stream: sentences are assembled and parsed as they
// arrive, and each GGA goes through the plausibility filter. Alive while a
// GGA came within 2 s; a new receiver is not alive.
class ReceiverNMEA : public ReceiverBase
{
public:
   static constexpr std::uint32_t AliveMs = 2000;
   static constexpr std::size_t ChunkSize = 128;
   // What one pass reads at most (8 KB: far more than a 115200 line brings
   // between two passes).
   static constexpr std::size_t MaxChunksPerPass = 64;

   // The bus is not owned: it outlives the receiver.
   ReceiverNMEA(std::unique_ptr<nmea::Parser> parser, serial::AbstractBus& bus);

   bool IsAlive() const override;
   void Process() override;

   map::Coordinate3D GetCoordinate() const override;
   std::pair<float, float> GetGSAndTrack() const override;
   std::uint16_t GetSatCountAndFix() const override;
   std::pair<common::JulianDay, float> GetDateAndDaySecs() const override;
   std::span<unsigned char> GetConstellation(std::span<unsigned char> buffer, nmea::IdGNSS system) const override;
   bool IsCoordinateValid() const override { return m_coordinateValid.load(); }
   std::uint32_t GetPositionTime() const override { return m_positionMs.load(); }
   void Parse() override;

   bool Send(std::string_view text, bool withChecksum) { return SendNMEA(m_bus, text, withChecksum); }
   serial::AbstractBus& GetBus() noexcept { return m_bus; }
   std::uint8_t GetLastMessageId() const noexcept { return m_lastId; }
   std::uint32_t GetMessageCount() const noexcept { return m_messageCount.load(); }

protected:
   nmea::Parser& GetParser() noexcept { return *m_parser; }
   const nmea::Parser& GetParser() const noexcept { return *m_parser; }
   // Sentences taken since the last call.
   std::uint32_t TakeMessageCount() noexcept { return m_messageCount.exchange(0); }
   // After a change of line speed: what the port holds was sent before it
   // (at the old speed, or a burst of noise) and is dropped unread, with the
   // sentence in assembly, so the next speed check judges only what arrives
   // at the new speed. A backlog left in the port would otherwise be read as
   // the new speed's failure and keep the search cycling.
   void DiscardInput();

private:
   serial::AbstractBus& m_bus;
   std::unique_ptr<nmea::Parser> m_parser;
   nmea::Processor m_processor;
   std::uint8_t m_lastId = 0;
   std::atomic<std::uint32_t> m_messageCount{0};
   std::atomic<std::uint32_t> m_positionMs;
   mutable std::mutex m_validatorMutex;
   CoordinateValidator m_validator;
   std::atomic<bool> m_coordinateValid{false};
};

} // namespace vazu::gnss
