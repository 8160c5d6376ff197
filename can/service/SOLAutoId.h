#pragma once

#include <cstdint>
#include <mutex>

namespace can {

// Automatic choice of this display's node id from the signs of life on the
// bus: listen 2000 ms (init), take the id just below the lowest id above 195
// in use and announce it (test), keep it when no unit with a higher serial
// number claims it within 3000 ms (or 8001 ms at the latest) (fixed). A
// collision with a higher serial moves the display one id down and tests again.
class SOLAutoId
{
public:
   enum class State : std::uint8_t
   {
      Init,
      Test,
      Fixed,
   };

   static constexpr std::uint8_t NoId = 255;
   static constexpr std::uint8_t LowestAutoRange = 195; // ids above this count
   static constexpr std::uint32_t InitMs = 2000;
   static constexpr std::uint32_t TestMs = 3000;
   static constexpr std::uint32_t ForceFixedMs = 8001;

   SOLAutoId(std::uint8_t hardwareId, std::uint32_t serial);
   SOLAutoId(const SOLAutoId&) = delete;
   SOLAutoId& operator=(const SOLAutoId&) = delete;

   // Feeds one received sign of life (its node and serial), or (0, 0) for the
   // periodic check. True when a sign of life should be sent now.
   bool Update(std::uint8_t node, std::uint32_t serial);

   // Starts over (init, nothing seen), with the listening time from now.
   void Reset();

   State GetState() const;
   // The automatic id (255 until chosen).
   std::uint8_t GetAutoId() const;
   // The node id to use: the automatic id, or the hardware id while it is 255.
   std::uint8_t GetNodeId() const;
   std::uint8_t GetLowestId() const;
   std::uint8_t GetHardwareId() const noexcept { return m_hardwareId; }
   std::uint32_t GetSerial() const noexcept { return m_serial; }

private:
   // A unit with a higher serial claims the automatic id: one id down, and
   // that one is tested from now.
   void StepDown(std::uint32_t now) noexcept;

   mutable std::mutex m_mutex;
   const std::uint32_t m_serial;
   std::uint32_t m_startMs;
   const std::uint8_t m_hardwareId;
   std::uint8_t m_lowestId = NoId;
   std::uint8_t m_autoId = NoId;
   State m_state = State::Init;
};

} // namespace can
