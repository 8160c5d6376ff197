// What a newcomer reads first: "--help" of the display and of the unit
// simulator answers on standard output and ends with 0, and says what every
// option and variable the README names does.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

struct HelpAnswer
{
   std::string out;
   int code = -1;
};

// The program's standard output and its exit code (its errors are dropped).
HelpAnswer AskProgram(const fs::path& program, const std::string& arguments)
{
   const std::string line = "'" + program.string() + "' " + arguments + " 2>/dev/null";
   FILE* pipe = ::popen(line.c_str(), "r");
   HelpAnswer a;
   if (pipe == nullptr) {
      return a;
   }
   char buffer[512];
   std::size_t n = 0;
   while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      a.out.append(buffer, n);
   }
   const int status = ::pclose(pipe);
   a.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
   return a;
}

// Whether a line of the help starts, after its indent, with the name: the
// option has a line of its own that says what it does.
bool HelpDescribes(const std::string& help, const std::string& name)
{
   std::istringstream lines(help);
   for (std::string line; std::getline(lines, line);) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos && first > 0 && line.compare(first, name.size(), name) == 0) {
         const std::size_t after = first + name.size();
         if (after == line.size() || line[after] == ' ' || line[after] == '=' || line[after] == ':') {
            return true;
         }
      }
   }
   return false;
}

// The options and environment variables the README's part on running names
// in its code spans, each with the program it belongs to: spans that start
// with "unitsim" are the simulator's, those of scripts/test are that
// script's own, other commands are not ours; the rest go to the display
// (scripts/run hands them on).
std::set<std::pair<std::string, std::string>> ReadmeOptions()
{
   std::ifstream in(fs::path(TARVO_SOURCE_DIR) / "README.md");
   std::stringstream text;
   text << in.rdbuf();
   std::string readme = text.str();
   readme = readme.substr(0, readme.find("## Working on the code"));
   const std::regex option(R"((^|\s)(--?[a-z][a-z0-9-]*))");
   const std::regex variable(R"([A-Z][A-Z0-9]*_?[A-Z0-9_]*)");
   std::set<std::pair<std::string, std::string>> named;
   std::istringstream spans(readme);
   bool code = false;
   for (std::string span; std::getline(spans, span, '`'); code = !code) {
      if (!code || span.empty()) {
         continue;
      }
      if (std::regex_match(span, variable)) {
         named.emplace("tarvo", span);
         continue;
      }
      std::string program = "tarvo";
      if (span.starts_with("unitsim")) {
         program = "unitsim";
      } else if (!span.starts_with("-") && !span.starts_with("tarvo") && !span.starts_with("scripts/run")) {
         continue;
      }
      for (auto it = std::sregex_iterator(span.begin(), span.end(), option); it != std::sregex_iterator(); ++it) {
         named.emplace(program, (*it)[2].str());
      }
   }
   return named;
}

TEST(HelpTextTest, HelpAnswersWithZeroAndDescribesWhatTheReadmeNames)
{
   const fs::path tarvo = fs::path(TARVO_BINARY_DIR) / "program/tarvo";
   const fs::path unitsim = fs::path(TARVO_BINARY_DIR) / "tools/unitsim/unitsim";
   if (!fs::exists(tarvo) || !fs::exists(unitsim)) {
      GTEST_SKIP() << "tarvo or unitsim not built";
   }
   const HelpAnswer help[] = {AskProgram(tarvo, "--help"), AskProgram(unitsim, "--help")};
   const std::string names[] = {"tarvo", "unitsim"};
   for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(help[i].code, 0) << names[i];
      EXPECT_EQ(help[i].out.rfind("usage: " + names[i], 0), 0u) << names[i] << ": " << help[i].out;
   }
   const auto named = ReadmeOptions();
   // The spans the README surely has: the parse found them.
   EXPECT_TRUE(named.contains({"tarvo", "TARVO_ROOT"}));
   EXPECT_TRUE(named.contains({"tarvo", "--screen"}));
   EXPECT_TRUE(named.contains({"unitsim", "--seconds"}));
   for (const auto& [program, name] : named) {
      EXPECT_TRUE(HelpDescribes(help[program == "tarvo" ? 0 : 1].out, name)) << program << " --help: " << name;
   }
   // Asked for wrongly, the usage is an error.
   EXPECT_EQ(AskProgram(tarvo, "--seconds").code, 255);
   EXPECT_EQ(AskProgram(unitsim, "--no-such-option").code, 2);
}

} // namespace
