#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace option {

// The command (vazu::Command) of each user-assignable key event, indexed by
// vazu::ButtonId 0 to 6 (option block 32).
struct UserCommand : Base
{
   static constexpr std::size_t ButtonCount = 7;

   // The fields the settings dialogs edit: the command of each key event
   // that has a key (ids 3 and 4 have none).
   static const field::Block& Fields();

   // User: checklist; User long: logbook; Pager long: nearest airfields;
   // two ids without a key event; External: autopilot disable; External
   // long: autopilot level.
   std::array<std::uint8_t, ButtonCount> commands{11, 3, 5, 0, 0, 2, 13};

   void SetCommand(std::size_t button, std::uint8_t command) { Set(commands.at(button), command); }
};

namespace serialize {

class UserCommand : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
