// The attitude display drawn and read back: sky and ground at the horizon,
// the horizon's row for the item's position, the aircraft symbol's size and
// the cross over stale attitude with the horizon still drawn.

#include "foundation/time/MonotonicClock.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <cstdlib>

namespace {

using itemtest::Shade;
using panel::item::AHRS;

bool Near(const QColor& c, int r, int g, int b, int tolerance)
{
   return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
       && std::abs(c.blue() - b) <= tolerance;
}

bool IsGround(const QColor& c)
{
   return c.red() > c.blue() + 60;
}

class AttitudeFamily : public itemtest::PixelProbe
{
protected:
   AttitudeFamily()
   {
      Width = 300;
      Height = 200;
   }

   void Make(float position)
   {
      m_parameters.Insert(testsupport::MakeParameter(can::Id::Roll, parameter::Function::Angle, m_roll));
      m_parameters.Insert(testsupport::MakeParameter(can::Id::Pitch, parameter::Function::Angle, m_pitch));
      m_roll.Set(0.0f);
      m_pitch.Set(0.0f);
      m_item = std::make_unique<AHRS>(position, m_parameters, nullptr);
      m_item->SetGeometry(QRect(0, 0, Width, Height));
   }

   // A value set fresh stays fresh while the case draws: under the
   // sanitizers on a loaded machine a first frame can take longer than a
   // value's 2.5 s, and the item then rightly crosses it.
   common::FakeMonotonicClock frozen;
   testsupport::Feed m_roll;
   testsupport::Feed m_pitch;
   parameter::ParameterContainer m_parameters;
   std::unique_ptr<AHRS> m_item;
};

TEST_F(AttitudeFamily, LevelSkyAboveGroundBelowTheCentre)
{
   Make(0.5f);
   const QImage frame = Draw(*m_item);
   // Left of the aircraft symbol, clear of the ladder.
   EXPECT_TRUE(Near(frame.pixelColor(30, 90), 70, 130, 180, 20)) << frame.pixelColor(30, 90).name().toStdString();
   EXPECT_TRUE(Near(frame.pixelColor(30, 110), 139, 69, 19, 20)) << frame.pixelColor(30, 110).name().toStdString();
   // Far up the sky turns deep sky blue.
   const QColor top = frame.pixelColor(30, 2);
   EXPECT_GT(top.blue(), 180);
   EXPECT_LT(top.red(), 70);
   // The aircraft symbol (orange) sits on the horizon centre.
   const QColor symbol = frame.pixelColor(150, 100);
   EXPECT_TRUE(Near(symbol, 0xfa, 0x96, 0x0a, 40)) << symbol.name().toStdString();
}

TEST_F(AttitudeFamily, HorizonRowFollowsThePosition)
{
   for (const float position : {0.5f, 0.55f}) {
      SCOPED_TRACE(position);
      Make(position);
      const QImage frame = Draw(*m_item);
      int row = -1;
      for (int y = 0; y < Height; ++y) {
         if (IsGround(frame.pixelColor(30, y))) {
            row = y;
            break;
         }
      }
      EXPECT_NEAR(row, position * Height, 2.0);
      EXPECT_NEAR(m_item->GetReferenceRect().center().y(), position * Height, 1.0);
   }
}

TEST_F(AttitudeFamily, RollRightRaisesTheHorizonsRightEnd)
{
   Make(0.5f);
   m_roll.Set(0.35f); // 20 degrees right wing down
   const QImage frame = Draw(*m_item);
   const auto horizon = [&frame, this](int x) {
      for (int y = 0; y < Height; ++y) {
         if (IsGround(frame.pixelColor(x, y))) {
            return y;
         }
      }
      return -1;
   };
   // tan 20 degrees over 240 columns: about 87 rows.
   EXPECT_GT(horizon(30) - horizon(270), 70);
}

TEST_F(AttitudeFamily, PitchUpLowersTheHorizonByTheCamerasAngle)
{
   common::FakeMonotonicClock clock(0x100000);
   Make(0.5f);
   // 200 rows see 54 x sqrt(200 / 450) = 36 degrees: 10 degrees of pitch
   // move the horizon tan 10 / tan 18 of the half height, 54 rows.
   struct Case
   {
      float degrees;
      int row;
   };
   for (const Case c : {Case{10.0f, 154}, Case{-10.0f, 46}, Case{0.0f, 100}}) {
      SCOPED_TRACE(c.degrees);
      clock.Advance(100); // past the parameter's read cache
      m_pitch.Set(qDegreesToRadians(c.degrees));
      const QImage frame = Draw(*m_item);
      for (const int x : {30, 270}) {
         int row = -1;
         for (int y = 0; y < Height; ++y) {
            if (IsGround(frame.pixelColor(x, y))) {
               row = y;
               break;
            }
         }
         EXPECT_NEAR(row, c.row, 2) << x;
      }
   }
}

TEST_F(AttitudeFamily, StaleRollCrossesTheItemOverTheHorizon)
{
   struct Case
   {
      std::uint32_t ageMs;
      float roll;
      bool cross;
   };
   const Case cases[] = {
      {2499, 0.0f, false},
      {2501, 0.0f, true},
      {2600, 0.0f, true},
      {0, parameter::NotConnected, true}, // a marker is no attitude
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.ageMs);
      // A clock of its own per case: the parameters keep their values 30 ms.
      const std::uint32_t now = 0x200000 + 0x10000 * c.ageMs;
      common::FakeMonotonicClock clock(now - c.ageMs);
      Make(0.5f);
      m_roll.Set(c.roll);
      clock.Set(now);
      m_pitch.Set(0.0f); // pitch fresh, roll ageMs old
      const QImage frame = Draw(*m_item);
      EXPECT_EQ(Count(frame, QRect(2, 2, 12, 12), Shade::Red) > 0, c.cross);
      EXPECT_TRUE(Near(frame.pixelColor(30, 90), 70, 130, 180, 20)) << "the horizon stays";
   }
}

TEST_F(AttitudeFamily, SymbolIsHalfTheWidthAndFourTenthsOfTheHeight)
{
   Make(0.5f);
   m_item->SetGeometry(QRect(0, 0, 600, 400));
   Draw(*m_item);
   EXPECT_EQ(m_item->GetReferenceRect().size(), QSizeF(300, 160));
   EXPECT_EQ(m_item->CreateReferenceImage(QSize(300, 160)).size(), QSize(300, 160));
}

TEST(Attitude, TapsAndNotices)
{
   parameter::ParameterContainer parameters;
   AHRS item(0.5f, parameters, nullptr);
   EXPECT_FALSE(item.IsTerrain());
   EXPECT_TRUE(item.OnTouch(QPoint(1, 1)));
   EXPECT_TRUE(item.IsTerrain());
   item.OnTouch(QPoint(1, 1));
   EXPECT_FALSE(item.IsTerrain());
   item.Notify(4);
   EXPECT_FALSE(item.IsReference());
   item.Notify(7);
   EXPECT_FALSE(item.IsReference());
   item.Notify(5);
   EXPECT_TRUE(item.IsReference());
   // Label heights by width before screen scaling.
   EXPECT_FLOAT_EQ(AHRS::GetLabelHeight(320), 0.042f);
   EXPECT_FLOAT_EQ(AHRS::GetLabelHeight(800), 0.03f);
   EXPECT_NEAR(AHRS::GetLabelHeight(560), 0.036f, 1e-6);
   // Colour mix packed red low, alpha high.
   EXPECT_EQ(AHRS::GetColor(QColor(0, 0, 0), QColor(200, 100, 50), 0.5f), 0xFF193264u);
}

} // namespace
