// The unit simulator's autopilot servos in their own process, as the walk
// runs them: with --autopilot they answer the display's transition query as
// transitioned servos, with --transition as servos waiting for it.

#include "app/tests/support/ChildProcess.h"
#include "app/tests/support/VirtualBusDisplay.h"
#include "can/unit/AutopilotTransfers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using apptest::ReadText;

TEST(SimulatorServos, AnswerTheTransitionQueryAsTheFlagSays)
{
   const fs::path bin(TARVO_BINARY_DIR);
   const fs::path unitsim = bin / "tools/unitsim/unitsim";
   if (!fs::exists(unitsim)) {
      GTEST_SKIP() << "unitsim not built";
   }
   for (const bool waiting : {false, true}) {
      SCOPED_TRACE(waiting ? "--transition" : "--autopilot");
      const fs::path root = bin / "test-tmp" / ("servos-" + std::to_string(::getpid()));
      fs::remove_all(root);
      fs::create_directories(root);
      const std::string folder = (root / "vcan").string();
      apptest::ChildProcess sim;
      ASSERT_TRUE(sim.Start({unitsim.string(), "--loop", waiting ? "--transition" : "--autopilot", "--bus", folder},
                            root, root / "unitsim.log"));
      ASSERT_TRUE(apptest::WaitUntil([&] { return fs::exists(folder) && !fs::is_empty(folder); }))
         << ReadText(root / "unitsim.log");
      {
         apptest::VirtualBusDisplay display(folder);
         ASSERT_TRUE(display.port.IsOpen());
         // A busy machine may let one query time out: the servos must answer
         // one of the tries the patience allows.
         std::pair<can::service::Error, bool> asked{can::service::Error::Timeout, false};
         EXPECT_TRUE(apptest::WaitUntil([&] {
            asked = vazu::autopilot::can::IsTaviTransition40Required(display.handler.GetServiceHandler(), 150, 151);
            return asked.first == can::service::Error::Success;
         })) << ReadText(root / "unitsim.log");
         EXPECT_EQ(asked.second, waiting);
      }
      sim.Signal(SIGTERM);
      EXPECT_EQ(sim.Wait(), 0);
      fs::remove_all(root);
   }
}

} // namespace
