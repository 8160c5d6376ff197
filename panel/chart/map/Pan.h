#pragma once

#include <cstdint>

namespace panel::chart {

// The map's pan mode: while active the camera stays where the pilot moved
// it instead of following the aircraft. It ends by itself a time-out after
// the last activity.
class Pan
{
public:
   static constexpr std::int32_t DefaultTimeoutMs = 60000;

   // Inactive.
   Pan();

   // Starts (or restarts) the mode; height is the camera height to return to.
   void SetActive(float height);
   void SetInactive();
   bool IsActive() const;
   // Refreshes the activity time when active; whether it was active.
   bool KeepActive();
   // 1 right after activity down to 0 at the time-out.
   float GetTimeoutFactor() const;

   float GetSavedHeight() const noexcept { return m_savedHeight; }
   std::int32_t GetTimeout() const noexcept { return m_timeout; }

private:
   std::int32_t GetAge() const;

   std::uint32_t m_lastActivity;
   std::int32_t m_timeout = DefaultTimeoutMs;
   float m_savedHeight = 0;
};

} // namespace panel::chart
