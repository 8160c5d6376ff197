#pragma once

#include <cstdint>

namespace vazu::radio {

// Which frequency of a COM radio.
enum class FreqType : std::uint8_t
{
   Active = 0,
   Standby = 1,
};

} // namespace vazu::radio
