#pragma once

#include "devices/model/traffic/AssignShortId.h"
#include "devices/model/traffic/Item.h"
#include "mapdata/geo/MapBase.h"
#include "weather/gdl90/FISBParser.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace vazu {
class AbstractSender;
}

namespace vazu::gdl90 {

// The aircraft's own position as the traffic filter needs it: the altitude
// is the pressure altitude, since traffic reports carry pressure altitudes.
// Without a valid fix and pressure altitude no traffic can be placed.
struct OwnPosition
{
   map::Coordinate3D position;
   bool valid = false;
};

// The last ownship report of the receiver itself.
struct Ownship
{
   std::uint32_t time = 0; // monotonic ms, 0 before the first
   std::uint32_t address = 0;
   map::Coordinate3D position;  // altitude: pressure altitude
   float geometricAltitude = 0; // m
   float horizontalSpeed = 0;   // m/s
   float verticalSpeed = 0;     // m/s
   std::array<char, 8> callSign{};
   std::uint8_t integrity = 0; // NIC high nibble, NACp low nibble
   std::uint8_t track = 0;     // 360/256 degrees per step
   std::uint8_t emitterCategory = 0;
   std::uint8_t addressType = 0; // address type low nibble, indicators high
   std::uint16_t verticalFigureOfMerit = 0;
};

struct ForeFlightId
{
   std::uint64_t serial = 0;
   std::array<char, 8> name{};
   std::array<char, 16> longName{};
   std::uint32_t capabilities = 0;
};

// The traffic targets of the receiver and their short ids, from the
// display's table shared with its other traffic receivers.
class ActiveTraffic
{
public:
   explicit ActiveTraffic(std::shared_ptr<traffic::AssignShortId> shortIds);
   // Sends the records the table says are due.
   void Update(traffic::ItemKey key, AbstractSender* sender);

private:
   std::shared_ptr<traffic::AssignShortId> m_shortIds;
};

// The GDL 90 messages of checked frames: the heartbeat becomes the traffic
// status frame, traffic reports in range the two traffic records, ownship
// and identification are kept, uplinks go to the FIS-B decoders.
class Parser
{
public:
   enum MessageId : std::uint8_t
   {
      Heartbeat = 0,
      Uplink = 7,
      OwnshipReport = 10,
      OwnshipGeometricAltitude = 11,
      TrafficReport = 20,
      ForeFlight = 101,
      StratuxStatus = 0x53,
   };
   static constexpr std::size_t HeartbeatLength = 7;
   static constexpr std::size_t ReportLength = 28;
   static constexpr std::size_t GeometricAltitudeLength = 5;
   static constexpr std::size_t ForeFlightLength = 39;
   static constexpr std::size_t UplinkLength = 436;
   static constexpr std::uint16_t NoAltitude = 0xFFF;
   static constexpr std::uint16_t NoVerticalSpeed = 0x800;

   Parser(AbstractSender* sender, std::shared_ptr<traffic::AssignShortId> shortIds);

   // One message (id and payload); false when it was not taken.
   bool Process(const OwnPosition& own, std::span<const std::uint8_t> frame);

   std::pair<map::Coordinate3D, std::uint32_t> GetOwnPosition() const;
   Ownship GetOwnship() const;
   ForeFlightId GetForeFlightId() const;
   std::uint32_t GetHeartbeatTime() const noexcept { return m_heartbeatTime.load(); }
   void SetHeartbeatTime(std::uint32_t ms) noexcept { m_heartbeatTime = ms; }
   // Traffic reports dropped because the own position was not known.
   std::uint32_t GetNoOwnPositionDrops() const noexcept { return m_noOwnPosition.load(); }
   FISBParser& GetFISBParser() noexcept { return m_fisb; }

   static float ExtractCoordinate(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) noexcept;
   static float ExtractAltitude(std::uint16_t code) noexcept;
   static float ExtractHorSpeed(std::uint16_t code) noexcept;
   static float ExtractVerSpeed(std::uint16_t code) noexcept;

   // The records of a traffic report; time 0 when there is no item.
   traffic::ItemKey ParseTrafficItem(const OwnPosition& own, std::span<const std::uint8_t> frame);

private:
   bool ParseHeartBeat(std::span<const std::uint8_t> frame);
   bool ParseUplink(std::span<const std::uint8_t> frame);
   bool ParseOwnship(std::span<const std::uint8_t> frame);
   bool ParseOwnshipGeomAlt(std::span<const std::uint8_t> frame);
   bool ParseTraffic(const OwnPosition& own, std::span<const std::uint8_t> frame);
   bool ParseForeFlightID(std::span<const std::uint8_t> frame);
   static bool ParseStratuxStatus(std::span<const std::uint8_t> frame);

   mutable std::mutex m_mutex;
   float m_maxDistance = 100000.0f;    // m
   float m_maxAltitudeDiff = 15000.0f; // m
   std::array<std::uint8_t, 8> m_status{};
   std::atomic<std::uint32_t> m_heartbeatTime{0};
   Ownship m_ownship;
   ForeFlightId m_foreFlight;
   ActiveTraffic m_traffic;
   AbstractSender* m_sender;
   FISBParser m_fisb;
   std::atomic<std::uint32_t> m_noOwnPosition{0};
};

} // namespace vazu::gdl90
