// The waypoint chooser as the layers below the navigation dialogs see it:
// the touch search radius, the class masks, the "Select"/"Details" question
// answered with the knob, and what it does while the navigation dialogs are not registered.

#include "dialogs/base/WaypointSelector.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "panel/Commons.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/widget/ListWidget.h"

#include <QDialog>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using dialog::WaypointSelector;
using uitest::Knob;

// The waypoints below take their latitude and longitude in radians, so 8 * SelectorDeg is 8
// degrees, about 0.14 rad.
constexpr float SelectorDeg = map::DegToRad;

// Each test gets a fresh fixture, so the constructor is where state shared by the whole process is
// put back. The three fields are written by the hook that Answer arms and read by the test once
// the question has closed.
class WaypointSelectorTest : public uitest::UiTest
{
protected:
   WaypointSelectorTest()
   {
      // The search radius depends on the screen size and one test changes it. Dialogs registered
      // elsewhere in the same program would also defeat the test that needs an empty registry.
      panel::Commons::SetScreenSize(QSize(800, 600));
      dialog::Registry::Get().Clear();
   }

   // Answers the next question with the knob: the row at `row` (-1
   // cancels); records the rows it offered and its title.
   void Answer(int row)
   {
      // Answer must be called before the code that opens the question: SelectConfirm returns only
      // when the question is closed, so the reply has to be waiting already. Clearing the record
      // here keeps the rows of an earlier case out of the next comparison.
      offered.clear();
      asked = false;
      // The row is captured by value because Answer has returned by the time the dialog opens.
      uitest::WhenDialogOpens([this, row](QWidget* modal) {
         auto* question = dynamic_cast<dialog::DialogListSelect*>(modal);
         // A failed assertion leaves only this lambda, with `asked` still false, so the calling
         // test goes on and fails on that too.
         ASSERT_NE(question, nullptr);
         asked = true;
         title = question->GetTitle();
         for (int i = 0; i < question->GetList()->count(); ++i)
            offered << question->GetList()->item(i)->text();
         // The knob's input should reach the question, so it is made active and the pending events
         // are handled before the first turn.
         question->activateWindow();
         QApplication::processEvents();
         if (row < 0) {
            Knob::Cancel();
         } else {
            // The knob turns one step per row from the first: row 0 is confirmed without turning,
            // row 1 after one step.
            Knob::Turn(true, row);
            Knob::Ok();
         }
         // A question that ignored the knob would keep its event loop running and hang the test,
         // so it is closed here and the wrong answer shows up in the expectations.
         if (question->isVisible())
            question->reject();
      });
   }

   bool asked = false;
   QString title;
   QStringList offered;
};

// The runway is the only difference between the two airfields, and it decides whether "Details" is
// offered: without one there is nothing to detail.
std::unique_ptr<vazu::waypoint::airfield::Airfield> MakeAirfield(bool withRunway)
{
   auto airfield = std::make_unique<vazu::waypoint::airfield::Airfield>();
   airfield->Set(1, "Test field", "ZZTF", 2, {8 * SelectorDeg, 47 * SelectorDeg, 400}, 0);
   if (withRunway) {
      airfield->GetRunways().emplace_back("09/27", 800.0f, 20.0f, vazu::waypoint::airfield::Runway::Surface::Grass,
                                          vazu::waypoint::airfield::Runway::Operation::Active,
                                          vazu::waypoint::airfield::Runway::Direction(),
                                          vazu::waypoint::airfield::Runway::Direction());
   }
   return airfield;
}

TEST_F(WaypointSelectorTest, SearchRadiusGrowsWithTheScaleUpTo12Km)
{
   // 20 design pixels are 20 screen pixels on the 800 x 600 design screen.
   EXPECT_EQ(WaypointSelector::GetSearchRadius(0.0f), 500.0f);
   // The radius is 500 plus 20 pixels times the scale: 500 + 20 * 10 = 700. At 575 the sum is
   // exactly 12000, the limit, which larger scales keep.
   EXPECT_EQ(WaypointSelector::GetSearchRadius(10.0f), 700.0f);
   EXPECT_EQ(WaypointSelector::GetSearchRadius(575.0f), 12000.0f);
   EXPECT_EQ(WaypointSelector::GetSearchRadius(1e6f), 12000.0f);
   // NaN compares false with everything, so a plain comparison with the limit could let it
   // through; it has to end at the limit like infinity.
   EXPECT_EQ(WaypointSelector::GetSearchRadius(std::numeric_limits<float>::quiet_NaN()), 12000.0f);
   EXPECT_EQ(WaypointSelector::GetSearchRadius(std::numeric_limits<float>::infinity()), 12000.0f);
   // A screen twice the design size takes twice the pixels.
   panel::Commons::SetScreenSize(QSize(1600, 1200));
   // Now 40 pixels count: 500 + 40 * 10 = 900.
   EXPECT_EQ(WaypointSelector::GetSearchRadius(10.0f), 900.0f);
}

TEST_F(WaypointSelectorTest, EveryClassChoiceAlsoTakesTheSimpleWaypoints)
{
   // Options 1 to 5 each give one class bit plus the common bit 32, for example 1 + 32 = 33 and 16
   // + 32 = 48. Options 0, 7 and 200 select no single class and give the full mask.
   const std::pair<WaypointSelector::Option, vazu::waypoint::ClassType> cases[] = {
      {1, 33}, {2, 36}, {3, 34}, {4, 48}, {5, 40}, {7, 0xFFFF}, {0, 0xFFFF}, {200, 0xFFFF}};
   for (const auto& [option, mask] : cases)
      EXPECT_EQ(WaypointSelector::ConvertOptionToWptClassType(option), mask) << int(option);
}

TEST_F(WaypointSelectorTest, SelectConfirmAsksOnlyWhenThereIsSomethingToConfirmOrDetail)
{
   // The cases hold raw pointers, so these owners must stay alive until the end of the test.
   const auto detailed = MakeAirfield(true);
   const auto bare = MakeAirfield(false);
   const vazu::waypoint::WaypointSimple plain("PLAIN", {8 * SelectorDeg, 47 * SelectorDeg, 0});
   struct Case
   {
      const vazu::waypoint::AbstractWaypoint* waypoint;
      int count;
      bool confirmSingle;
      bool offerDetails;
      QStringList rows; // empty: no question
   };
   const QStringList select{"Select"};
   const QStringList both{"Select", "Details"};
   // "Select" alone comes for a single find that is to be confirmed. "Details" comes when details
   // are offered and the airfield has a runway, whatever the count, and brings "Select" with it.
   // With neither reason the waypoint is taken without a question, as for the plain waypoint among
   // 2 finds.
   const Case cases[] = {
      {&plain, 1, true, true, select},
      {&plain, 2, true, true, {}},
      {&plain, 1, false, true, {}},
      {bare.get(), 1, false, true, {}},
      {bare.get(), 1, true, true, select},
      {detailed.get(), 4, false, true, both},
      {detailed.get(), 1, true, false, select},
      {detailed.get(), 3, true, false, {}},
      {detailed.get(), 1, false, false, {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.waypoint->GetKeyName() + " count " + std::to_string(c.count) + " confirm "
                   + std::to_string(c.confirmSingle) + " details " + std::to_string(c.offerDetails));
      if (c.rows.isEmpty()) {
         // A question that should not come is seen (and closed) inside its
         // own event loop.
         asked = false;
         // If a question did open, its own event loop would fire this timer, which records and
         // closes it. If none opens, the processEvents call below fires it, so it can't reach into
         // the next case.
         QTimer::singleShot(0, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
               asked = true;
               modal->reject();
            }
         });
         EXPECT_EQ(
            WaypointSelector::SelectConfirm(c.waypoint, c.count, c.confirmSingle, c.offerDetails, QPoint(100, 100)),
            WaypointSelector::Selected);
         QApplication::processEvents();
         EXPECT_FALSE(asked);
         continue;
      }
      // The last row offered is chosen.
      Answer(static_cast<int>(c.rows.size()) - 1);
      // With two rows the last is row 1, "Details"; with one it is row 0, "Select". The expected
      // answer further down follows from the same row count.
      const std::uint8_t answer = WaypointSelector::SelectConfirm(c.waypoint, c.count, c.confirmSingle, c.offerDetails,
                                                                  QPoint(100, 100));
      EXPECT_TRUE(asked);
      EXPECT_EQ(offered, c.rows);
      EXPECT_EQ(title, QString::fromStdString(c.waypoint->GetKeyName()));
      EXPECT_EQ(answer, c.rows.size() == 2 ? WaypointSelector::Details : WaypointSelector::Selected);
   }

   // This combination would offer both rows, so cancelling is told apart from either choice.
   Answer(-1);
   EXPECT_EQ(WaypointSelector::SelectConfirm(detailed.get(), 1, true, true, QPoint(10, 10)),
             WaypointSelector::Cancelled);
   EXPECT_TRUE(asked);
   // No answer is armed here: a null waypoint has to come back as cancelled without a question.
   EXPECT_EQ(WaypointSelector::SelectConfirm(nullptr, 1, true, true, QPoint()), WaypointSelector::Cancelled);
}

// Without the navigation dialogs nothing is chosen and nothing opens (not
// even the pending dialog, over the map), and the missing wiring is
// reported.
TEST_F(WaypointSelectorTest, WithoutDialogsNothingIsChosenAndTheWiringFaultIsLogged)
{
   const auto airfield = MakeAirfield(true);
   // The capture has to start before the calls, or their report would be missed.
   testsupport::CaptureOutput capture;
   const auto touch = WaypointSelector::SearchAtTouch({0, 0}, 0xFFFF, 1000, true, QPoint(5, 5), nullptr);
   EXPECT_EQ(touch.count, 0);
   EXPECT_EQ(touch.found, nullptr);
   EXPECT_EQ(WaypointSelector::GetWaypoint(map::Coordinate2D{0, 0}, 1), (WaypointSelector::Choice{false, nullptr}));
   EXPECT_EQ(WaypointSelector::GetWaypoint(map::Coordinate2D{0, 0}, map::Coordinate2D{0.1f, 0}, 0),
             (WaypointSelector::Choice{false, nullptr}));
   EXPECT_FALSE(WaypointSelector::ShowAirfieldDetails(airfield.get(), nullptr));
   EXPECT_EQ(WaypointSelector::ShowAirspaceInfo({0, 0, 1000}, nullptr), 0);
   EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
   // Both streams are joined, so the test doesn't depend on which of them carries the message.
   const std::string err = capture.Err() + capture.Out();
   EXPECT_NE(err.find("dialog::DialogWaypoint is not registered"), std::string::npos) << err;
}

} // namespace
