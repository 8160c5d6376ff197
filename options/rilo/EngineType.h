#pragma once

#include <cstdint>

namespace rilo {

// The engine model configured in the engine data-acquisition unit; it also
// selects the default bands. Electronic engines also report it in bits 20-31
// of "Engine status 1". Stored and exchanged as a signed 32-bit value.
enum class EngineType : std::int32_t
{
   NotConfigured = -1,
   None = 0, // "Generic Engine"
   Rotax912_100 = 100,
   Rotax914 = 101,
   Rotax912_80 = 102,
   Rotax582 = 103,
   Rotax912_100B = 104,
   Rotax912_80B = 105,
   Jabiru2200 = 200,
   Jabiru3300 = 201,
   Rotax912iS = 300,
   Rotax915iS = 301,
   Rotax916iS = 302,
   Type400 = 400,
   WMFlyS160 = 500,
   ULPowerRS232 = 600,
   ULPowerCAN125 = 601,
   ULPowerCAN500 = 602,
   LycomingCarb = 700,
   Type800 = 800,
   Type900 = 900,
   EPAPower = 1000,
};

constexpr std::int32_t ToInt(EngineType type) noexcept
{
   return static_cast<std::int32_t>(type);
}

} // namespace rilo
