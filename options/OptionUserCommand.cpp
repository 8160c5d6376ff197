/*
 * Stores one command byte for each key event and offers five of the seven to the settings dialogs.
 * The position in the array is the button id, both in memory and in the stored list, so entries
 * cannot be reordered without changing what saved settings mean. Dialog edits go through
 * SetCommand, while Unpack copies the bytes in directly and then clears the dirty flag.
 */
#include "options/OptionUserCommand.h"

#include "OptionUserCommand_generated.h"

#include <algorithm>

namespace option::serialize {

std::vector<std::uint8_t> UserCommand::Pack(const Base& block) const
{
   const auto& user = static_cast<const option::UserCommand&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The generated Direct function takes a pointer to a std::vector, so the fixed array is copied
   // into one first.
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
   // A table without the list is accepted and the block keeps its present commands, unlike the
   // units block, which refuses such a table.
   if (const auto* list = root->commands()) {
      // With 5 stored entries, ids 0 to 4 are set and ids 5 and 6 keep what they had, which is 2
      // and 13 in a new block.
      const std::size_t n = std::min<std::size_t>(list->size(), option::UserCommand::ButtonCount);
      std::copy_n(list->begin(), n, user.commands.begin());
   }
   user.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

template <std::size_t Button>
double GetButtonCommand(const Base& block)
{
   return static_cast<const UserCommand&>(block).commands[Button];
}

template <std::size_t Button>
void SetButtonCommand(Base& block, double command)
{
   static_cast<UserCommand&>(block).SetCommand(Button, field::detail::FromNumber<std::uint8_t>(command));
}

// The commands a key may run, in the order offered (9 and 12 are not).
constexpr field::Choice KeyCommands[] = {
   {"Not used", 0},          {"Autopilot menu", 1},  {"Autopilot level", 13}, {"Autopilot disable", 2},
   {"Logbook", 3},           {"Settings", 4},        {"Nearest airfields", 5}, {"Waypoints", 6},
   {"User waypoints", 7},    {"Set marker", 8},      {"Home screen", 10},     {"Screenshot", 14},
   {"Video resize", 15},     {"Next page", 16},      {"Checklist", 11},
};

template <std::size_t Button>
constexpr field::Info ButtonField(std::string_view name, std::string_view title)
{
   // What is stored is the number of the choice, not its place in the list: picking the third one,
   // "Autopilot level", stores 13.
   return field::Info{.name = name,
                      .title = title,
                      .editor = field::Editor::Choice,
                      .choices = KeyCommands,
                      .get = &GetButtonCommand<Button>,
                      .set = &SetButtonCommand<Button>};
}

// Ids 3 and 4 have no field but are still packed, which keeps ids 5 and 6 in their places.
constexpr field::Info UserCommandFields[] = {
   ButtonField<0>("user", "User"),
   ButtonField<1>("userLong", "User long"),
   ButtonField<2>("pagerLong", "Pager long"),
   ButtonField<5>("external", "External"),
   ButtonField<6>("externalLong", "External long"),
};

} // namespace

const field::Block& UserCommand::Fields()
{
   static const field::Block block{key::UserCommand, "UserCommand", UserCommandFields, &field::Make<UserCommand>,
                                   &field::MakeSerializer<serialize::UserCommand>};
   return block;
}

} // namespace option
