#pragma once

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdint>

namespace testsupport {

// Puts a 32-bit status word into the live value store, stamped now minus age.
inline void StoreWord(can::DirectNOD& store, can::Id id, std::uint32_t word, std::uint32_t ageMs = 0)
{
   store.Store(id, 0, can::StampedRegister(can::Register::FromU32(word), common::GetTime() - ageMs));
}

inline void StoreFloat(can::DirectNOD& store, can::Id id, float value, std::uint32_t ageMs = 0)
{
   store.Store(id, 0, can::StampedRegister(can::Register::FromFloat(value), common::GetTime() - ageMs));
}

} // namespace testsupport
