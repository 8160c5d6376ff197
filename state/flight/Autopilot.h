#pragma once

#include "foundation/time/StampedValue.h"
#include "options/flash/FlashAutopilot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace vazu::autopilot {

// Requests of an autopilot command.
enum class Operation : std::uint8_t
{
   Disconnect = 0,
   Activate = 1,
};

// The autopilot's status report, two 32-bit words. In the first: bits 8-11
// the lateral mode, 12-15 the vertical mode (0 = axis off), bit 24 the status
// carries the engaged bit, bit 25 engaged, bits 26-29 an error code.
struct Status
{
   std::array<std::uint32_t, 2> words{};

   std::uint8_t GetLateralMode() const noexcept { return static_cast<std::uint8_t>((words[0] >> 8) & 0xFu); }
   std::uint8_t GetVerticalMode() const noexcept { return static_cast<std::uint8_t>((words[0] >> 12) & 0xFu); }
   bool HasEngagedBit() const noexcept { return (words[0] & (1u << 24)) != 0; }
   bool IsEngaged() const noexcept { return (words[0] & (1u << 25)) != 0; }
   std::uint8_t GetErrorCode() const noexcept { return static_cast<std::uint8_t>((words[0] >> 26) & 0xFu); }
   friend bool operator==(const Status&, const Status&) = default;
};

// "OK", "Out of range", ... for codes 0 to 10; "Error code N" for the rest.
std::string GetErrorText(unsigned int code);

// Detects an axis dropping out between two status reports.
class DisconnectDetector
{
public:
   // (lateral dropped, vertical dropped).
   std::pair<bool, bool> TestAndUpdate(const Status& status) noexcept;

private:
   std::uint8_t m_lateral = 0;
   std::uint8_t m_vertical = 0;
};

// The autopilot status and limits to show.
class DisplayData
{
public:
   using StatusGetter = std::function<common::StampedValue<Status>()>;
   using LimitsGetter = std::function<bool(flash::autopilot::Limits&)>;

   DisplayData(StatusGetter&& statusGetter, LimitsGetter&& limitsGetter);

   // Reads the status; returns what the getter gave (fresh or not).
   common::StampedValue<Status> Update();

   const Status& GetStatus() const noexcept { return m_status; }
   bool IsActive() const noexcept { return m_active != 0; }
   bool IsLimitsLoaded() const noexcept { return m_limitsLoaded != 0; }
   const flash::autopilot::Limits& GetLimits() const noexcept { return m_limits; }
   // The unit's limits changed: the next update reads them again.
   void ClearLimitsLoaded() noexcept { m_limitsLoaded = 0; }

private:
   Status m_status;
   std::uint8_t m_active = 0;
   std::uint8_t m_limitsLoaded = 0;
   flash::autopilot::Limits m_limits;
   StatusGetter m_statusGetter;
   LimitsGetter m_limitsGetter;
};

} // namespace vazu::autopilot
