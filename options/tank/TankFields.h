#pragma once

#include "options/FieldInfo.h"
#include "options/tank/TankBase.h"

#include <functional>
#include <string_view>

// A fuel tank's record as the tank dialogs edit it, row by row.
namespace tank {

// The record the rows write; written runs after every write with the
// field's name (the dialog sends what changed to the unit).
struct TankRecord : option::Base
{
   TankBase* tank = nullptr;
   std::function<void(std::string_view field)> written;
};

inline constexpr option::Key TankKey = 0xA385;

// "Empty" and "Full": the level sensor's raw values of the empty and the
// full tank (c4, c5) as typed text with 2 decimals; "Tank capacity": the
// litres of a linear tank (5 to 200 l, in the pilot's volume unit), which
// makes the shape the straight line from empty to that volume.
const option::field::Block& TankFields() noexcept;

// The volume of the shape's last point in litres; 0 without points.
float GetCapacity(const TankBase& tank) noexcept;

} // namespace tank
