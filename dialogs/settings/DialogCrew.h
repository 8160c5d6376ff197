#pragma once

#include "dialogs/base/DialogMenuBase.h"

#include <functional>

namespace vazu::crew {
class Crew;
}

namespace dialog {

class Registry;

// "Crew": pilot alone or pilot and copilot, the known members, and who of
// them flies as pilot and copilot (their names go into the log). Changes are
// made in the crew at once and stored once, as the dialog goes, when any
// was made.
class DialogCrew : public DialogMenuBase
{
public:
   DialogCrew(vazu::crew::Crew& crew, std::function<void()> save, QWidget* parent = nullptr);
   ~DialogCrew() override;

   // Registers the dialog; crew and save outlive the registration.
   static void Install(Registry& registry, vazu::crew::Crew* crew, std::function<void()> save);

   void Update();
   void OnNew();
   void OnCopilotUseChange(bool used);
   bool IsChanged() const noexcept { return m_changed; }
   menu::MenuItemBase* GetMembersGroup() const noexcept { return m_members; }

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   vazu::crew::Crew& m_crew;
   std::function<void()> m_save;
   menu::MenuItemBase* m_members = nullptr;
   bool m_changed = false;
};

} // namespace dialog
