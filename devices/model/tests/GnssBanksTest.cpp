// The CAN GNSS banks: filtering, freshness, validity and the active bank.

#include "can/DirectNOD.h"
#include "devices/model/Gnss.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Radians per degree: the registers hold angles in radians, while the tests are written in
// degrees.
constexpr float Deg = 3.1415927f / 180.0f;

// Values go through Put into the register store with the fake clock's time, and reach the banks
// only when Update reads the store. Time stands still unless a test advances it, so any number of
// updates leaves a fix fresh.
class GnssBanksTest : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{4000000};
   can::DirectNOD store;
   vazu::gnss::GNSS gnss;

   void Put(can::Id id, std::uint8_t bank, can::Register value)
   {
      store.Store(id, bank, can::StampedRegister(value, clock.Now()));
   }
   // A complete fix of the bank, fresh now.
   void PutFix(std::uint8_t bank, float lonDeg, float latDeg)
   {
      Put(can::Id::GnssLongitude, bank, can::Register::FromFloat(lonDeg * Deg));
      Put(can::Id::GnssLatitude, bank, can::Register::FromFloat(latDeg * Deg));
      Put(can::Id::GnssAltitudeMSL, bank, can::Register::FromFloat(500.0f));
      Put(can::Id::GnssGroundSpeed, bank, can::Register::FromFloat(50.0f));
      Put(can::Id::GnssTrueTrack, bank, can::Register::FromFloat(0.1f));
      // The fix type sits in the upper 16 bits and the satellite count in the lower ones: 3 and 9.
      Put(can::Id::GnssStatus, bank, can::Register::FromU32(3u << 16 | 9u));
      Put(can::Id::UtcDate, bank, can::Register::FromU32(2460311));
      Put(can::Id::UtcTime, bank, can::Register::FromFloat(43200.0f));
   }
   // The filter covers only part of the remaining difference in each update, so many are needed
   // before a bank can be compared with what was put in. With a seventh per update, (6/7)^1000 of
   // the difference is left, which is nothing in a float.
   void Settle(int updates = 1000)
   {
      for (int i = 0; i < updates; ++i) {
         gnss.Update(store);
      }
   }
};

TEST_F(GnssBanksTest, TheActiveBankIsTheFirstValidOne)
{
   gnss.Update(store);
   EXPECT_EQ(gnss.GetActiveBank(), 0);
   EXPECT_FALSE(gnss.GetActive().IsValid()); // nothing received

   PutFix(1, 14.5f, 46.0f);
   Settle();
   EXPECT_FALSE(gnss.GetBank(0).IsValid());
   EXPECT_TRUE(gnss.GetBank(1).IsValid());
   EXPECT_EQ(gnss.GetActiveBank(), 1);
   const vazu::gnss::Bank& b = gnss.GetActive();
   EXPECT_NEAR(b.GetCoordinate().latitude / Deg, 46.0f, 1e-4f);
   EXPECT_NEAR(b.GetCoordinate().altitude, 500.0f, 0.1f);
   EXPECT_NEAR(b.GetGroundSpeed().value, 50.0f, 0.01f);
   EXPECT_NEAR(b.GetTrack().value, 0.1f, 1e-4f);
   EXPECT_EQ(b.GetSatellites(), 9u);
   EXPECT_EQ(b.GetFix(), 3u);
   EXPECT_EQ(b.GetDate().value.GetValue(), 2460311);

   PutFix(0, 15.0f, 45.0f);
   Settle();
   // Bank 1 is still valid; the lower number wins, not the bank that was active before.
   EXPECT_EQ(gnss.GetActiveBank(), 0);

   // Bank 0 falls silent: 2.5 s later bank 1 (still sending) takes over.
   clock.Advance(2501);
   // Sent after the clock has moved, so only bank 1 carries a new stamp.
   PutFix(1, 14.5f, 46.0f);
   // One update is enough here, because validity follows the age of the values and not the filter.
   gnss.Update(store);
   EXPECT_FALSE(gnss.GetBank(0).IsValid());
   EXPECT_EQ(gnss.GetActiveBank(), 1);
   // Both silent: bank 0, invalid.
   clock.Advance(2501);
   gnss.Update(store);
   EXPECT_EQ(gnss.GetActiveBank(), 0);
   EXPECT_FALSE(gnss.GetActive().IsValid());
}

TEST_F(GnssBanksTest, ExactlyZeroIsInvalidThoughFresh)
{
   PutFix(0, 0.0f, 0.0f);
   Settle();
   EXPECT_TRUE(gnss.GetBank(0).IsFresh());
   EXPECT_FALSE(gnss.GetBank(0).IsValid());
   // A stale date alone makes the bank stale.
   PutFix(0, 14.0f, 46.0f);
   // Written straight to the store, since Put can only stamp the present. It has to follow PutFix,
   // which would otherwise replace it with a fresh date.
   store.Store(can::Id::UtcDate, 0, can::StampedRegister(can::Register::FromU32(2460311), clock.Now() - 2501));
   gnss.Update(store);
   EXPECT_FALSE(gnss.GetBank(0).IsFresh());
}

TEST_F(GnssBanksTest, FilteringCrossesTheDateLine)
{
   PutFix(0, 179.9f, 10.0f);
   Settle();
   ASSERT_NEAR(gnss.GetBank(0).GetCoordinate().longitude / Deg, 179.9f, 1e-3f);
   PutFix(0, -179.9f, 10.0f);
   gnss.Update(store);
   // A seventh of the short way leads to about 179.93. Going through 0 would give 179.9 - 359.8 /
   // 7, about 128.5, and fail the check below.
   const float lon = gnss.GetBank(0).GetCoordinate().longitude / Deg;
   // A seventh of 0.2 degrees further east, across 180: not back round the
   // globe through 0.
   EXPECT_TRUE(lon > 179.9f || lon < -179.9f) << lon;
   Settle();
   EXPECT_NEAR(gnss.GetBank(0).GetCoordinate().longitude / Deg, -179.9f, 1e-3f);

   // The track wraps the same way through north.
   Put(can::Id::GnssTrueTrack, 0, can::Register::FromFloat(6.2f));
   Settle(2000);
   EXPECT_NEAR(gnss.GetBank(0).GetTrack().value, 6.2f, 1e-3f);
   Put(can::Id::GnssTrueTrack, 0, can::Register::FromFloat(0.1f));
   gnss.Update(store);
   const float track = gnss.GetBank(0).GetTrack().value;
   // The short way from 6.2 to 0.1 passes 2 pi and is about 0.18 long, so the first step lies
   // above 6.2 or, once wrapped, below 0.1. The long way would fall below 6.2.
   EXPECT_TRUE(track > 6.2f || track < 0.1f) << track;
}

TEST_F(GnssBanksTest, AnotherThreadReadsWholeCopies)
{
   PutFix(0, 14.0f, 46.0f);
   std::atomic<bool> stop{false};
   std::thread reader([&] {
      while (!stop) {
         // Takes a copy, because the other thread keeps updating the banks while this one reads.
         const vazu::gnss::Bank copy = gnss.GetActiveCopy();
         ASSERT_TRUE(copy.GetCoordinate().latitude >= 0.0f);
      }
   });
   // Runs in the test's own thread, so the updates overlap with the reader's copies.
   Settle(2000);
   stop = true;
   reader.join();
   EXPECT_TRUE(gnss.GetActiveCopy().IsValid());
}

} // namespace
