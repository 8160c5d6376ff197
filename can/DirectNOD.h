#pragma once

#include "can/Id.h"
#include "can/ReadRecord.h"
#include "foundation/time/StampedValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace can {

using StampedRegister = common::StampedValue<Register>;

namespace container {

// Fixed open-addressing table of 256 value slots under one mutex. A key keeps
// its slot for the life of the table; a new key finds no room once all slots
// are taken and its values are dropped. Never allocates.
class HashNOD
{
public:
   static constexpr std::size_t SlotCount = 256;
   static constexpr std::uint32_t NeverReceivedAgeMs = StampedRegister::NeverReceivedAgeMs;

   HashNOD();
   HashNOD(const HashNOD&) = delete;
   HashNOD& operator=(const HashNOD&) = delete;

   // Home slot of a key (16-bit multiplicative hash).
   static constexpr std::uint8_t Hash(ValueKey key) noexcept
   {
      std::uint16_t x = key;
      x = static_cast<std::uint16_t>((x ^ (x >> 8)) * 53075u);
      x = static_cast<std::uint16_t>((x ^ (x >> 7)) * 62667u);
      return static_cast<std::uint8_t>((x ^ (x >> 10)) & 0xFFu);
   }

   // Stores value and time under id | index << 11. False when the value was
   // dropped (table full for a new key, or key 0 which names nothing).
   bool Store(Id id, std::uint8_t index, const StampedRegister& value) noexcept;
   bool Store(ValueKey key, const StampedRegister& value) noexcept;

   // The stored value, or 0 stamped 25000 ms before now when the key was never
   // stored. Never inserts.
   StampedRegister Get(Id id, std::uint8_t index = 0) const noexcept;
   StampedRegister Get(ValueKey key) const noexcept;

   // Whether a value was ever stored under the id (the stale default of a
   // never received value reads as 0, which may be a valid value).
   bool WasStored(Id id, std::uint8_t index = 0) const noexcept;

   // Value of a slot (a cached slot index); the stale default for -1.
   StampedRegister GetAt(std::int16_t slot) const noexcept;

   // Slot of a key, -1 when absent.
   std::int16_t FindSlot(ValueKey key) const noexcept;

   // Number of slots with a key.
   std::size_t GetUsedCount() const noexcept;

   // The ValueSignature of the values stored now under the keys (sorted, each
   // once) and of the key count: what a ReadRecord gives for a frame that
   // read exactly these values. The keys of change counters
   // (common::ChangeCount) sign their counts. Notes no read.
   std::uint64_t Sign(const std::vector<ValueKey>& keys) const noexcept;
   // Whether every register still holds a float within its room of the
   // value drawn (a key gone or no longer a finite float is not). Notes no
   // read.
   bool IsWithin(const std::vector<ReadRecord::Tolerance>& tolerated) const noexcept;

protected:
   // Claims a slot for the key without touching its value; -1 when full.
   std::int16_t Reserve(ValueKey key) noexcept;

private:
   // Slot of the key; when absent and claim is true, the first free slot of
   // its probe sequence is claimed. -1 when absent (or no room). Mutex held.
   int ProbeLocked(ValueKey key, bool claim) noexcept;
   int ProbeLocked(ValueKey key) const noexcept;
   std::size_t GetUsedCountLocked() const noexcept;
   // The value of a key, the stale default when absent. Mutex held.
   StampedRegister GetLocked(ValueKey key) const noexcept;

   std::array<ValueKey, SlotCount> m_keys{};
   std::array<StampedRegister, SlotCount> m_values{};
   std::array<bool, SlotCount> m_stored{};
   mutable std::mutex m_mutex;
};

} // namespace container

// The live value store: the latest value and arrival time of every value id
// heard on the bus. The hot ids have their slot reserved at construction, so
// readers can go straight to it.
class DirectNOD : public container::HashNOD
{
public:
   // clang-format off
   static constexpr std::array<Id, 52> CachedIds = {
      Id::UtcDate, Id::UtcTime, Id::Pitch, Id::Roll, Id::YawTrackAngle, Id::PitchRate,
      Id::RollRate, Id::YawRate, Id::HeadingRate, Id::IndicatedAirspeed, Id::TrueAirspeed,
      Id::BaroCorrectedAltitude, Id::BaroCorrection, Id::VerticalSpeed, Id::PressureAltitude,
      Id::DensityAltitude, Id::DifferentialPressure, Id::StaticPressure, Id::InsLongitude,
      Id::InsLatitude, Id::MagneticDeclination, Id::MagneticHeading, Id::TrueHeading,
      Id::UserPitchCorrection, Id::EngineStatus1, Id::EngineStatusA1, Id::EngineStatusB1,
      Id::EngineSensorStatus1, Id::EngineDeviceStatus1, Id::COLevel, Id::Brightness,
      Id::ThrottlePosition, Id::PropellerPitchPosition, Id::OutsideAirTemperature,
      Id::WindDirection, Id::WindSpeed, Id::AileronsTrimPosition, Id::ElevatorTrimPosition,
      Id::RudderTrimPosition, Id::FlapsPosition, Id::CollectivePosition, Id::AccX, Id::AccY,
      Id::AccZ, Id::SideSlip, Id::FlyingStatus, Id::FlyingTime, Id::EngineTotalTime,
      Id::OnPowerTotalTime, Id::FlightTotalTime, Id::EngineRPM, Id::RotorRPM};
   // clang-format on

   // Reserves the cached ids in list order and sets Brightness to 1.0, fresh.
   DirectNOD();

   // Reserved slot of a cached id (index 0); -1 for other ids or no room.
   std::int16_t GetCachedSlot(Id id) const noexcept;

   // Value of a cached id read at its slot (element index 0).
   StampedRegister GetCached(Id id) const noexcept;

private:
   std::array<std::int16_t, CachedIds.size()> m_cachedSlots{};
};

} // namespace can
