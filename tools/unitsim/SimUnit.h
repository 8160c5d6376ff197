#pragma once

#include "can/Message.h"
#include "tools/unitsim/FlightScript.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace unitsim {

// Puts one frame on the bus; false when it could not be sent.
using Sender = std::function<bool(const can::Message&)>;

// One simulated unit on the bus: its sign of life once a second and its values
// at their own rates, read from the flight state. Later kinds answer service
// requests through Process.
class AbstractSimUnit
{
public:
   AbstractSimUnit(std::string name, std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial);
   virtual ~AbstractSimUnit() = default;
   AbstractSimUnit(const AbstractSimUnit&) = delete;
   AbstractSimUnit& operator=(const AbstractSimUnit&) = delete;

   // Sends what is due at timeMs of the simulation clock. Each value goes out
   // at most once per call, so a late call sends no burst.
   void Tick(std::uint32_t timeMs, const FlightState& state, const Sender& send);

   // A frame from the bus (already addressed to all or to this node) while
   // the flight is at state; true when the unit took it. The base takes
   // nothing.
   virtual bool Process(const can::Message& message, const FlightState& state, const Sender& send);

   const std::string& GetName() const noexcept { return m_name; }
   std::uint8_t GetNode() const noexcept { return m_node; }
   std::uint8_t GetHardwareId() const noexcept { return m_hardwareId; }
   std::uint32_t GetSerial() const noexcept { return m_serial; }
   std::uint64_t GetFramesSent() const noexcept { return m_framesSent; }

   // The ids this unit publishes (with element index), in publication order.
   std::vector<std::pair<can::Id, std::uint8_t>> GetPublishedKeys() const;

protected:
   using FloatSource = std::function<double(const FlightState&)>;
   using WordSource = std::function<std::uint32_t(const FlightState&)>;

   // A float value every periodMs.
   void Publish(can::Id id, std::uint32_t periodMs, FloatSource value, std::uint8_t index = 0);
   // An unsigned 32-bit value (status words, dates) every periodMs.
   void PublishWord(can::Id id, std::uint32_t periodMs, WordSource value);

   bool SendCounted(const can::Message& m, const Sender& send);

private:
   struct Publication
   {
      can::Id id;
      std::uint8_t index;
      std::uint32_t periodMs;
      can::oldservice::DataType type;
      FloatSource floatValue;
      WordSource wordValue;
      std::uint32_t nextMs;
   };

   std::string m_name;
   std::uint8_t m_node;
   std::uint8_t m_hardwareId;
   std::uint32_t m_serial;
   std::vector<Publication> m_publications;
   std::uint32_t m_nextSignOfLifeMs;
   std::uint64_t m_framesSent = 0;
};

// The air-data, attitude and GNSS unit (hardware id 3).
class AirDataUnit : public AbstractSimUnit
{
public:
   static constexpr std::uint8_t HardwareId = 3;
   static constexpr std::uint8_t DefaultNode = 210;
   AirDataUnit(std::uint8_t node = DefaultNode, std::uint32_t serial = 30001);
};

// The engine data-acquisition unit (hardware id 2) on an electronically
// controlled engine: "Engine status 1" carries the engine type in bits 20-31,
// the status mode in bits 0-1 (1 OK) and both lanes alive (bits 2 and 3).
// The engine's hours are the engine's own: the display counts and reports
// them ("Engine total time"), and where its report strays from the engine's
// by more than HoursTolerance the unit sets the display's counter (module
// configuration 64), as at the display's first start.
class EngineUnit : public AbstractSimUnit
{
public:
   static constexpr double HoursTolerance = 0.01; // h, 36 s
   static constexpr std::uint8_t SetEngineHoursCode = 64;
   static constexpr std::uint8_t HardwareId = 2;
   static constexpr std::uint8_t DefaultNode = 230;
   static constexpr std::uint16_t DefaultEngineType = 300; // Rotax 912 iS
   EngineUnit(std::uint8_t node = DefaultNode, std::uint32_t serial = 20001,
              std::uint16_t engineType = DefaultEngineType);

   static std::uint32_t MakeStatus1(std::uint16_t engineType) noexcept;

   bool Process(const can::Message& message, const FlightState& state, const Sender& send) override;
};

// A unit that only makes itself known: its sign of life, whose identity the
// responders complete (the compass, hardware id 1, and the input/output box,
// hardware id 23, whose values are not simulated).
class IdentityUnit : public AbstractSimUnit
{
public:
   using AbstractSimUnit::AbstractSimUnit;
};

} // namespace unitsim
