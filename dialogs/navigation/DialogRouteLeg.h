#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "ui/dialog/DialogTypes.h"

namespace vazu {
class ModelVisible;
}

namespace dialog {

class Registry;

// "Route: <title>": the waypoints of the route being flown with bearing,
// distance and time from the aircraft, a snapshot taken when it opens. The
// pilot flies direct to one of them, hands the route to the route-plan
// panel ("Edit", touch screens only) or ends it; the caller applies the
// choice.
class DialogRouteLeg : public DialogMenuBase
{
public:
   using Choice = Result<Id::RouteLeg>;

   DialogRouteLeg(const vazu::ModelVisible& model, bool editAvailable, QWidget* parent = nullptr);

   static Choice Execute(const vazu::ModelVisible& model, bool editAvailable, QWidget* parent);
   // editAvailable: whether the route-plan panel exists (asked each time).
   static void Install(Registry& registry, const vazu::ModelVisible& model, std::function<bool()> editAvailable);

   const Choice& GetChoice() const noexcept { return m_choice; }

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   // The caller deactivates or edits the route by the choice.
   void OnDeactivate() { Choose(Choice::Action::Deactivate); }
   void OnEdit() { Choose(Choice::Action::Edit); }
   void Choose(Choice::Action action, std::uint16_t index = 0);

   Choice m_choice;
};

} // namespace dialog
