#pragma once

#include "app/base/AbstractInput.h"
#include "app/input/FikoKeyHandler.h"
#include "dialogs/units/RecordTable.h"
#include "dialogs/units/UnitsHost.h"
#include "options/FikoFields.h"
#include "options/OptionFiko.h"

#include <string_view>
#include <vector>

namespace menu {
struct ListItem;
}

namespace dialog {

// "Fiko auto-configure": a whole default key map from three choices (the
// pilot's grip, the pilot's and the copilot's display), for the pilot's
// grip and one further grip. A key pressed on a grip makes it the pilot's.
// The result is read after an accepted exec; the model's map is untouched.
class DialogFikoWizard : public units::RecordTable<fiko::config::WizardChoice>,
                         public core::AbstractInput,
                         public fiko::AbstractFikoReceiver
{
public:
   explicit DialogFikoWizard(units::Host host, QWidget* parent = nullptr);

   const option::Fiko& GetResult() const noexcept { return m_result; }

   // A raw grip event: that grip becomes the pilot's when it is listed.
   void ProcessFiko(unsigned int grip, unsigned int data) override;
   // "Configure now".
   void OnConfigure();

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

private:
   std::vector<menu::ListItem> Choices(std::string_view field) const;
   // The row keeps its entries with none of them current.
   void LeaveUnchosen(std::string_view field);

   units::Host m_host;
   option::Fiko m_result;
   std::vector<menu::ListItem> m_grips;
   std::vector<menu::ListItem> m_displays;
};

} // namespace dialog
