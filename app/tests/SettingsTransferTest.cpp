// Two displays on one bus: a settings change on the first reaches the second
// through the settings image (push 65), and the second stores only what the
// transfer sends, and only from the other display.

#include "can/transfer/SettingsTransfer.h"
#include "app/tests/support/TwoDisplays.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

class SettingsTransferTest : public apptest::TwoDisplays
{
protected:
   SettingsTransferTest() : TwoDisplays("app-settings") {}
   // Runs the second display's 50 ms update until the condition holds.
   template <class Fn>
   bool RunUntil(Fn done)
   {
      return TwoDisplays::RunUntil(*b, done);
   }
};

TEST_F(SettingsTransferTest, AChangeOnTheFirstDisplayReachesTheSecondsDatabase)
{
   // Without the other display nothing is sent.
   EXPECT_TRUE(a->model.PushSettings());

   a->Hear(201, 10, 4243);
   b->Hear(200, 10, 4242);
   ASSERT_TRUE(a->model.GetOtherDisplay());
   EXPECT_EQ(a->model.GetOtherDisplay()->node, 201);

   tarvo::Options& options = a->model.GetOptions();
   options.traffic.SetHorizontalLimit(20000.0f);
   options.userCommand.SetCommand(0, 4);
   options.serialPort.SetDevice(0, 150); // this display's own wiring: not copied
   testing::internal::CaptureStdout();
   ASSERT_TRUE(a->model.SaveOptions());
   testing::internal::GetCapturedStdout();

   testing::internal::CaptureStderr();
   const bool pushed = a->model.PushSettings();
   const bool stored = RunUntil([this] { return b->host.settingsReceived > 0; });
   const std::string log = testing::internal::GetCapturedStderr();
   ASSERT_TRUE(pushed) << log;
   ASSERT_TRUE(stored) << log;
   EXPECT_NE(log.find("21 rows stored, 0 refused"), std::string::npos) << log;

   for (const std::uint32_t id : vazu::database::transfer::MakeKeys(10, false, 10, true)) {
      EXPECT_EQ(b->database->ImplGetBLOB(id), a->database->ImplGetBLOB(id)) << id;
   }
   const std::uint32_t serialPorts = vazu::database::id::Option(option::key::SerialPort);
   EXPECT_FALSE(a->database->ImplGetBLOB(serialPorts).empty());
   EXPECT_TRUE(b->database->ImplGetBLOB(serialPorts).empty());

   // After its restart the second display runs with the first one's settings.
   testing::internal::CaptureStdout();
   tarvo::Options restarted(*b->database);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(restarted.traffic.horizontalLimit, 20000.0f);
   EXPECT_EQ(restarted.userCommand.commands[0], 4);
   EXPECT_EQ(restarted.serialPort.devices[0], 0);
}

TEST_F(SettingsTransferTest, AnImageFromAnotherNodeOrWithOtherRowsIsNotStored)
{
   b->Hear(200, 10, 4242);
   const std::uint32_t traffic = vazu::database::id::Option(option::key::Traffic);
   const std::uint32_t fiko = vazu::database::id::Option(option::key::Fiko);
   const Bytes image{static_cast<std::uint8_t>(traffic), 0, 28, 0, 1, 0, 0, 0, 0x10,
                     static_cast<std::uint8_t>(fiko),    0, 29, 0, 1, 0, 0, 0, 0x11};
   const auto dii = vazu::ModelVisible::PushDII(can::service::push::DId::Options);

   testing::internal::CaptureStderr();
   EXPECT_TRUE(b->model.ProcessPushReceive(230, dii, image)); // a node that is no display
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("from node 230 refused: not the other display"), std::string::npos) << log;
   EXPECT_TRUE(b->database->ImplGetBLOB(traffic).empty());
   EXPECT_EQ(b->host.settingsReceived, 0);

   testing::internal::CaptureStderr();
   EXPECT_TRUE(b->model.ProcessPushReceive(200, dii, image));
   log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(b->database->ImplGetBLOB(traffic), (Bytes{0x10}));
   EXPECT_TRUE(b->database->ImplGetBLOB(fiko).empty()) << log; // the key map is not part of the image
   EXPECT_EQ(b->host.settingsReceived, 1);
}

} // namespace
