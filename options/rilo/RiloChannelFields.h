#pragma once

#include "options/FieldInfo.h"
#include "options/rilo/RiloChannel.h"

#include <cstdint>
#include <functional>
#include <string_view>

// An engine-unit channel as the channel dialogs edit it: in place, in the
// unit object's list, so that every accepted row is in the record at once.
namespace rilo {

// The record the rows write; written runs after every write (the dialog
// hands the record on to the unit object).
struct ChannelRecord : option::Base
{
   Channel* channel = nullptr;
   std::function<void()> written;
};

inline constexpr option::Key ChannelKey = 0xA285;

// "Isolated", "Report time", "Filter", "Pulses", "Reduction", "Correction",
// "Sensor range" of the channel edit, and the two ends "low" and "high" of
// a position's range.
const option::field::Block& ChannelFields() noexcept;

// The engine unit's own settings as the set-up dialog edits them; written
// runs after every write with the field's name.
struct EngineRecord : option::Base
{
   std::int32_t engineType = -1;
   std::int32_t switchFunction = 0;
   std::int32_t startRpm = 1300;
   std::function<void(std::string_view field)> written;
};

inline constexpr option::Key EngineKey = 0xA485;

// "Engine model" (the engines offered, in order), "Rilo switch function"
// and "iS start switch RPM threshold" (1300, "Not in use", to 4500 RPM).
const option::field::Block& EngineFields() noexcept;

// A report or filter time in seconds as the channel keeps it: hundredths,
// rounded to the nearest (0.7 s is 70, not 69) and kept within a byte.
std::uint8_t ToHundredths(double seconds) noexcept;

} // namespace rilo
