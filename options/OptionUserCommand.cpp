#include "options/OptionUserCommand.h"

#include "OptionUserCommand_generated.h"

#include <algorithm>

namespace option::serialize {

std::vector<std::uint8_t> UserCommand::Pack(const Base& block) const
{
   const auto& user = static_cast<const option::UserCommand&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   const std::vector<std::uint8_t> commands(user.commands.begin(), user.commands.end());
   fbb.Finish(fbs::CreateUserCommandFBDirect(fbb, &commands));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool UserCommand::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "UserCommand";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::UserCommandFB* root = ReadStoredTable<fbs::UserCommandFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& user = static_cast<option::UserCommand&>(block);
   if (const auto* list = root->commands()) {
      const std::size_t n = std::min<std::size_t>(list->size(), option::UserCommand::ButtonCount);
      std::copy_n(list->begin(), n, user.commands.begin());
   }
   user.SetDirty(false);
   return true;
}

} // namespace option::serialize
