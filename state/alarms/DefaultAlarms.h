#pragma once

#include "can/Id.h"
#include "options/rilo/EngineType.h"

#include <cstdint>
#include <span>

namespace parameter {
class Bands;
class Parameter;
} // namespace parameter

namespace vazu::alarms {

namespace detail {

// Which bands of the table's colour a row goes to.
enum class Check : std::uint16_t
{
   Every = 0,
   Low = 1,
   High = 2,
};

// One row of a default-alarm table.
struct IdItem
{
   std::uint16_t id; // can::Id
   Check check;
   std::uint16_t conditions; // ConditionBit set
   std::uint16_t signals;    // SignalBit set
   unsigned int delay;       // seconds
   const char* message;
   const char* audio;
};

using Table = std::span<const IdItem>;

// Tables of factory alarms: red bands, yellow bands, and the yellow bands of
// the Rotax engines.
Table GetWarningTable() noexcept;
Table GetCautionTable() noexcept;
Table GetRotaxTable() noexcept;

// First row with that id and check, or null.
const IdItem* FindItem(Table table, can::Id id, Check check) noexcept;
// Puts the row's alarm on the band.
void SetAlarm(parameter::Bands& bands, int band, const IdItem* item);
// Red bands.
void ApplyWarning(Table table, parameter::Parameter& parameter);
// Yellow bands.
void ApplyCaution(Table table, parameter::Parameter& parameter);

} // namespace detail

// Fills the band alarm settings of a parameter with the factory defaults
// (message, voice, conditions, delay) when predefined settings for an engine
// are loaded.
struct DefaultAlarms
{
   // Returns the parameter's validity; an invalid parameter is left alone.
   static bool Apply(parameter::Parameter& parameter, rilo::EngineType engineType);
};

} // namespace vazu::alarms
