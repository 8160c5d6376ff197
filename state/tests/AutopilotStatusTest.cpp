/*
 * Checks how autopilot status words are interpreted and how a ring of samples is turned into
 * points and a range. Packed words go to a detector that remembers the previous status, and to
 * display data that pulls status and limits through callbacks. The ring is read once as plain
 * numbers and once as angles. Results depend on the calls before, so the order within a test
 * matters.
 */
#include "state/flight/Autopilot.h"
#include "state/flight/TunePoints.h"

#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace {

using vazu::autopilot::DisconnectDetector;
using vazu::autopilot::DisplayData;
using vazu::autopilot::Status;

// Lateral has the four bits from bit 8 and vertical starts at bit 12, so a lateral of 16 or more
// would spill into vertical; the error code starts at bit 26. MakeStatus(1, 1, true, true) gives
// 0x03001100.
Status MakeStatus(unsigned lateral, unsigned vertical, bool hasEngaged = false, bool engaged = false,
                  unsigned error = 0)
{
   Status s;
   s.words[0] = (lateral << 8) | (vertical << 12) | (hasEngaged ? 1u << 24 : 0u) | (engaged ? 1u << 25 : 0u)
              | (error << 26);
   return s;
}

TEST(AutopilotDisconnect, ReportsAnAxisDroppingOnce)
{
   DisconnectDetector d;
   // The pair is lateral, then vertical. An axis counts as dropped when it goes from non-zero to
   // 0, so the lateral change from 2 to 4 at the end is not one.
   EXPECT_EQ(d.TestAndUpdate(MakeStatus(3, 0)), std::make_pair(false, false));
   EXPECT_EQ(d.TestAndUpdate(MakeStatus(0, 0)), std::make_pair(true, false));
   EXPECT_EQ(d.TestAndUpdate(MakeStatus(0, 0)), std::make_pair(false, false));
   d.TestAndUpdate(MakeStatus(2, 5));
   EXPECT_EQ(d.TestAndUpdate(MakeStatus(0, 0)), std::make_pair(true, true));
   d.TestAndUpdate(MakeStatus(2, 5));
   EXPECT_EQ(d.TestAndUpdate(MakeStatus(4, 0)), std::make_pair(false, true));
}

TEST(AutopilotDisplay, ActiveOnlyWhileAFreshStatusSaysEngagedAndLoadsLimitsOnce)
{
   common::FakeMonotonicClock clock(500000);
   Status status = MakeStatus(1, 1, true, true, 0);
   std::uint32_t stamp = clock.Now();
   int limitCalls = 0;
   bool limitsOk = false;
   // Both callbacks capture by reference, so later changes to status, stamp and limitsOk reach the
   // object at its next Update.
   DisplayData d([&] { return common::StampedValue<Status>(status, stamp); },
                 [&](flash::autopilot::Limits& l) {
                    ++limitCalls;
                    l.maxRoll = 0.5f;
                    return limitsOk;
                 });
   EXPECT_EQ(d.GetLimits(), flash::autopilot::Limits{});
   // A new record: the 4th limit is the maximum pitch (15 deg), the 5th the
   // maximum roll (30 deg).
   EXPECT_FLOAT_EQ(d.GetLimits().maxPitch, 0.2617994f);
   EXPECT_FLOAT_EQ(d.GetLimits().maxRoll, 0.5235988f);

   d.Update();
   EXPECT_TRUE(d.IsActive());
   EXPECT_FALSE(d.IsLimitsLoaded()); // the getter failed: asked again next time
   limitsOk = true;
   d.Update();
   // The second Update loads the limits; this third one must not ask again, which leaves two
   // calls.
   d.Update();
   EXPECT_TRUE(d.IsLimitsLoaded());
   EXPECT_EQ(limitCalls, 2);
   EXPECT_FLOAT_EQ(d.GetLimits().maxRoll, 0.5f);

   // 2499 ms old is still fresh; 2500 ms is not, and the last status stays.
   clock.Advance(2499);
   d.Update();
   EXPECT_TRUE(d.IsActive());
   clock.Advance(1);
   // A different status under the old stamp shows that an expired record is not taken over.
   status = MakeStatus(0, 0, true, false);
   d.Update();
   EXPECT_FALSE(d.IsActive());
   EXPECT_EQ(d.GetStatus(), MakeStatus(1, 1, true, true, 0));

   // A fresh status without the engaged bit makes it inactive too.
   stamp = clock.Now();
   // Bit 25 is set here and bit 24 is clear: bit 25 alone does not make the display active.
   status = MakeStatus(1, 1, false, true);
   d.Update();
   EXPECT_FALSE(d.IsActive());
   EXPECT_EQ(d.GetStatus(), status);
}

TEST(AutopilotDisplay, ErrorTexts)
{
   EXPECT_EQ(vazu::autopilot::GetErrorText(0), "OK");
   EXPECT_EQ(vazu::autopilot::GetErrorText(6), "Vertical speed");
   EXPECT_EQ(vazu::autopilot::GetErrorText(10), "CAN bus error");
   EXPECT_EQ(vazu::autopilot::GetErrorText(13), "Error code 13");
   // Every code the autopilot reports, whole: the pilot reads them in the caution.
   const char* const texts[] = {"OK",           "Out of range", "IAS too low", "IAS too high",
                                "Max roll",     "Max pitch",    "Vertical speed", "No power",
                                "Over torque",  "Clutch problem", "CAN bus error"};
   for (unsigned code = 0; code < std::size(texts); ++code) {
      EXPECT_EQ(vazu::autopilot::GetErrorText(code), texts[code]) << code;
   }
   EXPECT_EQ(MakeStatus(0, 0, false, false, 15).GetErrorCode(), 15);
}

class TunePointsTest : public testing::Test
{
protected:
   void Fill(int n, float a0, float step)
   {
      for (int i = 0; i < n; ++i) {
         ring.Add({a0 + step * static_cast<float>(i), a0 + step * static_cast<float>(i) + 0.5f});
      }
   }
   autopilot::TunePoints ring;
   std::vector<autopilot::TunePoints::Point> points;
   // Starts at 9 so that a result of 0 proves the range was written.
   common::Range<float> range{9, 9};
};

TEST_F(TunePointsTest, FewerThanSixSamplesGiveNothing)
{
   Fill(5, 0, 1);
   ring.GetVectorAndRange(false, 125, points, range);
   EXPECT_TRUE(points.empty());
   EXPECT_EQ(range, (common::Range<float>{0, 0}));
   Fill(1, 5, 1);
   // The ring holds six samples now, but a request for only five gives nothing either.
   ring.GetVectorAndRange(false, 5, points, range); // asks for too few
   EXPECT_TRUE(points.empty());
}

TEST_F(TunePointsTest, PlainModeGivesTheNewestOldestFirstWithClampedRange)
{
   ring.SetSpan(2.0f);
   Fill(200, 0, 1); // ring keeps the newest 128: 72 ... 199
   EXPECT_EQ(ring.GetCount(), 128u);
   // The clamp lifts the smallest value from 190 to 196. The largest, b at 199.5, lies below 199 +
   // 2, so the maximum is widened to 201.
   ring.GetVectorAndRange(false, 10, points, range);
   ASSERT_EQ(points.size(), 10u);
   EXPECT_FLOAT_EQ(points.front().a, 190.0f);
   EXPECT_FLOAT_EQ(points.back().a, 199.0f);
   // newest 199, clamp to [196, 202], span widens to at least [197, 201].
   EXPECT_FLOAT_EQ(range.minimum, 196.0f);
   EXPECT_FLOAT_EQ(range.maximum, 199.5f + 1.5f);
}

TEST_F(TunePointsTest, AngularModeWrapsAroundTheNewestValue)
{
   ring.SetSpan(0.1f);
   const float pi = 3.1415927f;
   for (float a : {6.2f, 6.25f, 0.0f, 0.05f, 0.1f, 0.08f}) {
      ring.Add({a, a + pi});
   }
   ring.GetVectorAndRange(true, 125, points, range);
   ASSERT_EQ(points.size(), 6u);
   // Angles are given relative to the newest, 0.08, which becomes 0. 6.2 - 0.08 = 6.12 is more
   // than half a turn, so 2 pi comes off and about -0.163 remains, just behind the newest.
   EXPECT_NEAR(points[0].a, 6.2f - 2 * pi - 0.08f, 1e-5);
   EXPECT_NEAR(points[5].a, 0.0f, 1e-6);
   // a + pi relative to 0.08 wraps into [-pi, pi).
   for (const auto& p : points) {
      EXPECT_GE(p.b, -pi);
      EXPECT_LT(p.b, pi);
   }
   EXPECT_LE(range.minimum, -0.1f);
   EXPECT_GE(range.maximum, 0.1f);
}

} // namespace
