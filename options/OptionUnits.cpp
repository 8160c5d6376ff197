#include "options/OptionUnits.h"

namespace option {

Units::Units()
{
   for (std::size_t g = 0; g < GroupCount; ++g)
      m_keys[g] = parameter::unit_group_util::GetDetaultKey(static_cast<parameter::UnitGroup>(g));
}

unit::Key Units::GetKey(parameter::UnitGroup group) const noexcept
{
   const auto g = static_cast<std::size_t>(group);
   return g < GroupCount ? m_keys[g] : unit::Key(-1);
}

void Units::SetKey(parameter::UnitGroup group, unit::Key key) noexcept
{
   const auto g = static_cast<std::size_t>(group);
   if (g >= GroupCount || m_keys[g] == key)
      return;
   m_keys[g] = key;
   m_dirty = true;
}

} // namespace option
