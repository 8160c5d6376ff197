#pragma once

#include "can/Id.h"
#include "can/detail/IdDesc.h"
#include "foundation/units/Unit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace can {

// What a message id carries, and so how its value is shown.
enum class ValueKind : std::uint8_t
{
   Protocol = 1,   // protocol or service id
   Number = 2,     // plain number
   StatusWord = 3, // 32-bit status word, shown in hexadecimal
   Record = 4,     // raw record
   Date = 5,       // Julian day
   TimeOfDay = 6,  // seconds of day
   Physical = 7,   // physical value with a unit
};

namespace detail {

// One row of the id table.
struct IdDetail
{
   Id id;
   const char* name;
   ValueKind kind;
   unit::Key unit;        // unit on the bus; -1 none
   unit::Key displayUnit; // unit shown by default; -1 none
};

// The 267 rows sorted by id; row 0 is id 0 "Invalid".
const common::IdDesc<Id, IdDetail>& GetIdDetails() noexcept;

} // namespace detail

// The row of an id, row 0 ("Invalid") when the table lacks it.
inline const detail::IdDetail& GetIdDetail(Id id) noexcept
{
   return detail::GetIdDetails().FindBisection(id);
}

// A named list of ids shown together.
struct Group
{
   const char* name;
   std::uint32_t icon;
   const Id* ids;
   std::uint32_t count;

   const Id* begin() const noexcept { return ids; }
   const Id* end() const noexcept { return ids + count; }
};

const Group& GetMinibarGroupRPM() noexcept;
const Group& GetEditGroupFlight() noexcept;
// PRESS., TEMP., ELE., GEAR.
std::vector<const Group*> GetMinibarGroups();
// Power, PRESS., TEMP., ELE., GEAR.
std::vector<const Group*> GetPanelGroups();
// Flight (only when withFlight), Engine power, Engine pressure, Engine
// temperature, Engine other, Fuel, Electric, Rotorcraft.
std::vector<const Group*> GetEditGroups(bool withFlight);
// The ids of the edit groups other than Flight, ascending, each once.
std::vector<Id> GetNonFlightIds();

// Name of a unit kind by hardware id; "Unknown unit" for ids not known.
const char* GetHardwareName(unsigned hardwareId) noexcept;
// CANaerospace data type name; "N/A" above 31.
const char* GetDataTypeText(oldservice::DataType type) noexcept;
// High nibble, ".", low nibble: 0x1A gives "1.10".
std::string FormatVersion(std::uint8_t version);

namespace format {

// Status word as "0x" and eight hexadecimal digits, a date as dd.mm.yy,
// "Inv" for other kinds; empty when not valid.
std::string FormatUI32(std::uint32_t value, const detail::IdDetail& detail, bool valid);
// Time of day as hh:mm:ss, a physical value converted to the display unit
// with the precision as decimals, a plain number as printf "%*g" with the
// precision as width; "Inv" for other kinds; empty when not valid.
std::string FormatF(float value, const detail::IdDetail& detail, std::int8_t precision, bool valid);
// The name, with "(n)" (element index + 1) for vector ids: "CHT(4)".
std::string FormatLabel(ValueKey key, const detail::IdDetail& detail);

} // namespace format

} // namespace can
