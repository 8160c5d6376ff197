// The pilot's brightness editor against the display's brightness: a knob
// step reaches the lights while the step is handled, not at the next poll
// of the stored level, and goes to the other displays.

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/system/Brightness.h"
#include "can/DirectNOD.h"
#include "devices/model/tests/support/StubSender.h"
#include "dialogs/base/DialogSpinBox.h"
#include "panel/MainPanel.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "program/tests/support/DialogModel.h"
#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/DoubleSpinBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brightnesstest {

namespace {

struct Sent
{
   float level;
   can::CopySelf copy;
};

struct RecordingSender : testsender::StubSender
{
   bool SendFloat(can::Id id, float value, can::CopySelf copy) override
   {
      if (id == can::Id::Brightness) {
         sent.push_back({value, copy});
      }
      return true;
   }
   std::vector<Sent> sent;
};

class BrightnessEditor : public uitest::UiTest
{
protected:
   void SetUp() override
   {
      model = programtest::MakeDialogModel(store);
      model->SetBrightnessControl(&brightness);

      window = paneltest::MakeBareWindow(*model, QSize(800, 600), unit, board, &filesystem);
      uitest::ShowAndFocus(*window);
   }
   void TearDown() override
   {
      window.reset();
      model->SetBrightnessControl(nullptr);
      programtest::UninstallDialogs();
   }

   can::DirectNOD store; // the level starts at 1.0
   RecordingSender sender;
   std::vector<float> applied; // what reached the lights, in order
   core::Brightness brightness{store, &sender, [this](float level) { applied.push_back(level); }};
   TarvoUnitCAN unit;
   update::ModelData board;
   core::Filesystem filesystem{board};
   std::unique_ptr<tarvo::Model> model;
   std::unique_ptr<panel::MainPanel> window;
};

TEST_F(BrightnessEditor, AKnobStepReachesTheLightsAtOnceAndTheOtherDisplays)
{
   std::vector<float> atTheStep;
   bool opened = false;
   uitest::WhenDialogOfTypeOpens<dialog::DialogSpinBox>([&](dialog::DialogSpinBox* editor) {
      opened = true;
      // The knob reaches the editor's value where the keys are.
      auto* spin = editor->findChild<widget::DoubleSpinBox*>();
      ASSERT_NE(spin, nullptr);
      ASSERT_EQ(uitest::Knob::Target(), spin);
      ASSERT_TRUE(spin->HandleKnob(false)); // one detent down from full
      atTheStep = applied;                  // no event has run since the detent
      uitest::Knob::Ok();
   });
   window->OnSetBrightness();
   ASSERT_TRUE(opened);

   ASSERT_EQ(atTheStep.size(), 1u);
   EXPECT_NEAR(atTheStep.front(), 0.9f, 1e-5f);
   EXPECT_NEAR(model->GetBrightness(), 0.9f, 1e-5f);
   ASSERT_FALSE(sender.sent.empty());
   for (const Sent& s : sender.sent) {
      EXPECT_NEAR(s.level, 0.9f, 1e-5f);
      EXPECT_EQ(s.copy, can::CopySelf::No);
   }
   // The once-a-second follow finds the level applied already.
   const std::size_t before = applied.size();
   brightness.Update();
   EXPECT_EQ(applied.size(), before);
   EXPECT_NEAR(applied.back(), 0.9f, 1e-5f);
}

} // namespace

} // namespace brightnesstest
