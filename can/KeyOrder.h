#pragma once

#include "can/Id.h"
#include "can/detail/IdDesc.h"

#include <cstddef>

// Ordering of value-store keys and row indexes of the id tables, for the
// tables that list logged values by id.
namespace can {

// By message id, then by element index: CHT(1), CHT(2), EGT(1).
constexpr bool KeyLess(ValueKey a, ValueKey b) noexcept
{
   const auto ia = ToU16(GetKeyId(a));
   const auto ib = ToU16(GetKeyId(b));
   return ia < ib || (ia == ib && GetKeyIndex(a) < GetKeyIndex(b));
}

} // namespace can

namespace common {

// The index of the id's row in the table; -1 when the table lacks the id.
template <typename IdType, typename Detail>
int FindIndexBisection(const IdDesc<IdType, Detail>& table, IdType id) noexcept
{
   const Detail& row = table.FindBisection(id);
   return row.id == id ? static_cast<int>(&row - table.GetFirst()) : -1;
}

} // namespace common
