#include "state/parameter/Parameter.h"

#include "can/DirectNOD.h"
#include "can/ReadRecord.h"
#include "foundation/time/MonotonicClock.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace parametertest {

using namespace parameter;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

// A getter whose answers the test sets, counting the calls.
struct Source
{
   std::vector<float> values{0.0f};
   std::uint32_t stamp = 0;
   int calls = 0;

   Getter MakeGetter()
   {
      return [this](can::Id, std::uint8_t i) {
         ++calls;
         return common::StampedValue<float>(values.at(i), stamp);
      };
   }
};

class ParameterTest : public ::testing::Test
{
protected:
   Parameter Make(can::Id id, Function f, unit::Key system, int count = 1)
   {
      return Parameter(id, f, system, count, source.MakeGetter());
   }
   void Set(float v)
   {
      source.values[0] = v;
      source.stamp = clock.Now();
   }

   common::FakeMonotonicClock clock{100000};
   Source source;
};

} // namespace

TEST_F(ParameterTest, ReadsWithin30msComeFromTheCache)
{
   Parameter p = Make(can::Id(532), Function::OilPressure, 48);
   p.SetTimeConstant(0.0f);
   Set(2.0f);
   EXPECT_EQ(p.GetValueSystem(), 2.0f);
   EXPECT_EQ(source.calls, 1);

   Set(3.0f);
   clock.Advance(30);
   EXPECT_EQ(p.GetValueSystem(), 2.0f);
   EXPECT_EQ(p.GetTimeStamp(), 100000u);
   EXPECT_EQ(source.calls, 1);

   clock.Advance(1);
   EXPECT_EQ(p.GetValueSystem(), 3.0f);
   EXPECT_EQ(source.calls, 2);
}

TEST_F(ParameterTest, FirstReadAsksTheGetterWhateverTheClock)
{
   // Near the start of the clock and beyond 2^31 ms a fresh record must still
   // be read, not taken for one refreshed a moment ago.
   for (std::uint32_t start : {5u, 0x80000010u, 0xFFFFFFF0u}) {
      clock.Set(start);
      Parameter p = Make(can::Id(532), Function::OilPressure, 48);
      Set(4.5f);
      EXPECT_EQ(p.GetValueSystem(), 4.5f) << start;
      clock.Advance(31); // across the wrap for the last start
      Set(5.0f);
      p.SetTimeConstant(0.0f);
      EXPECT_EQ(p.GetValueSystem(), 5.0f) << start;
   }
}

TEST_F(ParameterTest, NonFiniteValueKeepsTheLastGoodOneAndIsReported)
{
   Parameter p = Make(can::Id(532), Function::OilPressure, 48);
   Set(2.0f);
   EXPECT_EQ(p.GetValueSystem(), 2.0f);
   const std::uint32_t firstStamp = p.GetTimeStamp();

   for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
      clock.Advance(100);
      Set(bad);
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(p.GetValueSystem(), 2.0f);
      EXPECT_EQ(p.GetTimeStamp(), firstStamp);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                "Invalid float for can::Id: Oil pressure\nInvalid float for can::Id: Oil pressure\n");
   }
}

TEST_F(ParameterTest, SpecialValuesBypassTheFilter)
{
   Parameter p = Make(can::Id(532), Function::OilPressure, 48);
   p.SetTimeConstant(1000.0f);
   Set(2.0f);
   EXPECT_EQ(p.GetValueSystem(), 2.0f);

   clock.Advance(1000);
   Set(NotConnected);
   EXPECT_EQ(p.GetValueSystem(), NotConnected);

   clock.Advance(1000);
   Set(4.0f);
   EXPECT_EQ(p.GetValueSystem(), 4.0f); // unfiltered after the special value

   clock.Advance(1000);
   Set(6.0f);
   EXPECT_FLOAT_EQ(p.GetValueSystem(), 5.0f); // half way with dt == tau
}

TEST_F(ParameterTest, ValueAfterAStaleOneIsNotFilteredFromIt)
{
   Parameter p = Make(can::Id(536), Function::OilTemperature, 50);
   p.SetTimeConstant(1000.0f);
   // Never received: 0, stamped long ago.
   source.stamp = clock.Now() - 25000;
   EXPECT_EQ(p.GetValueSystem(), 0.0f);
   clock.Advance(1000);
   Set(45.0f);
   EXPECT_EQ(p.GetValueSystem(), 45.0f);

   // A dropout longer than the freshness limit, then the value comes back.
   clock.Advance(3000);
   EXPECT_EQ(p.GetValueSystem(), 45.0f);
   clock.Advance(1000);
   Set(90.0f);
   EXPECT_EQ(p.GetValueSystem(), 90.0f);

   // A live signal is still smoothed.
   clock.Advance(1000);
   Set(100.0f);
   EXPECT_FLOAT_EQ(p.GetValueSystem(), 95.0f);
}

TEST_F(ParameterTest, RollFilterWrapsThroughPi)
{
   Parameter p = Make(can::Id(312), Function::Angle, 70);
   ASSERT_EQ(p.GetFilterType(), FilterType::AngleSigned);
   p.SetTimeConstant(400.0f);
   Set(3.1f);
   EXPECT_FLOAT_EQ(p.GetValueSystem(), 3.1f);

   Set(-3.1f);
   bool crossed = false;
   for (int step = 0; step < 40; ++step) {
      clock.Advance(50);
      const float v = p.GetValueSystem();
      ASSERT_GE(v, -Pi);
      ASSERT_LT(v, Pi);
      ASSERT_GE(std::fabs(v), 3.09f) << "moved through 0 at step " << step;
      crossed = crossed || v < 0.0f;
   }
   EXPECT_TRUE(crossed);
   EXPECT_NEAR(p.GetValueSystem(), -3.1f, 0.01f);
}

TEST_F(ParameterTest, AzimuthFilterStaysInFullCircle)
{
   Parameter p = Make(can::Id(1069), Function::Azimuth, 70);
   ASSERT_EQ(p.GetFilterType(), FilterType::AngleUnsigned);
   Set(6.2f);
   p.GetValueSystem();
   Set(0.1f);
   for (int step = 0; step < 40; ++step) {
      clock.Advance(50);
      const float v = p.GetValueSystem();
      ASSERT_GE(v, 0.0f);
      ASSERT_LT(v, TwoPi);
      ASSERT_TRUE(v >= 6.2f || v <= 0.1f) << v;
   }
}

TEST_F(ParameterTest, FreshWhileYoungerThan2500ms)
{
   Parameter p = Make(can::Id(532), Function::OilPressure, 48);
   Set(2.0f);
   EXPECT_TRUE(p.IsFresh());
   clock.Advance(2499);
   EXPECT_TRUE(p.IsFresh());
   clock.Advance(1);
   EXPECT_FALSE(p.IsFresh()); // exactly 2500 ms old
   EXPECT_FALSE(common::IsFreshStamp(0, 2500));
   EXPECT_TRUE(common::IsFreshStamp(0xFFFFFFFFu, 2498)); // 2499 ms, across the wrap
   EXPECT_FALSE(common::IsFreshStamp(0xFFFFFFFFu, 2499));
}

TEST_F(ParameterTest, OutOfRangeElementAndPlaceholderReadAsNotConnected)
{
   Parameter p = Make(can::Id(1500), Function::CHT, 50, 2);
   EXPECT_EQ(p.GetValueSystem(2), NotConnected);
   EXPECT_EQ(p.GetValueSystem(-1), NotConnected);
   EXPECT_FALSE(p.IsFresh(2));

   const Parameter placeholder;
   EXPECT_EQ(placeholder.GetId(), can::Id::Invalid);
   EXPECT_EQ(placeholder.GetCount(), 0);
   EXPECT_TRUE(placeholder.GetDisplayable());
   EXPECT_FALSE(placeholder.IsValid());
   EXPECT_EQ(placeholder.GetValueSystem(), NotConnected);
   EXPECT_EQ(placeholder.GetCommonColor(), Color::Green);
}

TEST_F(ParameterTest, PercentScaleFromRpmAttributes)
{
   Parameter p = Make(can::Id(500), Function::EngineRPM, 96);
   p.SetUserUnit(113);
   EXPECT_FLOAT_EQ(p.ConvertToUser(2.5f), 250.0f); // no attributes: x * 100

   Parameter q = Make(can::Id(500), Function::EngineRPM, 96);
   q.SetUserUnit(113);
   q.SetAttribute(Attribute::RPMAt0, 1000.0f);
   q.SetAttribute(Attribute::RPMAt100, 6000.0f);
   EXPECT_FLOAT_EQ(q.ConvertToUser(3500.0f), 50.0f);
   Set(AboveRange);
   EXPECT_EQ(q.GetValueUser(), AboveRange); // specials are never converted
   EXPECT_FLOAT_EQ(q.GetAttribute(Attribute::RPMAt100, false), 100.0f);
   EXPECT_EQ(q.GetAttribute(Attribute::Vx, true), 0.0f);
}

TEST_F(ParameterTest, UnitConversionOnTheWayOut)
{
   Parameter p = Make(can::Id(315), Function::Speed, 81);
   p.SetUserUnit(82);
   Set(50.0f);
   EXPECT_NEAR(p.GetValueUser(), 180.0f, 1e-3f);
   EXPECT_NEAR(p.GetValue(84), 97.192f, 1e-2f);
   p.GetBands().SetLow(10.0f);
   p.GetBands().Append(50.0f, Color::Green, 0.0f);
   const Bands user = p.GetUserBands();
   EXPECT_NEAR(user.GetLow(), 36.0f, 1e-3f);
   EXPECT_NEAR(user.GetHigh(), 180.0f, 1e-3f);
   EXPECT_TRUE(p.IsValid());
}

TEST_F(ParameterTest, VneAndWhiteRange)
{
   Parameter p = Make(can::Id(315), Function::Speed, 81);
   p.GetBands().SetLow(0.0f);
   p.GetBands().Append(40.0f, Color::Green, 0.0f);
   p.GetBands().Append(60.0f, Color::Yellow, 0.0f);
   p.GetBands().Append(70.0f, Color::Red, 0.0f);
   EXPECT_EQ(GetVNE(&p), 60.0f);
   p.GetBands().SetColor(2, Color::Yellow);
   EXPECT_EQ(GetVNE(&p), 0.0f);

   p.SetAttribute(Attribute::WhiteLow, 20.0f);
   p.SetAttribute(Attribute::WhiteHigh, 30.0f);
   EXPECT_EQ(GetWhiteRange(&p, true), std::make_pair(20.0f, 30.0f));
   p.SetAttribute(Attribute::WhiteHigh, 20.0f);
   EXPECT_EQ(GetWhiteRange(&p, true), std::make_pair(0.0f, 0.0f));
}

TEST_F(ParameterTest, MinMaxAndRangeTurnSpecialWithOneSpecialElement)
{
   Parameter p = Make(can::Id(1500), Function::CHT, 50, 3);
   source.values = {100.0f, 120.0f, 90.0f};
   source.stamp = clock.Now();
   EXPECT_EQ(p.GetValueSystemMin(), 90.0f);
   EXPECT_EQ(p.GetValueSystemMax(), 120.0f);
   EXPECT_EQ(p.GetValueSystemRange(), std::make_pair(90.0f, 120.0f));

   source.values = {100.0f, NotConnected, 90.0f};
   clock.Advance(31);
   EXPECT_EQ(p.GetValueSystemRange(), std::make_pair(NotConnected, NotConnected));
   EXPECT_EQ(p.GetValueSystemMin(), NotConnected);
   EXPECT_EQ(p.GetValueSystemMax(), NotConnected);
}

TEST_F(ParameterTest, CommonColorIsTheWorstFreshElement)
{
   Parameter p = Make(can::Id(1500), Function::CHT, 50, 2);
   p.SetTimeConstant(0.0f);
   p.GetBands().SetLow(0.0f);
   p.GetBands().Append(100.0f, Color::Green, 0.0f);
   p.GetBands().Append(120.0f, Color::Yellow, 0.0f);
   p.GetBands().Append(150.0f, Color::Red, 0.0f);

   source.values = {50.0f, 110.0f};
   source.stamp = clock.Now();
   EXPECT_EQ(p.GetCommonColor(), Color::Yellow);

   clock.Advance(31);
   source.values = {140.0f, 110.0f};
   EXPECT_EQ(p.GetCommonColor(), Color::Red);

   clock.Advance(3001); // the stamps are now too old to colour anything
   EXPECT_EQ(p.GetCommonColor(), Color::Green);
}

TEST_F(ParameterTest, ForceValueTakesTheGetterAsItIs)
{
   Parameter p = Make(can::Id(532), Function::OilPressure, 48);
   p.SetTimeConstant(1000.0f);
   Set(2.0f);
   p.GetValueSystem();
   clock.Advance(5);
   Set(8.0f);
   p.ForceValue();
   EXPECT_EQ(source.calls, 2);
   EXPECT_EQ(p.GetValueSystem(), 8.0f);
   EXPECT_EQ(source.calls, 2);
}

// A frame that shows a parameter has read the store register its value was
// computed from: when the cache answers, the register read then, not the
// store's newer one, or the newer value would never be asked for.
TEST_F(ParameterTest, AReadNotesTheRegisterTheValueCameFromAlsoWhenTheCacheAnswers)
{
   can::DirectNOD store;
   const auto put = [&](float v) {
      store.Store(can::Id(532), 0, can::StampedRegister(can::Register::FromFloat(v), clock.Now()));
   };
   Parameter p(can::Id(532), Function::OilPressure, 48, 1, ParameterLoaderBase::MakeStoreGetter(store));
   p.SetTimeConstant(0.0f);
   // One frame: what it read, and whether the store still holds it.
   const auto frame = [&](float shows) {
      can::ReadRecord record;
      const std::size_t keyCount = store.GetUsedCount();
      EXPECT_EQ(p.GetValueSystem(), shows);
      const can::ReadRecord::Shown shown = record.Take(keyCount);
      EXPECT_EQ(shown.keys, std::vector<can::ValueKey>{can::MakeValueKey(can::Id(532), 0)});
      return store.Sign(shown.keys) == shown.signature;
   };

   put(2.0f);
   EXPECT_TRUE(frame(2.0f));
   put(3.0f); // the bus, between two frames
   clock.Advance(10);
   EXPECT_FALSE(frame(2.0f)); // the cache's: the next frame is asked for
   clock.Advance(21);
   EXPECT_TRUE(frame(3.0f));

   // Refreshed outside a frame (an alarm check), then shown from the cache.
   put(4.0f);
   clock.Advance(31);
   EXPECT_EQ(p.GetValueSystem(), 4.0f);
   put(5.0f);
   EXPECT_FALSE(frame(4.0f));
   clock.Advance(31);
   p.ForceValue();
   EXPECT_TRUE(frame(5.0f));
}

// A computed value stands for no register: the parameter notes nothing of
// its own, the getter notes what it reads.
TEST_F(ParameterTest, AComputedValueNotesOnlyWhatItsGetterReads)
{
   can::DirectNOD store;
   Parameter p(can::Id(1760), Function::FuelQuantity, 15, 1, [&store](can::Id, std::uint8_t) {
      const can::StampedRegister r = store.Get(can::Id::OilTemperature);
      return common::StampedValue<float>(r.value.AsFloat() * 2.0f, r.ms);
   });
   can::ReadRecord record;
   p.GetValueSystem();
   p.GetValueSystem(); // the cache's
   EXPECT_EQ(record.Take(store.GetUsedCount()).keys,
             std::vector<can::ValueKey>{can::MakeValueKey(can::Id::OilTemperature, 0)});
}

// A frame showing a value on the bands' scale gives its register room to
// move, only where the register is the value itself: not for a value
// computed from registers, nor for a marker.
TEST_F(ParameterTest, AValueShownOnTheScaleGivesItsRegisterRoomOnlyWhereItIsTheValue)
{
   can::DirectNOD store;
   const can::ValueKey key = can::MakeValueKey(can::Id(532), 0);
   store.Store(can::Id(532), 0, can::StampedRegister(can::Register::FromFloat(2.0f), clock.Now()));
   store.Store(can::Id::OilTemperature, 0, can::StampedRegister(can::Register::FromFloat(80.0f), clock.Now()));
   Parameter fromStore(can::Id(532), Function::OilPressure, 48, 1, ParameterLoaderBase::MakeStoreGetter(store));
   fromStore.GetBands() = Bands(0.0f);
   fromStore.GetBands().Append(10.0f, Color::Green, 0.0f);
   Parameter computed(can::Id(1760), Function::FuelQuantity, 15, 1, [&store](can::Id, std::uint8_t) {
      const can::StampedRegister r = store.Get(can::Id::OilTemperature);
      return common::StampedValue<float>(r.value.AsFloat() * 2.0f, r.ms);
   });
   computed.GetBands() = fromStore.GetBands();
   {
      can::ReadRecord record;
      fromStore.GetValueSystem();
      fromStore.ShownOnScale(0, 0.01f);
      computed.GetValueSystem();
      computed.ShownOnScale(0, 0.01f);
      const can::ReadRecord::Shown shown = record.Take(store.GetUsedCount());
      ASSERT_EQ(shown.tolerated.size(), 1u);
      EXPECT_EQ(shown.tolerated[0].key, key);
      EXPECT_FLOAT_EQ(shown.tolerated[0].room, 0.1f); // a hundredth of 0..10
      EXPECT_EQ(shown.keys, std::vector<can::ValueKey>{can::MakeValueKey(can::Id::OilTemperature, 0)});
   }
   {
      // The same value shown exactly just before (a number beside the
      // bar), fresh from the store and then from the cache: that read keeps
      // no room, so the register is signed exactly.
      for (const int wait : {31, 0}) {
         clock.Advance(wait);
         can::ReadRecord record;
         fromStore.GetValueSystem();
         fromStore.GetValueSystem();
         fromStore.ShownOnScale(0, 0.01f);
         const can::ReadRecord::Shown shown = record.Take(store.GetUsedCount());
         EXPECT_TRUE(shown.tolerated.empty()) << wait;
         EXPECT_EQ(shown.keys, std::vector<can::ValueKey>{key}) << wait;
      }
   }
   store.Store(can::Id(532), 0, can::StampedRegister(can::Register::FromFloat(NotConnected), clock.Now()));
   clock.Advance(31);
   can::ReadRecord record;
   EXPECT_EQ(fromStore.GetValueSystem(), NotConnected);
   fromStore.ShownOnScale(0, 0.01f);
   EXPECT_TRUE(record.Take(store.GetUsedCount()).tolerated.empty());
}

} // namespace parametertest
