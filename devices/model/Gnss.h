#pragma once

#include "foundation/parallel/ChangeCount.h"
#include "foundation/time/JulianDay.h"
#include "foundation/time/StampedValue.h"
#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <mutex>

namespace can {
class DirectNOD;
}

// The GNSS fix the aircraft-state model takes from the CAN bus: the GNSS
// units publish it as values with element index 0 and 1 (two banks).
namespace vazu::gnss {

// One CAN GNSS source, filtered as its values arrive.
class Bank
{
public:
   // Read every 50 ms with the element index of the bank.
   void Update(const can::DirectNOD& store, std::uint8_t index);

   // Low 16 bits the satellites, bits 16 to 18 the fix value.
   const common::StampedValue<std::uint32_t>& GetStatus() const noexcept { return m_status; }
   unsigned GetSatellites() const noexcept { return m_status.value & 0xFFFFu; }
   unsigned GetFix() const noexcept { return m_status.value >> 16 & 0x7u; }
   const map::Coordinate3D& GetCoordinate() const noexcept { return m_coordinate; }
   std::uint32_t GetPositionMs() const noexcept { return m_positionMs; }
   const common::StampedValue<float>& GetGroundSpeed() const noexcept { return m_groundSpeed; } // m/s
   const common::StampedValue<float>& GetTrack() const noexcept { return m_track; }             // rad [0, 2 pi)
   const common::StampedValue<float>& GetTimeOfDay() const noexcept { return m_timeOfDay; }     // UTC s
   const common::StampedValue<common::JulianDay>& GetDate() const noexcept { return m_date; }   // UTC
   bool IsFresh() const noexcept { return m_fresh; }
   // Fresh, and a valid coordinate other than exactly (0, 0).
   bool IsValid() const noexcept { return m_valid; }

   // x reduced modulo 2 pi into [-pi, pi).
   static float Wrap(float x) noexcept;

private:
   common::StampedValue<std::uint32_t> m_status;
   map::Coordinate3D m_coordinate;
   std::uint32_t m_positionMs = common::GetTime() - common::StampedValue<float>::NeverReceivedAgeMs;
   common::StampedValue<float> m_groundSpeed;
   common::StampedValue<float> m_track;
   common::StampedValue<float> m_timeOfDay;
   common::StampedValue<common::JulianDay> m_date;
   bool m_fresh = false;
   bool m_valid = false;
};

// Banks 0 and 1 and the active one: bank 0 when valid, else bank 1 when
// valid, else bank 0. Updated on the GUI thread, which reads the banks
// directly; other threads (the NMEA output) take a copy under the lock.
// A frame that reads a bank notes the fix's change count: it asks for the
// next frame once the fix changed by a step that may show (its status,
// freshness or the active bank, the ground speed by 0.05 m/s, the track by
// a milliradian). The position has a count of its own (half a metre), which
// the reader that shows the GNSS position notes: the INS position, when
// there is one, is drawn with its own room to move. The clock's time and
// date are left to the keep-alive frame.
class GNSS
{
public:
   static constexpr int BankCount = 2;
   static constexpr float PositionStep = 0.5f; // m
   static constexpr float SpeedStep = 0.05f;   // m/s
   static constexpr float TrackStep = 0.001f;  // rad

   void Update(const can::DirectNOD& store);

   const Bank& GetActive() const noexcept
   {
      m_changes.Note();
      return m_banks[m_active];
   }
   const Bank& GetBank(int bank) const noexcept
   {
      m_changes.Note();
      return m_banks[bank == 1 ? 1 : 0];
   }
   int GetActiveBank() const noexcept
   {
      m_changes.Note();
      return m_active;
   }
   const common::ChangeCount& GetChanges() const noexcept { return m_changes; }
   const common::ChangeCount& GetPositionChanges() const noexcept { return m_positionChanges; }
   // For threads other than the GUI thread.
   Bank GetActiveCopy() const;

private:
   // What the change count last counted of a bank.
   struct Counted
   {
      std::uint32_t status = 0;
      bool fresh = false;
      bool valid = false;
      map::Coordinate3D coordinate;
      float groundSpeed = 0;
      float track = 0;
   };
   static bool HasChanged(const Counted& counted, const Bank& bank) noexcept;
   static bool HasMoved(const Counted& counted, const Bank& bank) noexcept;

   mutable std::mutex m_mutex;
   Bank m_banks[BankCount];
   int m_active = 0;
   Counted m_counted[BankCount];
   common::ChangeCount m_changes;
   common::ChangeCount m_positionChanges;
};

} // namespace vazu::gnss
