// A radio and a transponder on the first display, worked from the second:
// the first broadcasts frequencies (66) and squawks (67) from its one-second
// update, the second shows them and sends its commands as executes 112 to
// 115, which the first hands to its devices.

#include "app/tests/support/TwoDisplays.h"
#include "devices/radio/Handler.h"
#include "devices/radio/RadioBlob.h"
#include "devices/transponder/Handler.h"
#include "can/service/pull/TransferFrame.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// A device of the first display: reports what the test sets, records the
// commands it is given.
class FakeRadio : public vazu::radio::Radio
{
public:
   FakeRadio() : Radio(nullptr) {}
   bool IsAlive() const override { return true; }
   void SetStandby(const vazu::radio::Frequency& f) override { standbys.push_back(f); }
   void Swap() override { ++swaps; }
   void Report(const vazu::radio::Frequencies& f) { SetFrequencies(f); }

   std::vector<vazu::radio::Frequency> standbys;
   int swaps = 0;
};

class FakeTransponder : public vazu::transponder::ITransponder
{
public:
   FakeTransponder() : ITransponder(nullptr) {}
   bool IsAlive() const override { return true; }
   void SetStandby(std::uint16_t code) override { standbys.push_back(code); }
   void Swap() override { ++swaps; }
   void Report(const vazu::transponder::Squawks& s) { SetSquawks(s); }

   std::vector<std::uint16_t> standbys;
   int swaps = 0;
};

class RemoteDevicesTest : public apptest::TwoDisplays
{
protected:
   RemoteDevicesTest() : TwoDisplays("app-remote-devices") { a->model.SetDeviceFronts(&radio, &transponder); }
   ~RemoteDevicesTest() override { a->model.SetDeviceFronts(nullptr, nullptr); }

   FakeRadio radio;
   FakeTransponder transponder;
};

TEST_F(RemoteDevicesTest, TheSecondDisplayShowsTheFirstsDevicesAndCommandsThem)
{
   vazu::radio::Handler& remoteRadio = *b->model.GetRadio();
   vazu::transponder::Handler& remoteXpdr = *b->model.GetTransponder();
   ASSERT_TRUE(remoteRadio.IsRemote());
   ASSERT_FALSE(a->model.GetRadio()->IsRemote());
   EXPECT_FALSE(remoteRadio.IsAlive());

   vazu::radio::Frequencies reported;
   reported.active.mhz = 119.1f;
   reported.active.SetName("EDNY");
   reported.standby.mhz = 121.5f;
   radio.Report(reported);
   transponder.Report({7000, 2000});
   testing::internal::CaptureStderr();
   a->model.Update1s();
   EXPECT_TRUE(RunUntil(*b, [&] { return remoteRadio.IsAlive() && remoteXpdr.IsAlive(); }));
   EXPECT_EQ(remoteRadio.GetFrequencies(), reported);
   EXPECT_EQ(remoteXpdr.GetSquawks(), (vazu::transponder::Squawks{7000, 2000}));

   vazu::radio::Frequency ab;
   ab.mhz = 121.5f;
   ab.SetName("AB");
   remoteRadio.SetStandby(ab);
   remoteRadio.Swap();
   remoteXpdr.SetStandby(7700);
   remoteXpdr.Swap();
   EXPECT_TRUE(RunUntil(*a, [&] { return transponder.swaps == 1; }));
   testing::internal::GetCapturedStderr();
   ASSERT_EQ(radio.standbys.size(), 1u);
   EXPECT_EQ(radio.standbys[0], ab);
   EXPECT_EQ(radio.swaps, 1);
   EXPECT_EQ(transponder.standbys, std::vector<std::uint16_t>{7700});
   // Nothing of it changed what the second display shows.
   EXPECT_EQ(remoteRadio.GetFrequencies(), reported);
}

// A standby frequency command is logged with its sender, and taken only from
// another node by a display whose radio is its own.
TEST_F(RemoteDevicesTest, ARadioStandbyIsLoggedAndTakenOnlyFromAnotherNodeForAnOwnRadio)
{
   using can::service::execute::DId;
   vazu::radio::Frequency f;
   f.mhz = 122.8f;
   const auto [name, packed] = vazu::radio::PackForSbyFreqExec(f);
   const can::Message fromItself = can::service::MakeControlFrame(
      can::Id::ExecuteRequest, 200, 200,
      can::service::MakeWord0(packed, can::service::execute::Dii(DId::RadioStandby).GetRaw(), 0), name.u32);

   testing::internal::CaptureStderr();
   a->handler.Process(fromItself);
   a->model.Update50ms();
   // To the second display, whose radio is the first one's.
   ASSERT_TRUE(a->model.CANExecuteNoReply(201, can::service::execute::Dii(DId::RadioStandby), name, packed));
   // The frequencies broadcast after it reach the second display after it.
   a->model.Update1s();
   vazu::radio::Handler& remoteRadio = *b->model.GetRadio();
   ASSERT_TRUE(RunUntil(*b, [&] { return remoteRadio.IsAlive(); }));
   // Had the second display acted, its command would come back before this.
   b->model.GetTransponder()->Swap();
   ASSERT_TRUE(RunUntil(*a, [&] { return transponder.swaps == 1; }));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("TarvoModel::HandleExecuteDelays: RadioStandby sender 200, self 200\n"), std::string::npos)
      << err;
   EXPECT_NE(err.find("TarvoModel::HandleExecuteDelays: RadioStandby sender 200, self 201\n"), std::string::npos)
      << err;
   EXPECT_TRUE(radio.standbys.empty());
}

TEST_F(RemoteDevicesTest, ABroadcastThatCannotBeReadIsDroppedAndTheProgramGoesOn)
{
   vazu::radio::Handler& remoteRadio = *b->model.GetRadio();
   using BDii = vazu::ModelVisible::BroadcastDII;
   testing::internal::CaptureStderr();
   // An unknown compression, a table the Verifier refuses.
   EXPECT_TRUE(b->model.ProcessBroadcast(200, BDii(can::service::broadcast::DId::Radio),
                                         std::vector<std::uint8_t>{0x00, 0x01, 0x17}));
   EXPECT_TRUE(b->model.ProcessBroadcast(200, BDii::FromRaw(67), std::vector<std::uint8_t>{1, 2, 3, 4, 0x10}));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(remoteRadio.GetRefusedBroadcasts(), 1u);
   EXPECT_EQ(b->model.GetTransponder()->GetRefusedBroadcasts(), 1u);
   EXPECT_FALSE(remoteRadio.IsAlive());
   EXPECT_NE(log.find("radio broadcast of node 200 dropped"), std::string::npos) << log;
}

} // namespace
