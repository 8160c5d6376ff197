/*
 * Describes the rows of the key editor and of the auto-configure wizard as static field blocks,
 * built on the first call and shared by later ones. An edit of the action row runs through
 * OnAction, which asks GetLongAction for the matching long press, so the short and long action of
 * a record change together.
 */
#include "options/FikoFields.h"

namespace fiko::config {

namespace {

using option::field::Editor;
using option::field::Info;

// A chosen action brings its long-press action; the third slot is unused.
void OnAction(option::Base& base, double value)
{
   // The cast holds because the block that installs this setter, ItemFields, makes its records as
   // ItemRecord.
   auto& record = static_cast<ItemRecord&>(base);
   const auto action = option::field::detail::FromNumber<Action>(value);
   record.Set(record.value.action, action);
   // Choosing AP Disable stores AP Level here; choosing East afterwards puts it back to Not used,
   // so no long press of an earlier choice stays behind.
   record.Set(record.value.longAction, GetLongAction(action));
   record.Set(record.value.spare, std::uint8_t{0});
}

} // namespace

Action GetLongAction(Action action) noexcept
{
   switch (action) {
   case Action::APDisable: return Action::APLevel;
   case Action::Ok: return Action::LongOk;
   case Action::Cancel: return Action::LongCancel;
   case Action::User: return Action::LongUser;
   case Action::Pager: return Action::LongPager;
   default: return Action::NotUsed;
   }
}

const option::field::Block& ItemFields() noexcept
{
   static const Info fields[] = {
      flash::RecordMember<&Item::display>({.name = "display", .title = "Device", .editor = Editor::Choice}),
      [] {
         Info action = flash::RecordMember<&Item::action>({.name = "action", .title = "Action", .editor = Editor::Choice});
         action.set = &OnAction;
         return action;
      }(),
   };
   static const option::field::Block block{ItemKey, "FikoItem", fields, &option::field::Make<ItemRecord>, nullptr};
   return block;
}

// The co-pilot's grip has no row: Gui::Configure takes the first grip on the bus that is not the
// pilot's.
const option::field::Block& WizardFields() noexcept
{
   static constexpr Info fields[] = {
      flash::RecordMember<&WizardChoice::pilotGrip>({.name = "pilotGrip", .title = "Pilot Fiko",
                                                     .editor = Editor::Choice}),
      flash::RecordMember<&WizardChoice::pilotDisplay>({.name = "pilotDisplay", .title = "Pilot display",
                                                        .editor = Editor::Choice}),
      flash::RecordMember<&WizardChoice::copilotDisplay>({.name = "copilotDisplay", .title = "Copilot display",
                                                          .editor = Editor::Choice}),
   };
   static const option::field::Block block{WizardKey, "FikoWizard", fields, &option::field::Make<WizardRecord>,
                                           nullptr};
   return block;
}

} // namespace fiko::config
