/*
 * Checks which log lines appear, on which stream and with what exact text, by capturing output
 * around the logging calls. The macros, direct Write calls and Qt's own message functions share
 * one debug switch. That switch outlives a single test, so the tests set it through Install or
 * SetDebug and turn it off again after use.
 */
#include "foundation/log/Log.h"
#include "foundation/tests/support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Capture = testsupport::CaptureOutput;

TEST(Log, DebugLinesAreSilentUntilSwitchedOn)
{
   {
      Capture c;
      TARVO_DEBUG(can, "node {} answered", 5);
      TARVO_LOG(can, "kept {}", 1);
      EXPECT_EQ(c.Err(), "kept 1\n");
      EXPECT_EQ(c.Out(), "");
   }
   // This needs the switch to be off before any Install call in the process.
   EXPECT_FALSE(common::log::IsDebug());
   EXPECT_FALSE(common::log::can().isDebugEnabled());

   common::log::Install(true);
   {
      Capture c;
      TARVO_DEBUG(can, "node {} answered", 5);
      TARVO_DEBUG(state, "state {}", "line");
      EXPECT_EQ(c.Err(), "node 5 answered\nstate line\n");
   }
   common::log::SetDebug(false);
   {
      Capture c;
      TARVO_DEBUG(can, "node {} answered", 5);
      // A direct Write skips the macro, yet Debug lines are still dropped while the switch is off.
      common::log::Write(common::log::app(), common::log::Level::Debug, "direct");
      EXPECT_EQ(c.Err(), "");
   }
}

TEST(Log, LevelsChooseTheStreamAndTextStaysAsGiven)
{
   common::log::Install(false);
   Capture c;
   TARVO_OUT(app, "Testing system paths ...");
   TARVO_LOG(foundation, "Clock adjusted to: Date {:02}.{:02}.{:04}, difference was {:f} s.", 3, 7, 2024, 0.5);
   TARVO_WARN(options, "100% {{literal}} {:x}", 0xBEEFu);
   // The text keeps its own newlines and the logger adds one more, so a trailing newline yields an
   // empty line after the text.
   TARVO_OUT(app, "\n*** two lines ***\n");
   // An empty message still produces a line holding just the newline.
   TARVO_LOG(tools, "");
   EXPECT_EQ(c.Out(), "Testing system paths ...\n\n*** two lines ***\n\n");
   EXPECT_EQ(c.Err(), "Clock adjusted to: Date 03.07.2024, difference was 0.500000 s.\n"
                      "100% {literal} beef\n"
                      "\n");
}

TEST(Log, QtMessagesGoThroughTheSameHandler)
{
   common::log::Install(false);
   {
      Capture c;
      qWarning("Virtual CAN: socket failed: %s", "no room");
      qInfo("SocketCAN Open");
      // Debug is off here, so this line must be missing from the expected text.
      qDebug("Failed to open file %s.", "x");
      EXPECT_EQ(c.Err(), "Virtual CAN: socket failed: no room\nSocketCAN Open\n");
      EXPECT_EQ(c.Out(), "");
   }
   common::log::SetDebug(true);
   {
      Capture c;
      qDebug("Failed to open file %s.", "x");
      EXPECT_EQ(c.Err(), "Failed to open file x.\n");
   }
   common::log::SetDebug(false);
}

TEST(Log, LinesOfSeveralThreadsStayWhole)
{
   common::log::Install(false);
   constexpr int Threads = 6;
   constexpr int Lines = 400;
   Capture c;
   {
      // The inner block ends before the output is read: destroying the jthreads joins them, so all
      // lines are written by then.
      std::vector<std::jthread> threads;
      for (int t = 0; t < Threads; ++t)
         threads.emplace_back([t] {
            for (int i = 0; i < Lines; ++i) {
               // Both routes are mixed on purpose, as lines from the macro and from Qt must not
               // cut into each other either. The unbraced if/else also needs TARVO_LOG to expand
               // to a single statement.
               if (i % 2 == 0)
                  TARVO_LOG(can, "thread {} line {} {}", t, i, std::string(100, static_cast<char>('a' + t)));
               else
                  qWarning("thread %d line %d %s", t, i, std::string(100, static_cast<char>('a' + t)).c_str());
            }
         });
   }
   std::istringstream err(c.Err());
   std::set<std::string> seen;
   std::string line;
   while (std::getline(err, line)) {
      int t = 0;
      int i = 0;
      // The two numbers at the start are enough to rebuild the whole line, so a line with foreign
      // text in its long tail fails the comparison.
      ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
      const std::string expected = "thread " + std::to_string(t) + " line " + std::to_string(i) + " "
                                 + std::string(100, static_cast<char>('a' + t));
      ASSERT_EQ(line, expected);
      seen.insert(line);
   }
   // The set removes duplicates, so 6 * 400 = 2400 entries mean that no line was lost or written
   // twice.
   EXPECT_EQ(seen.size(), static_cast<std::size_t>(Threads * Lines));
}
