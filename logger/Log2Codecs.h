#pragma once

#include "can/Id.h"
#include "logger/Log2Records.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The payloads of the record kinds and the tables that name the logged value
// slots. Each codec's ToBytes and Extract are the two halves of one format.
namespace logger2::base {

// Slots of the Precise record: scaled varints.
enum class PreciseId : std::uint8_t
{
   GNSSLongitude = 0,
   GNSSLatitude = 1,
   GNSSTrueTrack = 2,
   BaroCorrection = 3,
   UTCTime = 4,
   EngineTotalTime = 5,
   FlightTotalTime = 6,
   OnPowerTotalTime = 7,
   EngineRunTime = 8,
   FlyingTime = 9,
   TotalFuel = 10,
   FuelUsed = 11,
};
inline constexpr unsigned PreciseSlots = 12;

// Slots of the Flight record: half floats as received on CAN. 23-25 have no
// value.
enum class FlightId : std::uint8_t
{
   AccX = 0,
   AccY = 1,
   AccZ = 2,
   Roll = 3,
   Pitch = 4,
   YawTrackAngle = 5,
   RollRate = 6,
   PitchRate = 7,
   YawRate = 8,
   StaticPressure = 9,
   DifferentialPressure = 10,
   IndicatedAirspeed = 11,
   CalibratedAirspeed = 12,
   TrueAirspeed = 13,
   VerticalSpeed = 14,
   PressureAltitude = 15,
   BaroCorrectedAltitude = 16,
   DensityAltitude = 17,
   MagneticDeclination = 18,
   OutsideAirTemperature = 19,
   GNSSTrueTrack = 20,
   GNSSGroundSpeed = 21,
   GNSSAltitude = 22,
   HeadingRate = 26,
   SideSlip = 27,
   UserPitchCorrection = 28,
   GyroBiasRollRate = 29,
   GyroBiasPitchRate = 30,
   GyroBiasYawRate = 31,
};
inline constexpr unsigned FlightSlots = 32;

// Slots of the U32 record: raw 32-bit words.
enum class U32Id : std::uint8_t
{
   UTCDate = 0,
   GNSSStatus = 1,
   EngineStatus1 = 2,
   EngineStatusA1 = 3,
   EngineStatusB1 = 4,
   EngineSensorStatus1 = 5,
   EngineDeviceStatus1 = 6,
};
inline constexpr unsigned U32Slots = 7;

template <class Slot>
struct SlotRow
{
   Slot slot;
   can::Id id;
};

extern const std::array<SlotRow<PreciseId>, PreciseSlots> gaPidCid;
extern const std::array<SlotRow<FlightId>, FlightSlots> gaFidCid;
extern const std::array<SlotRow<U32Id>, U32Slots> gaUidCid;

// The CAN id of a slot; Invalid for a slot the table does not hold.
can::Id ToCanId(PreciseId id) noexcept;
can::Id ToCanId(FlightId id) noexcept;
can::Id ToCanId(U32Id id) noexcept;

} // namespace logger2::base

namespace logger2::data {

// A presence mask and one value per mask bit; values of clear bits are
// ignored by the writer and zero after reading.
template <class Slot, class Value, class Mask>
struct ContentArray
{
   static constexpr unsigned Capacity = sizeof(Mask) * 8;

   Mask mask = 0;
   std::array<Value, Capacity> values{};

   void Set(Slot slot, Value value) noexcept
   {
      const auto i = static_cast<unsigned>(slot);
      if (i < Capacity) {
         mask |= Mask{1} << i;
         values[i] = value;
      }
   }
   bool Has(Slot slot) const noexcept
   {
      const auto i = static_cast<unsigned>(slot);
      return i < Capacity && ((mask >> i) & 1u) != 0;
   }
   std::optional<Value> Get(Slot slot) const noexcept
   {
      return Has(slot) ? std::optional(values[static_cast<unsigned>(slot)]) : std::nullopt;
   }
};

using PreciseContent = ContentArray<base::PreciseId, double, std::uint32_t>;
// Half floats (numeric::HalfFloat bits).
using FlightContent = ContentArray<base::FlightId, std::uint16_t, std::uint64_t>;
using U32Content = ContentArray<base::U32Id, std::uint32_t, std::uint64_t>;

struct String
{
   enum class Id : std::uint8_t
   {
      Debug = 0,
      Info = 1,
      Pilot = 2,
      Message = 3,
      Ackwnoledge = 4,
   };
   static std::string_view GetText(Id id) noexcept;

   std::string text;
   Id id = Id::Debug;
   bool operator==(const String&) const = default;
};

struct Message
{
   std::uint16_t id = 0;
   std::uint8_t category = 0;
   std::string text;
   bool operator==(const Message&) const = default;
};

struct Ackwnoledge
{
   std::uint16_t id = 0;
   std::uint8_t kind = 0;
   bool operator==(const Ackwnoledge&) const = default;
};

// The non-flight value-store keys chosen at an engine start and their
// latest half-float values, one per key.
class KeyVector
{
public:
   void DefineKeys(std::vector<std::uint16_t> keys)
   {
      m_keys = std::move(keys);
      m_values.assign(m_keys.size(), 0);
   }
   const std::vector<std::uint16_t>& GetKeys() const noexcept { return m_keys; }
   std::vector<std::uint16_t>& GetValues() noexcept { return m_values; }
   const std::vector<std::uint16_t>& GetValues() const noexcept { return m_values; }

private:
   std::vector<std::uint16_t> m_keys;
   std::vector<std::uint16_t> m_values;
};

} // namespace logger2::data

namespace logger2::memio {

// Longest texts a record keeps.
inline constexpr unsigned MaxStringText = 80;
inline constexpr unsigned MaxMessageText = 64;

namespace detail {

struct PreciseScale
{
   base::PreciseId id;
   double offset;
   double scale;
};
extern const std::array<PreciseScale, base::PreciseSlots> g_aC;

} // namespace detail

struct String
{
   static std::vector<std::uint8_t> ToBytes(const data::String& value);
   static std::optional<data::String> Extract(std::span<const std::uint8_t> payload);
   static std::optional<data::String> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

// raw = scale x (value + offset) + 0.5 as a varint; a negative value +
// offset is logged as raw 0 with a message.
struct Precise
{
   static std::vector<std::uint8_t> ToBytes(const data::PreciseContent& value);
   static std::optional<data::PreciseContent> Extract(std::span<const std::uint8_t> payload);
   static std::optional<data::PreciseContent> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

struct Flight
{
   static std::vector<std::uint8_t> ToBytes(const data::FlightContent& value);
   static std::optional<data::FlightContent> Extract(std::span<const std::uint8_t> payload);
   static std::optional<data::FlightContent> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

struct U32
{
   static std::vector<std::uint8_t> ToBytes(const data::U32Content& value);
   static std::optional<data::U32Content> Extract(std::span<const std::uint8_t> payload);
   static std::optional<data::U32Content> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

// Milliseconds since the time of the page head.
struct Delay
{
   static std::vector<std::uint8_t> ToBytes(std::uint32_t delayMs);
   static std::optional<std::uint32_t> Extract(std::span<const std::uint8_t> payload);
   static std::optional<std::uint32_t> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

struct Message
{
   static std::vector<std::uint8_t> ToBytes(const data::Message& value);
   static std::optional<data::Message> Extract(std::span<const std::uint8_t> payload);
   static std::optional<data::Message> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

struct Ackwnoledge
{
   static std::vector<std::uint8_t> ToBytes(const data::Ackwnoledge& value);
   static std::optional<data::Ackwnoledge> Extract(std::span<const std::uint8_t> payload);
   static std::optional<data::Ackwnoledge> Extract(const base::RecordView& view) { return Extract(view.GetData()); }
};

// 16-bit words, two bytes each (the NonFlightKeys and NonFlightValues
// payloads); an odd last byte is ignored.
std::vector<std::uint8_t> WordsToBytes(const std::vector<std::uint16_t>& words);
std::vector<std::uint16_t> BytesToWords(std::span<const std::uint8_t> payload);

} // namespace logger2::memio
