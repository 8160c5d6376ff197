// The field tables beside the option blocks: every default lies in its
// range (or is one of its choices), and every field keeps its default and
// its limits through the stored form.

#include "options/FieldInfo.h"
#include "options/OptionFuelComputer.h"
#include "options/OptionKey.h"
#include "options/OptionUserCommand.h"
#include "options/flash/FlashBase.h"
#include "options/flash/FlightDetection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using option::field::Editor;
using option::field::Info;

bool Near(double a, double b)
{
   return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

bool IsChoice(const Info& f, double v)
{
   for (const option::field::Choice& c : f.choices) {
      if (Near(c.value, v))
         return true;
   }
   return false;
}

// The values a field must keep through its stored form.
std::vector<double> Probes(const Info& f, double initial)
{
   std::vector<double> v{initial};
   switch (f.editor) {
   case Editor::Spin:
   case Editor::Degree:
      v.push_back(f.lower);
      v.push_back(f.upper);
      v.push_back(f.lower + f.step);
      break;
   case Editor::Choice:
      for (const option::field::Choice& c : f.choices)
         v.push_back(c.value);
      break;
   case Editor::Toggle: v = {0, 1}; break;
   case Editor::Text: break;
   }
   return v;
}

TEST(FieldTables, DefaultsLieInRangeAndEveryFieldRoundTrips)
{
   std::set<option::Key> keys;
   for (const option::field::Block* block : option::field::Blocks()) {
      SCOPED_TRACE(std::string(block->name));
      EXPECT_TRUE(keys.insert(block->key).second);
      EXPECT_FALSE(block->fields.empty());
      const std::shared_ptr<option::Base> made = block->make();
      EXPECT_FALSE(made->IsDirty());
      const std::unique_ptr<option::Serialize> serializer = block->serializer();
      std::set<std::string_view> names;
      for (const Info& f : block->fields) {
         SCOPED_TRACE(std::string(f.name));
         EXPECT_TRUE(names.insert(f.name).second);
         EXPECT_EQ(block->Find(f.name), &f);
         EXPECT_EQ(option::field::Find(block->key, f.name), &f);
         EXPECT_FALSE(f.title.empty());
         if (f.editor == Editor::Text) {
            ASSERT_TRUE(f.getText && f.setText);
            for (const std::string& text : {f.getText(*made), std::string("D-EXYZ")}) {
               const std::shared_ptr<option::Base> edited = block->make();
               f.setText(*edited, text);
               const std::shared_ptr<option::Base> read = block->make();
               ASSERT_TRUE(serializer->Unpack(serializer->Pack(*edited), *read));
               EXPECT_EQ(f.getText(*read), text);
            }
            continue;
         }
         ASSERT_TRUE(f.get && f.set);
         const double initial = f.get(*made);
         if (f.editor == Editor::Choice) {
            // The cool-down's exceed time of 15 s as made is offered by no
            // choice (its row shows "Invalid" until one is picked).
            const bool unoffered = block->key == option::key::EngineCoolDown && f.name == "exceedTime";
            EXPECT_EQ(IsChoice(f, initial), !unoffered) << initial;
         } else if (f.editor == Editor::Spin) {
            EXPECT_LT(f.lower, f.upper);
            EXPECT_GT(f.step, 0);
            // Below the range only where the lower limit has its own text
            // ("Disable"), which is what the row shows for it.
            // The flaps' rate as made (10/s) is a travel shorter than any
            // the row offers: it opens at its lower limit.
            const bool fastFlaps = block->key == option::key::Flap && f.name == "travelTime";
            EXPECT_TRUE((initial >= f.lower - 1e-6 && initial <= f.upper + 1e-6)
                        || (initial < f.lower && (!f.lowerText.empty() || fastFlaps)))
               << initial;
         }
         for (const double v : Probes(f, initial)) {
            const std::shared_ptr<option::Base> edited = block->make();
            f.set(*edited, v);
            EXPECT_EQ(edited->IsDirty(), !Near(v, initial)) << v;
            const std::shared_ptr<option::Base> read = block->make();
            const std::vector<std::uint8_t> stored = serializer->Pack(*edited);
            ASSERT_TRUE(stored.empty() || serializer->Unpack(stored, *read)) << v;
            EXPECT_TRUE(Near(f.get(*read), v)) << v << " read back as " << f.get(*read);
            EXPECT_FALSE(read->IsDirty());
         }
      }
   }
}

TEST(FieldTables, IntegerFieldsRoundAndStayInTheirType)
{
   const Info* period = option::field::Find(option::key::FuelComputer, "movingAveragePeriod");
   ASSERT_NE(period, nullptr);
   option::FuelComputer block;
   period->set(block, 119.9999);
   EXPECT_EQ(block.movingAveragePeriod, 120);
   period->set(block, 1e12);
   EXPECT_EQ(block.movingAveragePeriod, std::numeric_limits<std::int32_t>::max());
   period->set(block, std::nan(""));
   EXPECT_EQ(block.movingAveragePeriod, 0);
   const Info* mode = option::field::Find(option::key::FuelComputer, "mode");
   ASSERT_NE(mode, nullptr);
   mode->set(block, 2);
   EXPECT_EQ(block.mode, option::FuelComputer::Mode::MovingAverage);
   EXPECT_EQ(option::field::Find(option::key::FuelComputer, "nothing"), nullptr);
   EXPECT_EQ(option::field::Find(9999, "mode"), nullptr);
}

// The air-data unit's record edited like a block: each field lands in the
// block sent to the unit, the take-off rotor speed as whole RPM.
TEST(FieldTables, FlightDetectionFieldsReachTheUnitsBlock)
{
   const option::field::Block& table = option::FlightDetection::Fields();
   const struct
   {
      const char* field;
      double value;
      double sent;
   } cases[] = {
      {"takeoffSpeed", 20, 20},        {"landingSpeed", 9, 9},          {"detectionDelay", 12, 12},
      {"takeoffRotorRPM", 249.6, 250}, {"takeoffRotorRPM", 249.4, 249}, {"landingRotorRPM", 120, 120},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.field);
      option::FlightDetection record;
      const Info* f = table.Find(c.field);
      ASSERT_NE(f, nullptr);
      f->set(record, c.value);
      EXPECT_TRUE(record.IsDirty());
      std::array<std::uint8_t, 512> buffer{};
      vazu::IsFlyingData::Data sent;
      ASSERT_TRUE(flash::base::Parser::Parse(flash::base::Maker::MakeSpan(buffer, record.data), sent));
      option::FlightDetection read;
      read.data = sent;
      EXPECT_DOUBLE_EQ(f->get(read), c.sent);
   }
}

// The key commands as the user settings offer them: the rows by button, the
// commands in the order offered with their texts; the block stores the
// numbers.
TEST(FieldTables, KeyCommandsWhole)
{
   const option::field::Block* block = option::field::FindBlock(option::key::UserCommand);
   ASSERT_NE(block, nullptr);
   const std::pair<const char*, std::size_t> rows[] = {
      {"User", 0}, {"User long", 1}, {"Pager long", 2}, {"External", 5}, {"External long", 6},
   };
   const std::pair<const char*, int> commands[] = {
      {"Not used", 0},       {"Autopilot menu", 1}, {"Autopilot level", 13},  {"Autopilot disable", 2},
      {"Logbook", 3},        {"Settings", 4},       {"Nearest airfields", 5}, {"Waypoints", 6},
      {"User waypoints", 7}, {"Set marker", 8},     {"Home screen", 10},      {"Screenshot", 14},
      {"Video resize", 15},  {"Next page", 16},     {"Checklist", 11},
   };
   ASSERT_EQ(block->fields.size(), std::size(rows));
   for (std::size_t r = 0; r < std::size(rows); ++r) {
      const Info& field = block->fields[r];
      EXPECT_EQ(field.title, rows[r].first) << r;
      ASSERT_EQ(field.choices.size(), std::size(commands)) << rows[r].first;
      for (std::size_t c = 0; c < std::size(commands); ++c) {
         EXPECT_EQ(field.choices[c].text, commands[c].first) << c;
         EXPECT_EQ(field.choices[c].value, commands[c].second) << commands[c].first;
      }
      // The row edits the command byte of its button and no other.
      option::UserCommand user;
      field.set(user, 14);
      std::array<std::uint8_t, 7> expected{11, 3, 5, 0, 0, 2, 13};
      expected[rows[r].second] = 14;
      EXPECT_EQ(user.commands, expected) << rows[r].first;
   }
}

} // namespace
