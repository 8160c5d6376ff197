// The video item drawn from the test picture and read back; its size
// toggle by tap and by code 12 with the notices to the active panel; the
// blend state it leaves.

#include "app/VideoTestPattern.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "panel/items/video/PanelItemVideo.h"
#include "state/parameter/ParameterContainer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdlib>
#include <vector>

namespace {

using panel::PanelItemVideo;

// The limit of 30 is inclusive and applies to each channel by itself: an expected red of 180 takes
// 150 to 210, and one channel outside its range fails the colour.
bool VideoNear(const QColor& c, const QColor& expected)
{
   return std::abs(c.red() - expected.red()) <= 30 && std::abs(c.green() - expected.green()) <= 30
       && std::abs(c.blue() - expected.blue()) <= 30;
}

class VideoFamily : public itemtest::PixelProbe
{
protected:
   VideoFamily()
   {
      Width = 320;
      Height = 240;
   }

   // Valid only while a context is current on the calling thread; currentContext() returns null
   // without one.
   static QOpenGLFunctions* GlNow() { return QOpenGLContext::currentContext()->functions(); }

   // The items get the address of this member, so it has to outlive them; each test builds its own
   // fixture and so its own pattern.
   core::VideoTestPattern m_pattern{QSize(720, 576)};
};

TEST_F(VideoFamily, TestPictureFillsTheRectangleUpperHalfOfTheFrame)
{
   PanelItemVideo item(&m_pattern);
   item.SetGeometry(QRect(0, 0, Width, Height));
   const QImage frame = Draw(item);
   for (int bar = 0; bar < 8; ++bar) {
      SCOPED_TRACE(bar);
      // The middle of the bar, away from its edges: at width 320 a bar is 40 pixels wide, so bar 0
      // is probed at 20 and bar 7 at 300.
      const int x = Width * bar / 8 + Width / 16;
      // Top and bottom rows: the frame's bars (its black lower half unseen).
      for (const int y : {4, Height / 2, Height - 5}) {
         EXPECT_TRUE(VideoNear(frame.pixelColor(x, y), core::VideoTestPattern::GetBarColour(bar)))
            << y << " " << frame.pixelColor(x, y).name().toStdString();
      }
   }
}

TEST_F(VideoFamily, BlendingComesBackAsItWas)
{
   PanelItemVideo item(&m_pattern);
   item.SetGeometry(QRect(0, 0, Width, Height));
   for (const bool blend : {true, false}) {
      SCOPED_TRACE(blend);
      // The blend state is set after Draw, so only the local pass can change it before the check.
      // Both states are tried because a pass that always left blending on, or always off, would
      // still satisfy one of them.
      Painter().Begin();
      item.Draw(&Painter());
      if (blend) {
         GlNow()->glEnable(GL_BLEND);
      } else {
         GlNow()->glDisable(GL_BLEND);
      }
      item.RenderLocal(&Painter(), panel::PainterGL::Local::BeforeGlobal);
      EXPECT_EQ(GlNow()->glIsEnabled(GL_BLEND) != GL_FALSE, blend);
   }
}

TEST_F(VideoFamily, TapGrowsIn210MsAndHidesTheAircraftSymbolAtOnce)
{
   common::FakeMonotonicClock clock(50000);
   parameter::ParameterContainer parameters;
   panel::item::AHRS attitude(0.5f, parameters, nullptr);
   std::vector<unsigned> codes;
   PanelItemVideo item(&m_pattern);
   const QRect normal(20, 130, 100, 75);
   const QRect full(10, 10, 300, 220);
   item.SetGeometry(normal);
   item.SetFullGeometry(full);
   // The callback holds references to codes and attitude, so both are declared before the item and
   // outlive it.
   item.SetPanelNotify([&](unsigned code) {
      codes.push_back(code);
      attitude.Notify(code);
   });
   Draw(item);

   EXPECT_TRUE(item.OnTouch(QPoint(5, 5)));
   EXPECT_EQ(codes, std::vector<unsigned>{4});
   EXPECT_FALSE(attitude.IsReference()) << "hidden at once";
   // Half of the 210 ms, so the width must lie strictly between 100 and 300.
   clock.Advance(105);
   Draw(item);
   EXPECT_GT(item.GetWidth(), normal.width());
   EXPECT_LT(item.GetWidth(), full.width());
   // A second tap half way keeps the rectangle to come back to.
   clock.Advance(105);
   Draw(item);
   EXPECT_EQ(item.GetGeometry(), full);
   EXPECT_TRUE(item.IsFull());

   // Code 12 (the user button) is a tap, even while hidden.
   item.SetVisible(false);
   item.Notify(12);
   EXPECT_EQ(codes, (std::vector<unsigned>{4, 5}));
   EXPECT_TRUE(attitude.IsReference());
   clock.Advance(210);
   Draw(item);
   EXPECT_EQ(item.GetGeometry(), normal);
   item.Notify(4); // not its own codes
   item.Notify(5);
   EXPECT_EQ(item.GetGeometry(), normal);
   // Still the two codes sent by the taps: neither 4 nor 5 coming in counted as another tap.
   EXPECT_EQ(codes.size(), 2u);
}

TEST_F(VideoFamily, TapWhileShrinkingKeepsTheNormalRectangle)
{
   common::FakeMonotonicClock clock(50000);
   PanelItemVideo item(&m_pattern);
   const QRect normal(20, 130, 100, 75);
   item.SetGeometry(normal);
   item.SetFullGeometry(QRect(10, 10, 300, 220));
   Draw(item);
   item.OnTouch(QPoint());
   // Longer than the 210 ms, so the item is at full size before the next tap.
   clock.Advance(300);
   Draw(item);
   item.OnTouch(QPoint()); // back
   // Only 100 of the 210 ms: the rectangle is between the two sizes at the third tap. Storing that
   // one as normal would lose the 100 by 75 rectangle for good.
   clock.Advance(100);
   Draw(item);
   item.OnTouch(QPoint()); // grows again from half way
   EXPECT_EQ(item.GetNormalGeometry(), normal);
}

TEST(Video, WithoutAFullRectangleATapIsNotTaken)
{
   // No picture source is needed, as this test never draws the item.
   PanelItemVideo item(nullptr);
   item.SetGeometry(QRect(0, 0, 100, 80));
   EXPECT_FALSE(item.OnTouch(QPoint(1, 1)));
   item.Notify(12);
   EXPECT_FALSE(item.IsFull());
   EXPECT_EQ(item.GetName(), QStringLiteral("video"));
}

} // namespace
