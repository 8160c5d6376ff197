// The transponders: squawk codes, the TRT800 and ACD sentences, the squawk
// broadcast BLOB and the front that works a transponder here or on the
// other display.

#include "devices/extdev/ACD.h"
#include "devices/tests/support/DeviceRig.h"
#include "devices/transponder/Handler.h"
#include "devices/transponder/SquawkBlob.h"
#include "devices/transponder/TRT800.h"
#include "foundation/compress/Blob.h"
#include "foundation/time/MonotonicClock.h"

#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using devicerig::Bytes;
using vazu::transponder::Squawks;

TEST(SquawkTest, EveryPlaceZeroToSeven)
{
   // The test goes by decimal digits, so 123 counts as 0123 and 0 as 0000.
   for (const unsigned code : {0u, 123u, 7000u, 7777u, 1200u}) {
      EXPECT_TRUE(vazu::transponder::IsValidSquawk(code)) << code;
   }
   // One digit of 8 or 9 in any place is enough to refuse a code: 7778 fails in the units, 780
   // (0780) in the tens, 8000 in the thousands.
   for (const unsigned code : {7778u, 1809u, 8000u, 780u, 9999u}) {
      EXPECT_FALSE(vazu::transponder::IsValidSquawk(code)) << code;
   }
}

// The driver holds the address of the bus and follows the fake clock without being handed it, so
// both are declared before it: members are built in this order and destroyed in reverse.
class TRT800Test : public testing::Test
{
protected:
   // GoogleTest allows one stderr capture at a time, so a test that reads the log itself must
   // leave a capture running for the destructor to end.
   TRT800Test() { testing::internal::CaptureStderr(); }
   ~TRT800Test() override { testing::internal::GetCapturedStderr(); }

   common::FakeMonotonicClock clock;
   devicerig::ByteBus bus;
   vazu::transponder::TRT800 xpdr{&bus};
};

TEST_F(TRT800Test, SetStandbySendsOnlyValidCodes)
{
   xpdr.SetStandby(7000);
   xpdr.SetStandby(123);
   xpdr.SetStandby(7778);
   xpdr.SetStandby(1809);
   xpdr.Swap();
   xpdr.Process();
   // The refused codes leave no trace between the accepted ones, and 123 is padded to four digits.
   // The checksum is the XOR of the characters between '$' and '*'; for FAVSSQ they cancel out to
   // 00.
   EXPECT_EQ(bus.TakeText(), "$FAVSQP,7000*28\r\n$FAVSQP,0123*2F\r\n$FAVSSQ*00\r\n");
   EXPECT_EQ(xpdr.GetSquawks(), Squawks{}); // 9999 until the status tells
}

TEST_F(TRT800Test, StatusEveryThreeSecondsAndTheSixFieldStatus)
{
   xpdr.Process();
   EXPECT_TRUE(bus.Take().empty());
   clock.Advance(3000);
   xpdr.Process();
   EXPECT_EQ(bus.TakeText(), "$FAVRSA*11\r\n");
   // Asking for the status does not count as life; only an answer does.
   EXPECT_FALSE(xpdr.IsAlive());

   // The checksum of this line is right, so the field count alone is what drops it.
   bus.Put("$FAVTSA,1,2,3,7000*20\r\n"); // five fields: ignored
   bus.Put("$FAVTSA,1,2,3,7000,2000*0E\r\n");
   xpdr.Process();
   EXPECT_TRUE(xpdr.IsAlive());
   EXPECT_EQ(xpdr.GetSquawks(), (Squawks{7000, 2000}));
   // The limit is exclusive: at exactly 6000 ms, two request periods after the status, the
   // transponder is no longer alive.
   clock.Advance(6000);
   EXPECT_FALSE(xpdr.IsAlive());
}

TEST_F(TRT800Test, AcknowledgementsAreWrittenOut)
{
   // Ends the fixture's capture and drops its text, so that the log read below holds only what
   // this Process wrote.
   testing::internal::GetCapturedStderr();
   testing::internal::CaptureStderr();
   bus.Put("$FAVACK,3*07\r\n$FAVACK,9*0D\r\n");
   xpdr.Process();
   const std::string log = testing::internal::GetCapturedStderr();
   testing::internal::CaptureStderr();
   EXPECT_NE(log.find("TRT800: ack - Wrong checksum"), std::string::npos) << log;
   EXPECT_NE(log.find("TRT800: Uknown ack code: 9"), std::string::npos) << log;
}

TEST(AirAvionicsACDTest, TheStatusCodeIsBothCodesAndSwapSendsNothing)
{
   testing::internal::CaptureStderr();
   auto owned = std::make_unique<devicerig::ByteBus>();
   // The reference is taken before the move, since the pointer is null once the device owns the
   // bus.
   devicerig::ByteBus& bus = *owned;
   vazu::extdev::ACD acd(std::move(owned));
   vazu::transponder::AirAvionicsACD& xpdr = acd.GetTransponder();
   // Only the first field after XPDR carries a code, and it fills both places of the pair.
   bus.Put("$PAAVS,XPDR,2000,0,0,0*55\r\n");
   // An error report: three lines without a message, four with one.
   bus.Put("$PAAVE,XPDR,2,17,*69\r\n");
   acd.Process();
   EXPECT_TRUE(xpdr.IsAlive());
   EXPECT_EQ(xpdr.GetSquawks(), (Squawks{2000, 2000}));
   // The transponder's status alone does not make the whole device alive.
   EXPECT_FALSE(acd.IsAlive());

   xpdr.SetStandby(7000);
   xpdr.SetStandby(7778);
   xpdr.Swap();
   acd.Process();
   // Neither the invalid 7778 nor the swap adds a sentence.
   EXPECT_EQ(bus.TakeText(), "$PAAVC,S,XPDR,SQUAWK,7000*05\r\n");
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("ACD Error  : XPDR"), std::string::npos) << log;
   EXPECT_NE(log.find("   Code    : 17"), std::string::npos) << log;
   EXPECT_EQ(log.find("   Msg     :"), std::string::npos) << log;
}

TEST(SquawkBlobTest, ZeroIsLeftOutAndBadBytesAreRefused)
{
   const Bytes blob = vazu::transponder::fbs::MakeBLOB({7000, 0});
   EXPECT_EQ(blob.back(), 0x10); // format 1, stored
   EXPECT_EQ(vazu::transponder::fbs::MakeSquawks(blob), (Squawks{7000, 0}));
   // Field 0 at vtable offset 4 written, field 1 at 6 left out.
   const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(blob.data());
   // The format byte is the last one of the blob, so the FlatBuffers data still begins at its
   // first byte and can be read in place.
   EXPECT_TRUE(table->CheckField(4));
   // FlatBuffers does not store a scalar equal to its default; the reader gets the 0 back from the
   // default.
   EXPECT_FALSE(table->CheckField(6));
   EXPECT_EQ(vazu::transponder::fbs::MakeSquawks(vazu::transponder::fbs::MakeBLOB({7000, 1200})),
             (Squawks{7000, 1200}));

   // Empty input is not refused but gives the default pair.
   EXPECT_EQ(vazu::transponder::fbs::MakeSquawks({}), Squawks{});
   testing::internal::CaptureStderr();
   EXPECT_FALSE(vazu::transponder::fbs::MakeSquawks(Bytes{1, 2, 3, 0x1F}));
   // The format byte is valid here, so the refusal must come from the content: its root offset, F0
   // 00 00 00 in little-endian order, is 240 in a buffer of five bytes.
   EXPECT_FALSE(vazu::transponder::fbs::MakeSquawks(
      common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None, Bytes{0xF0, 0, 0, 0, 1})));
   testing::internal::GetCapturedStderr();
}

TEST(TransponderHandlerTest, RemoteAndLocal)
{
   common::FakeMonotonicClock clock;
   devicerig::RecordingSender sender;
   // Without a transponder of its own the handler turns each command into an execute request on
   // the sender.
   vazu::transponder::Handler remote(nullptr, sender);
   testing::internal::CaptureStderr();
   remote.SetStandby(7700);
   remote.Swap();
   testing::internal::GetCapturedStderr();
   ASSERT_EQ(sender.executes.size(), 2u);
   EXPECT_EQ(sender.executes[0].node, 0);
   EXPECT_EQ(sender.executes[0].dii, 114);
   // The code travels in the upper 16 bits: 7700 is 0x1E14, so the argument is 0x1E140000.
   EXPECT_EQ(sender.executes[0].argument, 7700u << 16);
   EXPECT_EQ(sender.executes[0].parameter, 0u);
   EXPECT_EQ(sender.executes[1].dii, 115);
   EXPECT_EQ(sender.executes[1].argument, 0u);
   // With no local transponder there is nothing to announce; the codes come in by broadcast
   // instead.
   remote.Update();
   EXPECT_TRUE(sender.broadcasts.empty());
   EXPECT_TRUE(remote.ProcessBroadcast(vazu::transponder::fbs::MakeBLOB({7000, 7700})));
   EXPECT_EQ(remote.GetSquawks(), (Squawks{7000, 7700}));
   EXPECT_TRUE(remote.IsAlive());
   testing::internal::CaptureStderr();
   EXPECT_FALSE(remote.ProcessBroadcast(Bytes{9, 9, 0x13}));
   testing::internal::GetCapturedStderr();
   // A refused broadcast is counted and leaves the last good codes in place.
   EXPECT_EQ(remote.GetRefusedBroadcasts(), 1u);
   EXPECT_EQ(remote.GetSquawks(), (Squawks{7000, 7700}));

   // A TRT800 of this display, alive: its codes go out once a second.
   devicerig::ByteBus bus;
   testing::internal::CaptureStderr();
   vazu::transponder::TRT800 trt(&bus);
   bus.Put("$FAVTSA,1,2,3,7000,2000*0E\r\n");
   trt.Process();
   testing::internal::GetCapturedStderr();
   vazu::transponder::Handler local(&trt, sender);
   local.Update();
   // The sender is shared with the remote handler, which broadcast nothing, so this one entry is
   // the local handler's, sent on its first update.
   ASSERT_EQ(sender.broadcasts.size(), 1u);
   EXPECT_EQ(sender.broadcasts[0].dii, 67);
   EXPECT_EQ(vazu::transponder::fbs::MakeSquawks(sender.broadcasts[0].bytes), (Squawks{7000, 2000}));
   // The broadcast is accepted, yet the local transponder's own codes keep precedence.
   EXPECT_TRUE(local.ProcessBroadcast(vazu::transponder::fbs::MakeBLOB({1200, 1200})));
   EXPECT_EQ(local.GetSquawks(), (Squawks{7000, 2000}));
}

} // namespace
