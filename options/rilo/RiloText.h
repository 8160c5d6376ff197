#pragma once

#include "foundation/units/Unit.h"
#include "options/rilo/EngineType.h"
#include "options/rilo/RiloChannel.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rilo {

// One row of a name table: rows are sorted by id.
struct IdName
{
   std::int32_t id;
   const char* name;
};

// The texts by which the display names channels, functions, sensors and
// engines. The tables are fixed in the program.
class Text
{
public:
   // Function names (136 rows), engine names (21) and switch-input functions (3).
   static std::span<const IdName> Functions() noexcept;
   static std::span<const IdName> Engines() noexcept;
   static std::span<const IdName> SwitchFunctions() noexcept;
   // The row of an id by bisection: an id outside the table gives the first
   // row, an id inside it that the table lacks the next higher row.
   static const IdName& Find(std::span<const IdName> table, std::int32_t id) noexcept;

   // The channel letter of a logical type; '0' for a kind not known.
   static char GetLetter(LogicalType type) noexcept;
   // Letter, then the tens and units digits of number + 1 (A01 for analog
   // floating input 0); meant for numbers 0 to 98.
   static std::string GetName(LogicalType type, int number);
   // Short name, separator and function name, at most 31 characters.
   static std::string GetNameAndFunction(const Channel& channel, const char* separator);
   // Words for the low and high end of a position function's range.
   static const char* GetMinText(FunctionType function) noexcept;
   static const char* GetMaxText(FunctionType function) noexcept;
   // Full-scale text of a generic sensor, null for any other sensor.
   static const char* GetGenericMaxText(SensorType sensor) noexcept;
   // The sensor's name, "Error" for an unknown sensor.
   static const char* GetName(SensorType sensor) noexcept;
   static const char* GetName(EngineType engine) noexcept;
};

// The engine types a user may select, in the order offered.
std::vector<EngineType> GetEngines();

// The offset a channel of this function takes: the editor allows -limit to
// +limit with the decimals given, in the unit given.
struct OffDecUnit
{
   float limit = -1.0f;
   int decimals = -1;
   unit::Key unit = unit::NoUnit;
};

OffDecUnit GetOffDecUnit(FunctionType function) noexcept;
bool IsOffset(FunctionType function) noexcept;

} // namespace rilo
