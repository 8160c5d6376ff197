#pragma once

#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <array>
#include <cstddef>

namespace option {

// Three trim values (option block 23); kept with the settings, stays with
// this display.
struct Trim : Base
{
   static constexpr float Default = 10.0f;
   std::array<float, 3> values{Default, Default, Default};

   void SetValue(std::size_t i, float value) { Set(values.at(i), value); }
};

namespace serialize {

class Trim : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
