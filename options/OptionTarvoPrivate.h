#pragma once

#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

namespace option {

// Settings that stay with this display and are never copied (option block
// 103): whether the video view is shown at start-up.
struct TarvoPrivate : Base
{
   bool videoAtStart = false;

   void SetVideoAtStart(bool value) { Set(videoAtStart, value); }
};

namespace serialize {

class TarvoPrivate : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
