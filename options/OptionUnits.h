#pragma once

#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"

#include <array>
#include <cstddef>

namespace option {

// The pilot's unit choice per unit group (option block 0): a dirty flag and
// one unit key per group 0 to 17, starting at the groups' defaults.
class Units
{
public:
   static constexpr std::size_t GroupCount = 18;

   Units();

   // The group must be 0 to 17 (18 means a fixed unit and has no entry).
   unit::Key GetKey(parameter::UnitGroup group) const noexcept;
   void SetKey(parameter::UnitGroup group, unit::Key key) noexcept;

   bool IsDirty() const noexcept { return m_dirty; }
   void SetDirty(bool dirty) noexcept { m_dirty = dirty; }

private:
   bool m_dirty = false;
   std::array<unit::Key, GroupCount> m_keys{};
};

} // namespace option
