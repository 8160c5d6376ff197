#pragma once

#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"
#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace option {

// The pilot's unit choice per unit group (option block 0): a dirty flag, one
// unit key per group 0 to 17 starting at the groups' defaults, and the local
// time's offset from UTC.
class Units : public Base
{
public:
   static constexpr std::size_t GroupCount = 18;

   // The fields the settings dialogs edit: one unit choice per group the
   // pilot may change (named after the group) and the time zone.
   static const field::Block& Fields();

   Units();

   // The group must be 0 to 17 (18 means a fixed unit and has no entry).
   unit::Key GetKey(parameter::UnitGroup group) const noexcept;
   void SetKey(parameter::UnitGroup group, unit::Key key) noexcept;

   // Local time minus UTC in seconds (hours * 3600 + minutes * 60, the sign
   // of the hours); assigned directly with the dirty rule.
   std::int32_t timeZoneOffset = 0;

private:
   std::array<unit::Key, GroupCount> m_keys{};
};

namespace serialize {

class Units : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
