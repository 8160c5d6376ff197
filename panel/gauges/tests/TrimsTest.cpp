// The trims items: the flap stops' marks, where the tags sit, a stale tag
// crossed, what a stale aileron hides and the pitch servo's arrow.

#include "panel/gauges/modern/Trims.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/tests/support/FakeFlight.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <map>

namespace {

using gaugetest::FakeAutopilot;
using gaugetest::FakeFlight;
using itemtest::Shade;
using panel::item::HorizontalTrims;
using panel::item::VerticalTrims;
using parameter::Function;

class TrimsFamily : public itemtest::PixelProbe
{
protected:
   TrimsFamily()
   {
      Width = 200;
      Height = 200;
   }
   void SetUp() override
   {
      itemtest::PixelProbe::SetUp();
      for (const can::Id id : {can::Id::FlapsPosition, can::Id::ElevatorTrimPosition, can::Id::AileronsTrimPosition,
                               can::Id::RudderTrimPosition}) {
         m_parameters.Insert(testsupport::MakeParameter(id, Function::Generic, m_feeds[static_cast<std::size_t>(id)]));
      }
   }
   testsupport::Feed& FeedOf(can::Id id) { return m_feeds[static_cast<std::size_t>(id)]; }

   std::map<std::size_t, testsupport::Feed> m_feeds;
   parameter::ParameterContainer m_parameters;
};

TEST_F(TrimsFamily, FlapStopsMarkTheInnerStopsOnly)
{
   FakeFlight flight;
   VerticalTrims trims(m_parameters, &flight, nullptr);
   trims.SetGeometry(QRect(0, 0, 70, 119));
   FeedOf(can::Id::FlapsPosition).Set(0.0f);
   Draw(trims);
   const auto top = static_cast<float>(static_cast<int>(trims.GetTape().top()));
   const auto bottom = static_cast<float>(static_cast<int>(trims.GetTape().bottom()));
   for (const std::vector<float>& stops : {std::vector<float>{}, {0.0f}, {0.0f, 1.0f}}) {
      flight.flapStops = stops;
      EXPECT_TRUE(trims.GetStopRows().empty()) << stops.size();
   }
   flight.flapStops = {0.0f, 0.3f, 0.6f, 1.0f};
   const std::vector<int> rows = trims.GetStopRows();
   ASSERT_EQ(rows.size(), 2u);
   EXPECT_EQ(rows[0], static_cast<int>(top + 0.3f * (bottom - top) + 0.5f));
   EXPECT_EQ(rows[1], static_cast<int>(top + 0.6f * (bottom - top) + 0.5f));
}

TEST_F(TrimsFamily, TagsFollowTheirValuesAndAStaleTagIsCrossed)
{
   common::FakeMonotonicClock clock(0x200000);
   FakeFlight flight;
   FakeAutopilot status;
   VerticalTrims trims(m_parameters, &flight, &status);
   trims.SetGeometry(QRect(0, 0, 70, 119));
   FeedOf(can::Id::FlapsPosition).Set(1.0f);
   FeedOf(can::Id::ElevatorTrimPosition).Set(0.0f);
   QImage frame = Draw(trims);
   // Full flap at the tape's bottom, elevator 0 on the middle mark.
   EXPECT_FLOAT_EQ(trims.GetFlapTagRect().center().y(), trims.GetTape().bottom());
   EXPECT_FLOAT_EQ(trims.GetElevatorTagRect().center().y(), trims.GetTape().center().y());
   EXPECT_EQ(Count(frame, trims.GetFlapTagRect().toRect(), Shade::Red), 0);

   // A stale elevator value: both tapes still drawn, its tag crossed.
   clock.Set(0x201000);
   FeedOf(can::Id::FlapsPosition).Set(1.0f);
   frame = Draw(trims);
   EXPECT_GT(Count(frame, trims.GetElevatorTagRect().toRect(), Shade::Red), 0);
   EXPECT_EQ(Count(frame, trims.GetFlapTagRect().toRect(), Shade::Red), 0);
   EXPECT_GT(Count(frame, trims.GetFlapTagRect().toRect(), Shade::Any), 10);

   // Both stale: nothing at all.
   clock.Set(0x204000);
   frame = Draw(trims);
   EXPECT_EQ(Count(frame, QRect(0, 0, 70, 119), Shade::Any), 0);
}

TEST_F(TrimsFamily, PitchTorqueNibbleFiveBlinksARedArrowOnlyForAFreshStatus)
{
   FakeFlight flight;
   FakeAutopilot status;
   VerticalTrims trims(m_parameters, &flight, &status);
   trims.SetGeometry(QRect(0, 0, 70, 119));
   struct Case
   {
      const char* what;
      std::uint32_t clock;
      std::uint32_t age;
      bool red;
   };
   const Case cases[] = {
      {"shown half", 0x000, 0, true},
      {"dark half", 0x400, 0, false},
      {"old status: no torque", 0x000, 3000, false},
   };
   std::uint32_t now = 0x200000;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      common::FakeMonotonicClock clock((now += 0x800) + c.clock);
      FeedOf(can::Id::FlapsPosition).Set(0.0f);
      FeedOf(can::Id::ElevatorTrimPosition).Set(-1.0f); // tag at the top, clear of the arrow
      status.word = 0b0101u << 20;
      status.age = c.age;
      const QImage frame = Draw(trims);
      const QRect around(35, 40, 35, 40);
      EXPECT_EQ(Count(frame, around, Shade::Red) > 10, c.red);
   }
}

TEST_F(TrimsFamily, AStaleAileronHidesItsTagAndArrowOnly)
{
   FakeAutopilot status;
   status.word = 0b0101u << 16;
   common::FakeMonotonicClock clock(0x100000);
   HorizontalTrims trims(m_parameters, &status);
   trims.SetGeometry(QRect(0, 0, 120, 56));
   EXPECT_EQ(trims.GetName(), QStringLiteral("ver-trims"));
   FeedOf(can::Id::RudderTrimPosition).Set(0.0f);
   FeedOf(can::Id::AileronsTrimPosition).values = {0.0f}; // never received
   const QImage frame = Draw(trims);
   EXPECT_GT(Count(frame, QRect(50, 36, 20, 19), Shade::Any), 10) << "the rudder tag";
   EXPECT_EQ(Count(frame, QRect(0, 0, 120, 56), Shade::Red), 0) << "no arrow";
   EXPECT_EQ(Count(frame, QRect(52, 2, 16, 14), Shade::White), 0) << "no aileron tag";
}

} // namespace
