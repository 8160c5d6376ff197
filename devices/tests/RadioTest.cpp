// The COM radio's common parts: packed frequencies, the execute arguments,
// the broadcast BLOB and the front that works a radio here or on the other
// display.

#include "devices/radio/Handler.h"
#include "devices/radio/RadioBlob.h"
#include "devices/tests/support/DeviceRig.h"
#include "foundation/compress/Blob.h"
#include "foundation/time/MonotonicClock.h"

#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

namespace {

using devicerig::Bytes;
using vazu::radio::Frequencies;
using vazu::radio::Frequency;

TEST(RadioFrequencyTest, PackedInFiveKilohertzSteps)
{
   struct Case
   {
      float mhz;
      std::uint16_t packed;
   };
   for (const Case c : {Case{118.0f, 23600}, Case{121.5f, 24300}, Case{136.975f, 27395}, Case{122.8f, 24560}}) {
      EXPECT_EQ(vazu::radio::PackFrequency(c.mhz), c.packed) << c.mhz;
      EXPECT_FLOAT_EQ(vazu::radio::UnpackFrequency(c.packed), c.mhz);
   }
}

TEST(RadioFrequencyTest, TheStandbyExecuteCarriesTheNameBytesAndThePackedFrequency)
{
   const auto [name, packed] = vazu::radio::PackForSbyFreqExec(devicerig::Named(121.5f, "AB"));
   EXPECT_EQ(name.AsU32(), 0x00004241u); // 41 42 00 00 in memory order
   EXPECT_EQ(packed, 24300);

   const Frequency two = vazu::radio::UnpackSbyFreqExec(can::Register::FromU32(0x00004241u), 24300);
   EXPECT_EQ(two.GetName(), "AB");
   EXPECT_FLOAT_EQ(two.mhz, 121.5f);
   const Frequency four = vazu::radio::UnpackSbyFreqExec(can::Register::FromU32(0x4A4C4A4Cu), 24560);
   EXPECT_EQ(four.GetName(), "LJLJ");
   // Bytes after a zero belong to no name.
   EXPECT_EQ(vazu::radio::UnpackSbyFreqExec(can::Register::FromU32(0x43004241u), 24300).GetName(), "AB");
}

TEST(RadioBlobTest, RoundTripsAndLeavesOutEmptyNames)
{
   const Frequencies named{devicerig::Named(118.5f, "LOWI"), devicerig::Named(121.5f, "AB")};
   const Bytes blob = vazu::radio::fbs::MakeBLOB(named);
   EXPECT_EQ(blob.back(), 0x11); // format 1, zero-run
   EXPECT_EQ(vazu::radio::fbs::MakeFrequencies(blob), named);

   const Frequencies plain{devicerig::Named(124.0f, ""), devicerig::Named(136.975f, "")};
   const Bytes small = vazu::radio::fbs::MakeBLOB(plain);
   // Neither name field is written; the table is zero-run coded.
   const common::UnpackedBLOB unpacked = common::UnpackBLOB(small);
   const Bytes payload(unpacked.Payload().begin(), unpacked.Payload().end());
   // The frequencies at vtable offsets 4 and 8, the names (6, 10) left out.
   const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(payload.data());
   EXPECT_EQ(table->GetField<std::uint16_t>(4, 0), 24800);
   EXPECT_EQ(table->GetField<std::uint16_t>(8, 0), 27395);
   EXPECT_FALSE(table->CheckField(6));
   EXPECT_FALSE(table->CheckField(10));
   const auto back = vazu::radio::fbs::MakeFrequencies(small);
   ASSERT_TRUE(back);
   EXPECT_EQ(*back, plain);
}

TEST(RadioBlobTest, StartValuesAbsentFieldsAndRefusedBytes)
{
   // Nothing, another format or an empty payload: 118.000 on both sides.
   const Frequencies start;
   EXPECT_EQ(vazu::radio::fbs::MakeFrequencies({}), start);
   const Bytes otherFormat = common::PackBLOB(common::BLOBFormat::None, common::BLOBCompression::None, Bytes{1, 2});
   EXPECT_EQ(vazu::radio::fbs::MakeFrequencies(otherFormat), start);

   // A table without the standby field reads 0.000 MHz there.
   const Bytes noStandby = vazu::radio::fbs::MakeBLOB({devicerig::Named(124.0f, ""), devicerig::Named(0.0f, "")});
   const auto back = vazu::radio::fbs::MakeFrequencies(noStandby);
   ASSERT_TRUE(back);
   EXPECT_FLOAT_EQ(back->active.mhz, 124.0f);
   EXPECT_FLOAT_EQ(back->standby.mhz, 0.0f);

   // Bytes that are no broadcast are refused, never thrown.
   testing::internal::CaptureStderr();
   Bytes unknownCompression = vazu::radio::fbs::MakeBLOB({});
   unknownCompression.back() = 0x17;
   EXPECT_FALSE(vazu::radio::fbs::MakeFrequencies(unknownCompression));
   const Bytes garbage = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None,
                                          Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02});
   EXPECT_FALSE(vazu::radio::fbs::MakeFrequencies(garbage));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Radio broadcast refused"), std::string::npos) << log;
}

// A radio on a port of this display, as the device container gives it.
class FakeRadio : public vazu::radio::Radio
{
public:
   FakeRadio() : Radio(nullptr) {}
   bool IsAlive() const override { return alive; }
   void SetStandby(const Frequency& f) override { standbys.push_back(f); }
   void Swap() override { ++swaps; }
   void Report(const Frequencies& f) { SetFrequencies(f); }

   bool alive = true;
   std::vector<Frequency> standbys;
   int swaps = 0;
};

TEST(RadioHandlerTest, WithoutARadioItWorksTheOtherDisplaysOverCan)
{
   common::FakeMonotonicClock clock;
   devicerig::RecordingSender sender;
   vazu::radio::Handler handler(nullptr, sender);
   EXPECT_TRUE(handler.IsRemote());
   EXPECT_FALSE(handler.IsAlive());

   handler.Update(); // never broadcasts
   EXPECT_TRUE(sender.broadcasts.empty());

   testing::internal::CaptureStderr();
   handler.SetStandby(devicerig::Named(121.5f, "AB"));
   handler.Swap();
   testing::internal::GetCapturedStderr();
   ASSERT_EQ(sender.executes.size(), 2u);
   EXPECT_EQ(sender.executes[0].node, 0);
   EXPECT_EQ(sender.executes[0].dii, 112);
   EXPECT_EQ(sender.executes[0].argument, 0x00004241u);
   EXPECT_EQ(sender.executes[0].parameter, 24300u);
   EXPECT_EQ(sender.executes[1].dii, 113);
   EXPECT_EQ(sender.executes[1].argument, 0u);
   EXPECT_EQ(sender.executes[1].parameter, 0u);
   // The request changes nothing here; the other display's broadcast does.
   EXPECT_FLOAT_EQ(handler.GetFrequencies().standby.mhz, 118.0f);

   const Frequencies reported{devicerig::Named(119.1f, "EDNY"), devicerig::Named(121.5f, "AB")};
   EXPECT_TRUE(handler.ProcessBroadcast(vazu::radio::fbs::MakeBLOB(reported)));
   EXPECT_EQ(handler.GetFrequencies(), reported);
   clock.Advance(5000);
   EXPECT_TRUE(handler.IsAlive());
   clock.Advance(1);
   EXPECT_FALSE(handler.IsAlive());

   // An unreadable broadcast is dropped and counted; the frequencies stay.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(handler.ProcessBroadcast(Bytes{0x00, 0x01, 0x05}));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(handler.GetRefusedBroadcasts(), 1u);
   EXPECT_EQ(handler.GetFrequencies(), reported);
   EXPECT_FALSE(handler.IsAlive());
}

TEST(RadioHandlerTest, WithItsOwnRadioItBroadcastsEverySecondAndIgnoresBroadcasts)
{
   devicerig::RecordingSender sender;
   FakeRadio radio;
   vazu::radio::Handler handler(&radio, sender);
   EXPECT_FALSE(handler.IsRemote());
   const Frequencies reported{devicerig::Named(122.8f, "LJLJ"), devicerig::Named(118.0f, "")};
   radio.Report(reported);

   handler.Update();
   handler.Update(); // no change detection
   ASSERT_EQ(sender.broadcasts.size(), 2u);
   EXPECT_EQ(sender.broadcasts[0].dii, 66);
   EXPECT_EQ(vazu::radio::fbs::MakeFrequencies(sender.broadcasts[0].bytes), reported);

   radio.alive = false;
   handler.Update();
   EXPECT_EQ(sender.broadcasts.size(), 2u);

   EXPECT_TRUE(handler.ProcessBroadcast(
      vazu::radio::fbs::MakeBLOB({devicerig::Named(130.0f, ""), devicerig::Named(131.0f, "")})));
   EXPECT_EQ(handler.GetFrequencies(), reported);

   testing::internal::CaptureStderr();
   handler.SetStandby(devicerig::Named(121.5f, ""));
   testing::internal::GetCapturedStderr();
   handler.Swap();
   EXPECT_EQ(radio.standbys.size(), 1u);
   EXPECT_EQ(radio.swaps, 1);
   EXPECT_TRUE(sender.executes.empty());

   // The devices were made again without a radio: remote from now on.
   handler.SetRadio(nullptr);
   EXPECT_TRUE(handler.IsRemote());
}

} // namespace
