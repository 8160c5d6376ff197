#pragma once

#include "devices/gnss/ReceiverNMEA.h"
#include "devices/model/AbstractExternalNMEAReceiver.h"
#include "devices/nmea/ParserExtended.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace vazu::gnss {

// The "NMEA in" device: a GNSS navigator whose fix, route, active waypoint
// and COM frequency the aircraft-state model takes over. It finds the port
// speed itself: every 3.5 s a port that gave fewer than four sentences goes
// to the next speed.
class ExtendedReceiverNMEA : public ReceiverNMEA, public AbstractExternalNMEAReceiver
{
public:
   static constexpr std::uint32_t BaudCheckMs = 3500;
   static constexpr std::uint32_t FrequencyMs = 1500;
   // The search order; 28800 is no termios speed, the port runs it at 19200.
   static constexpr std::array<std::uint32_t, 6> Baudrates{9600, 19200, 28800, 38400, 57600, 115200};

   explicit ExtendedReceiverNMEA(std::unique_ptr<serial::AbstractBus> port);

   void Process() override;
   // Alive as of the last speed check.
   bool IsAlive() const override { return m_alive.load(); }
   void CheckBaudrate();

   bool IsDirectToAvailable() const override;
   std::optional<navigation::Waypoint> GetDirectToIfDifferent(const navigation::Waypoint& current) const override;
   bool IsRouteAvailable(nmea::RTEMode mode) const override;
   std::optional<navigation::Route> GetRouteIfDifferent(nmea::RTEMode mode,
                                                        const navigation::Route& current) const override;
   bool IsNewRadioFrequency(float currentMHz) const override;
   nmea::helper::RadioFrequency::Value GetRadioFrequency() const override;

   // The speed the port runs at since the last step (0 before the first).
   std::uint32_t GetSpeedSet() const noexcept { return m_speedSet; }

private:
   const nmea::ParserExtended& GetExtendedParser() const noexcept;

   std::unique_ptr<serial::AbstractBus> m_port;
   std::size_t m_baudIndex = 0;
   std::uint32_t m_lastCheckMs;
   std::uint32_t m_speedSet = 0;
   std::atomic<bool> m_alive{false};
};

} // namespace vazu::gnss
