// The traffic status box over the chart: shown while the receiver reports,
// its rows for a FLARM and a GDL 90 receiver, the blinking error title, and
// what a long touch does with and without FLARM errors.

#include "panel/chart/items/TrafficStatus.h"

#include "can/receiver/TrafficReceiver.h"
#include "devices/model/flarm/Blob.h"
#include "devices/model/tests/support/TrafficFeed.h"
#include "devices/model/traffic/Module.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/chart/tests/support/ChartItemSupport.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using itemtest::Shade;

// Status words enter through the receiver and FLARM errors straight through the traffic module,
// while the box reads the module and the window counts the error lists it is asked for. The box is
// declared last because it takes the module and the window, which must be constructed before it.
struct StatusBoxBench
{
   StatusBoxBench() { traffic.Initialize(&receiver); }

   void Status(std::uint16_t word) { receiver.UpdateStatus(trafficfeed::TrafficStatusFrame(word, 10)); }
   // ASSERT_TRUE needs a void function and leaves only this helper, so a calling test runs on
   // after a failed update.
   void FlarmError()
   {
      vazu::flarm::AE ae;
      ae.Set(3, 0x21, "supply low");
      ASSERT_TRUE(traffic.GetErrors().Update(vazu::flarm::fbs::MakeBLOB(ae)));
   }

   common::FakeMonotonicClock clock{1000000};
   can::TrafficReceiver receiver;
   vazu::traffic::Module traffic{[](std::string_view) {}, "Alert.mp3", 6000, "New.mp3", 15000};
   charttest::RecordingWindow window;
   panel::chart::items::TrafficStatus box{traffic, &window};
};

TEST(TrafficStatusBox, ShownWhileTheReceiverReportsAndItsLongTouchSwitchesTheDarkMode)
{
   StatusBoxBench b;
   EXPECT_EQ(b.box.GetName(), QStringLiteral("trafficStatus"));
   b.clock.Advance(5000);
   EXPECT_FALSE(b.box.IsVisible()) << "nothing heard yet";
   b.Status(0x000C);
   EXPECT_TRUE(b.box.IsVisible());
   EXPECT_EQ(b.box.GetStatusWord(), 0x000C);
   EXPECT_TRUE(b.box.OnTouch(QPoint(2, 2)));

   // The short touch was taken but did not switch the mode; only the long touch does.
   EXPECT_FALSE(b.traffic.GetModel().IsDarkBackground());
   EXPECT_TRUE(b.box.OnLongTouch(QPoint(2, 2)));
   EXPECT_TRUE(b.traffic.GetModel().IsDarkBackground());
   EXPECT_EQ(b.window.trafficErrorLists, 0);

   // A silent receiver hides the box and ends the dark mode.
   b.clock.Advance(5000);
   // The limit is inclusive: the status came at 1005000, so the box still shows at 1010000 and is
   // gone at 1010001.
   EXPECT_TRUE(b.box.IsVisible());
   b.clock.Advance(1);
   EXPECT_FALSE(b.box.IsVisible());
   EXPECT_FALSE(b.traffic.GetModel().IsDarkBackground());
   b.Status(0x000C);
   EXPECT_TRUE(b.traffic.GetModel().IsDarkBackground()) << "the switch stays on";
   // Hiding by hand wins even though a status has just arrived.
   b.box.SetVisible(false);
   EXPECT_FALSE(b.box.IsVisible());
}

TEST(TrafficStatusBox, WithFlarmErrorsALongTouchListsThemInstead)
{
   StatusBoxBench b;
   b.Status(0x000C);
   b.FlarmError();
   EXPECT_TRUE(b.box.OnLongTouch(QPoint(2, 2)));
   EXPECT_EQ(b.window.trafficErrorLists, 1);
   // With a fresh status, a light background can only mean that the long touch left the switch
   // off, not that the receiver fell silent.
   b.Status(0x000C);
   EXPECT_FALSE(b.traffic.GetModel().IsDarkBackground());
}

class TrafficStatusPixels : public itemtest::PixelProbe
{
protected:
   TrafficStatusPixels()
   {
      Width = 120;
      Height = 63;
   }
   // Pixels of the shade in the title row, and in the left and right halves
   // of the status row.
   struct Rows
   {
      int title;
      int left;
      int right;
   };
   Rows Look(panel::chart::items::TrafficStatus& box, Shade shade)
   {
      box.SetGeometry(QRect(0, 0, Width, Height));
      const QImage frame = Draw(box);
      // For the height of 63 this gives 30: the title is counted in rows 0 to 29, the status in
      // rows 30 to 59, and the last three rows are left out.
      const int h = (Height - 3) / 2;
      return {Count(frame, QRect(0, 0, Width, h), shade), Count(frame, QRect(0, h, Width / 2, h), shade),
              Count(frame, QRect(Width / 2, h, Width / 2, h), shade)};
   }
};

TEST_F(TrafficStatusPixels, FlarmAndGdl90RowsInTheirColours)
{
   StatusBoxBench b;
   struct Case
   {
      const char* what;
      std::uint16_t word;
      bool leftGreen;
      bool rightGreen;
   };
   // With bit 8 clear, bit 3 colours the left half and bit 2 the right. With bit 8 set, bit 15
   // decides both: 0x8100 is all green although bits 2 and 3 are clear.
   const Case cases[] = {
      {"FLARM transmitting without GPS", 1u << 3, true, false},
      {"FLARM with GPS, not transmitting", 1u << 2, false, true},
      {"GDL 90 with a valid position", 1u << 8 | 1u << 15, true, true},
      {"GDL 90 without position", 1u << 8, false, false},
   };
   for (const Case& c : cases) {
      b.Status(c.word);
      const Rows green = Look(b.box, Shade::Green);
      const Rows red = Look(b.box, Shade::Red);
      // Green and red are checked as opposites, so a half showing both colours or neither fails.
      EXPECT_EQ(green.left > 5, c.leftGreen) << c.what;
      EXPECT_EQ(red.left > 5, !c.leftGreen) << c.what;
      EXPECT_EQ(green.right > 5, c.rightGreen) << c.what;
      EXPECT_EQ(red.right > 5, !c.rightGreen) << c.what;
      EXPECT_EQ(red.title, 0) << c.what;
      EXPECT_GT(Look(b.box, Shade::White).title, 10) << "TRAFFIC, " << c.what;
   }
}

TEST_F(TrafficStatusPixels, FlarmErrorsBlinkInTheTitle)
{
   StatusBoxBench b;
   b.FlarmError();
   // 1001 is odd, so bit 10 of 1025024 is set. The jump from 1000000 exceeds the 5000 the box
   // waits, so the status has to follow it.
   b.clock.Set(0x400 * 1001); // bit 10 set: red
   b.Status(1u << 2 | 1u << 3);
   EXPECT_GT(Look(b.box, Shade::Red).title, 10);
   // One more 0x400 makes the multiple 1002, which is even.
   b.clock.Advance(0x400); // bit 10 clear: white
   b.Status(1u << 2 | 1u << 3);
   const Rows white = Look(b.box, Shade::White);
   EXPECT_GT(white.title, 10);
   EXPECT_EQ(Look(b.box, Shade::Red).title, 0);
}

} // namespace
