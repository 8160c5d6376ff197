/*
 * Feeds word lists to common::CommandLine through Parse, which runs a typical option loop and
 * gathers the outcome in one Parsed for the tests to compare.
 */
#include "foundation/system/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed
{
   bool ok = true;
   bool loop = false;
   std::string bus;
   std::uint32_t seconds = 0;
};

Parsed Parse(std::vector<std::string> words)
{
   std::vector<char*> argv;
   std::string program = "prog";
   argv.push_back(program.data());
   // The argv pointers refer into words and program, so both must outlive args. Taking words by
   // value gives writable text that belongs to this call.
   for (auto& w : words) {
      argv.push_back(w.data());
   }
   Parsed p;
   common::CommandLine args(static_cast<int>(argv.size()), argv.data());
   while (args.Next()) {
      if (args.Flag("--loop")) {
         p.loop = true;
      } else if (auto b = args.Value("--bus")) {
         p.bus = std::string(*b);
      } else if (auto s = args.Unsigned("--seconds", 1, 3600)) {
         // ok only ever goes from true to false, so a later good number cannot hide an earlier bad
         // one.
         p.ok = p.ok && s->ok;
         p.seconds = s->value;
      } else {
         // Whatever no branch accepts ends here. A lone "--bus" must too, because the branch for
         // it never clears ok.
         p.ok = false;
      }
   }
   return p;
}

} // namespace

TEST(CommandLine, FlagsValuesAndNumbers)
{
   const Parsed a = Parse({"--loop", "--bus", "/x", "--seconds=20"});
   EXPECT_TRUE(a.ok);
   EXPECT_TRUE(a.loop);
   EXPECT_EQ(a.bus, "/x");
   EXPECT_EQ(a.seconds, 20u);
   EXPECT_EQ(Parse({"--bus=/y"}).bus, "/y");

   for (const auto& bad : std::vector<std::vector<std::string>>{{"--seconds", "0"},
                                                                {"--seconds", "3601"},
                                                                {"--seconds", "-1"},
                                                                {"--seconds", "1e3"},
                                                                {"--seconds", "1234567890"},
                                                                {"--seconds"},
                                                                {"--bus"},
                                                                {"--unknown"},
                                                                {"--loopy"}}) {
      EXPECT_FALSE(Parse(bad).ok) << bad[0] << (bad.size() > 1 ? " " + bad[1] : "");
   }
}
