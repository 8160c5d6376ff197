#pragma once

#include "can/receiver/TrafficRecord.h"
#include "devices/model/flarm/Records.h"
#include "devices/model/traffic/AssignShortId.h"
#include "devices/nmea/Parser.h"

#include <cstdint>

namespace nmea::message {
inline constexpr std::uint8_t PFLAU = 10;
inline constexpr std::uint8_t PFLAA = 11;
inline constexpr std::uint8_t PFLAE = 13;
inline constexpr std::uint8_t PFLAO = 15;
} // namespace nmea::message

namespace vazu::flarm {

// The sentences of a FLARM: the GNSS ones of the base parser, and the
// status with the current alarm (PFLAU), a target (PFLAA), a self-test
// error (PFLAE) and an alert zone (PFLAO), each turned into its record. A
// record holds the last sentence of its kind until the next replaces it.
// Device thread only.
class Parser : public nmea::Parser
{
public:
   // Status word bits of the status record (frame 1800).
   static constexpr std::uint16_t StatusRecent = 1u << 1; // PFLAU within 2500 ms of the previous
   static constexpr std::uint16_t StatusGps = 1u << 2;
   static constexpr std::uint16_t StatusTransmits = 1u << 3;
   static constexpr std::uint32_t RecentMs = 2499;

   Parser();

   std::uint8_t Parse(const nmea::Fields& fields) override;

   bool ParsePFLAU(const nmea::Fields& fields);
   bool ParsePFLAA(const nmea::Fields& fields);
   bool ParsePFLAE(const nmea::Fields& fields);
   bool ParsePFLAO(const nmea::Fields& fields);

   const can::TrafficRecord& GetStatus() const noexcept { return m_status; }
   const traffic::ItemKey& GetTraffic() const noexcept { return m_traffic; }
   const AU& GetAU() const noexcept { return m_au; }
   const AE& GetAE() const noexcept { return m_ae; }
   const AO& GetAO() const noexcept { return m_ao; }

private:
   can::TrafficRecord m_status;
   traffic::ItemKey m_traffic;
   std::uint32_t m_lastAuMs;
   AU m_au;
   AE m_ae;
   AO m_ao;
};

} // namespace vazu::flarm
