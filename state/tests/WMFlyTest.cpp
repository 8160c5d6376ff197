/*
 * Checks how the WM Fly engine status combines one shared status word with a separate fault word
 * for each ECU. The shared word carries the mode and the lane-alive bits, while the fault words
 * decide the lane modes and warning lights. Every test starts from an empty store and must call
 * Read after storing words.
 */
#include "state/engine/EngineStatusWMFly.h"

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "support/EngineWords.h"

#include <gtest/gtest.h>

namespace wmflytest {

namespace {

using namespace vazu::engine;
using testsupport::StoreWord;

class WMFly : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   EngineStatusWMFly s;
};

TEST_F(WMFly, EachLaneFromItsOwnFaultWord)
{
   // 0x4 and 0x8 report lanes A and B alive, and the low bits hold mode 1.
   StoreWord(store, can::Id::EngineStatus1, 0x4 | 0x8 | 1);
   StoreWord(store, can::Id::EngineStatusA1, 0);
   // Any fault value here other than zero is expected to give a Warning; 5 and 7 are both tried.
   StoreWord(store, can::Id::EngineStatusB1, 5);
   s.Read(store, true);
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::OK);
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::Warning);
   // Lane B's light comes from ECU B's word, not ECU A's.
   EXPECT_EQ(s.GetWarningLight(Lane::A), Light::None);
   EXPECT_EQ(s.GetWarningLight(Lane::B), Light::Warning);
   EXPECT_EQ(s.GetWarningLight(Lane::None), Light::None);
   EXPECT_EQ(s.GetLaneMode(Lane::None), Mode::Inactive);

   // The faults swap sides and are read into the same object, so lane B's earlier warning must not
   // linger.
   StoreWord(store, can::Id::EngineStatusA1, 7);
   StoreWord(store, can::Id::EngineStatusB1, 0);
   s.Read(store, true);
   EXPECT_EQ(s.GetWarningLight(Lane::A), Light::Warning);
   EXPECT_EQ(s.GetWarningLight(Lane::B), Light::None);
}

TEST_F(WMFly, NeverReceivedFaultWordsReadOK)
{
   // With an empty store the fault words count as zero, meaning no fault. Lane mode alone
   // therefore does not show that an ECU is talking; freshness does.
   s.Read(store, true);
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::OK);
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::OK);
   EXPECT_FALSE(s.IsFresh(Lane::A));
   EXPECT_EQ(s.GetStatusMode(), Mode::Inactive);
}

TEST_F(WMFly, LaneAliveNeedsFreshStatusWord)
{
   // Only lane A's bit is set, so lane B is not fresh even though the word itself is.
   StoreWord(store, can::Id::EngineStatus1, 0x4);
   s.Read(store, true);
   EXPECT_TRUE(s.IsFresh());
   EXPECT_TRUE(s.IsFresh(Lane::A));
   EXPECT_FALSE(s.IsFresh(Lane::B));
   // Once the shared word is older than 2500 ms, its alive bit no longer counts.
   clock.Advance(2501);
   EXPECT_FALSE(s.IsFresh());
   EXPECT_FALSE(s.IsFresh(Lane::A));
}

TEST_F(WMFly, Identity)
{
   EXPECT_EQ(s.GetType(), rilo::EngineType::WMFlyS160);
   EXPECT_EQ(s.GetCapabilities(), 4u);
   EXPECT_FALSE(s.IsEconomy());
   // Neither list is supported, so both come back without title or items.
   for (Capability c : {Capability::DeviceList, Capability::SensorList}) {
      EXPECT_TRUE(s.GetList(c).title.empty());
      EXPECT_TRUE(s.GetList(c).items.empty());
   }
   EXPECT_EQ(s.GetLaneText(Lane::A), "ECU A");
   EXPECT_EQ(s.GetLaneText(Lane::B), "ECU B");
   EXPECT_EQ(s.GetLaneText(Lane::None), "Error");
   EXPECT_EQ(s.GetStatusLabel(), "Status");
   EXPECT_EQ(s.GetStartThrottlePos(), StartThrottle::None);
   EXPECT_EQ(s.GetGeneratorControl(), Lane::None);
}

} // namespace

} // namespace wmflytest
