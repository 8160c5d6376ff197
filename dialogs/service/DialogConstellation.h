#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"
#include "dialogs/service/WidgetConstellation.h"

namespace tarvo {
class Model;
}

namespace dialog {

class Registry;

// "GNSS Constellation": the sky plot of the primary GNSS source. OK and
// cancel close it; the knob does nothing.
class DialogConstellation : public AbstractDialog, public core::AbstractInput
{
public:
   explicit DialogConstellation(WidgetConstellation::Source source, QWidget* parent = nullptr);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool) override { return false; }

   WidgetConstellation* GetWidget() const noexcept { return m_widget; }

   // What the model shows: its constellations and its GNSS source.
   static WidgetConstellation::Source ModelSource(const tarvo::Model& model);
   // Registers the dialog on the model (may be null: nothing to show).
   static void Install(Registry& registry, const tarvo::Model* model);

private:
   WidgetConstellation* m_widget;
};

} // namespace dialog
