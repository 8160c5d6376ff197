/*
 * Each test builds a record into FlatBuffers bytes, parses bytes into a record, or does both, and
 * checks the values and layout on the way. A Maker writes into a buffer the caller owns and
 * returns the part it used, empty when the record does not fit, and a Parser fills a record passed
 * by reference and reports success. Small helpers follow the raw offsets by hand so that the
 * layout is checked without the generated accessors. Other blocks come from a FlatBufferBuilder or
 * from the flatc tool, which a fixture runs through the shell in a scratch folder. The mixer's
 * editing operations are checked directly on records, without a block.
 */
#include "options/flash/FlashBlock.h"
#include "foundation/tests/support/ScratchDir.h"
#include "options/flash/FlashAutopilot.h"
#include "options/flash/FlashBase.h"

#include "FlashAutopilot_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using flash::autopilot::Limits;
using flash::autopilot::Loops;
using flash::autopilot::Mixer;
using flash::autopilot::MixerItem;
using flash::autopilot::Parameters;
using flash::autopilot::PID;
using vazu::autopilot::Axis;
namespace ap = flash::autopilot;

// Copies the four bytes instead of casting the pointer, so any alignment of the position works.
// The bytes are taken in host order, and nothing checks the range: at + 4 must not exceed the size
// of the span.
std::uint32_t Word(std::span<const std::uint8_t> b, std::size_t at)
{
   std::uint32_t w = 0;
   std::memcpy(&w, b.data() + at, 4);
   return w;
}

// Number of field slots the root table's vtable has.
int SlotCount(std::span<const std::uint8_t> block)
{
   // The first word of a block is the offset of the root table. The table itself begins with a
   // signed distance that is subtracted from the table's position to reach its vtable.
   const std::uint32_t table = Word(block, 0);
   const auto soffset = static_cast<std::int32_t>(Word(block, table));
   std::uint16_t vtableSize = 0;
   std::memcpy(&vtableSize, block.data() + table - soffset, 2);
   // A vtable opens with two 16-bit sizes, 4 bytes in all, followed by 2 bytes for each slot. A
   // size of 10 thus gives (10 - 4) / 2 = 3. Slots after the last written field are trimmed, but
   // gaps before it still count.
   return (vtableSize - 4) / 2;
}

// Gives the bytes their own storage, so they can be changed or kept while the buffer behind the
// span is used again.
std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> s)
{
   return {s.begin(), s.end()};
}

TEST(FlashBlock, BlockEndsAtTheEndOfTheCallersBufferAndReadsBack)
{
   std::array<std::uint8_t, 512> buffer{};
   const Limits limits{35.0f, 70.0f, 5.0f, 0.25f, 0.5f};
   const auto block = ap::Maker::MakeSpan(buffer, limits);
   ASSERT_FALSE(block.empty());
   // FlatBuffers are built from the back to the front, so the unused room is at the start of the
   // buffer and the block's address is not the buffer's.
   EXPECT_EQ(block.data() + block.size(), buffer.data() + buffer.size());
   Limits read{};
   ASSERT_TRUE(ap::Parser::Parse(block, read));
   EXPECT_EQ(read, limits);
}

TEST(FlashBlock, ScalarsEqualToTheirSchemaDefaultsAreLeftOut)
{
   std::array<std::uint8_t, 512> buffer{};
   // Zero limits: a table without fields, read back as zeros, not as a new record.
   const auto zeros = ap::Maker::MakeSpan(buffer, Limits{0, 0, 0, 0, 0});
   EXPECT_EQ(SlotCount(zeros), 0);
   // A new Limits holds nonzero values, so reading back zeros proves that absent fields are
   // overwritten and not skipped.
   Limits read;
   ASSERT_TRUE(ap::Parser::Parse(zeros, read));
   EXPECT_EQ(read, (Limits{0, 0, 0, 0, 0}));

   // The flight-detection block's defaults are its own (13.9, 12.5, 5).
   vazu::IsFlyingData::Data d;
   d.takeoffSpeed = 13.9f;
   d.landingSpeed = 12.5f;
   d.detectionDelay = 5;
   d.landingRotorRPM = 0.0f;
   d.takeoffRotorRPM = 0;
   std::array<std::uint8_t, 512> b2{};
   const auto empty = flash::base::Maker::MakeSpan(b2, d);
   EXPECT_EQ(SlotCount(empty), 0);
   vazu::IsFlyingData::Data back; // the record's own defaults 10, 7.5, 6
   ASSERT_TRUE(flash::base::Parser::Parse(empty, back));
   EXPECT_EQ(back, d);

   // The record's own defaults differ from the block's: they are written.
   std::array<std::uint8_t, 512> b3{};
   const vazu::IsFlyingData::Data ownDefaults;
   const auto written = flash::base::Maker::MakeSpan(b3, ownDefaults);
   // 10, 7.5 and 6 differ from 13.9, 12.5 and 5, which makes three slots. The two rotor speeds are
   // still at their defaults and add none.
   EXPECT_EQ(SlotCount(written), 3);
}

TEST(FlashBlock, ABlockThatDoesNotFitFailsWithoutWritingOutsideTheBuffer)
{
   Mixer big;
   // Forty items are far too many for 256 bytes: their offsets in the vector take 40 * 4 = 160
   // bytes and their ratios another 160, before serials and table headers.
   for (std::uint32_t i = 0; i < 40; ++i) {
      big.items.push_back(MixerItem{i, 0.5f, Axis::Roll});
   }
   // Guard bytes around the buffer stay untouched.
   std::array<std::uint8_t, 256 + 32> memory{};
   memory.fill(0xA5);
   // The usable window starts 16 bytes into the 288, which leaves 16 guard bytes on either side.
   const std::span<std::uint8_t> buffer(memory.data() + 16, 256);
   EXPECT_TRUE(ap::Maker::MakeSpan(buffer, big).empty());
   // One pass covers both guards: i = 0 looks at bytes 0 and 287, i = 15 at bytes 15 and 272.
   for (std::size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(memory[i], 0xA5);
      EXPECT_EQ(memory[memory.size() - 1 - i], 0xA5);
   }
   // A buffer whose size is no multiple of 8 cannot be granted whole.
   std::array<std::uint8_t, 100> odd{};
   EXPECT_TRUE(ap::Maker::MakeSpan(odd, Limits{}).empty());
   // The same mixer fits a larger buffer.
   std::vector<std::uint8_t> large(2048);
   Mixer back;
   ASSERT_TRUE(ap::Parser::Parse(ap::Maker::MakeSpan(large, big), back));
   EXPECT_EQ(back, big);
}

TEST(FlashBlock, ReceivedBlocksAreVerifiedBeforeTheyAreRead)
{
   std::array<std::uint8_t, 256> buffer{};
   Mixer mixer;
   mixer.items = {{100, 1.0f, Axis::Pitch}, {200, -1.0f, Axis::Roll}};
   const std::vector<std::uint8_t> good = Copy(ap::Maker::MakeSpan(buffer, mixer));

   // Differs from the mixer in the block in item count and serial, so even a partly applied parse
   // would show in the comparison.
   const Mixer before{{{7, 1.0f, Axis::Roll}}};
   struct Case
   {
      const char* what;
      std::vector<std::uint8_t> bytes;
   };
   std::vector<Case> cases;
   cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)});
   auto badRoot = good;
   // With the upper bytes of the offset still 0, the root now points to 0xFFF0 = 65520, far beyond
   // a block that came from a 256-byte buffer.
   badRoot[0] = 0xF0;
   badRoot[1] = 0xFF;
   cases.push_back({"root outside", badRoot});
   auto longVector = good;
   // The vector's length word: make it claim far more items than there are.
   {
      const std::uint32_t table = Word(good, 0);
      const auto soffset = static_cast<std::int32_t>(Word(good, table));
      std::uint16_t field = 0;
      // The first slot follows the 4 bytes of sizes in the vtable. It holds the distance from the
      // start of the table to the field.
      std::memcpy(&field, good.data() + table - soffset + 4, 2);
      // The field holds an offset counted from its own position, so both are added to the table's
      // position. The result is where the vector starts, and a vector starts with its length.
      const std::uint32_t vec = table + field + Word(good, table + field);
      // 65536 items of 4 bytes each would need 262144 bytes, so the claimed length runs past the
      // end of the block.
      const std::uint32_t huge = 0x10000;
      std::memcpy(longVector.data() + vec, &huge, 4);
   }
   cases.push_back({"vector too long", longVector});
   // Too short even for the 4-byte root offset.
   cases.push_back({"three bytes", {1, 2, 3}});
   for (const Case& c : cases) {
      // A fresh copy for each case keeps a change made by one from hiding in the next.
      Mixer m = before;
      EXPECT_FALSE(ap::Parser::Parse(c.bytes, m)) << c.what;
      EXPECT_EQ(m, before) << c.what;
   }
   // Empty: unchanged as well.
   Mixer m = before;
   EXPECT_FALSE(ap::Parser::Parse(std::span<const std::uint8_t>(), m));
   EXPECT_EQ(m, before);
   ASSERT_TRUE(ap::Parser::Parse(good, m));
   EXPECT_EQ(m, mixer);
}

// A parameters block holding only some slots, as an older unit writes it.
std::vector<std::uint8_t> PartialParameters(int slots, float altitudeGain = 0.0f, bool withGain = false)
{
   flatbuffers::FlatBufferBuilder b;
   ap::fbs::ParametersBuilder pb(b);
   const float values[] = {0.01f, 0.2f, 0.03f, 3.0f};
   // The first slot is written whatever the count says, so 0 slots gives the same block as 1.
   pb.add_pitch_backlash(values[0]);
   if (slots > 1)
      pb.add_pitch_target(values[1]);
   if (slots > 2)
      pb.add_max_pitch_rate(values[2]);
   if (slots > 3)
      pb.add_vs_target(values[3]);
   // The gain sits in slot 5. Written after only four slots, it leaves slot 4 as a gap that reads
   // as absent.
   if (withGain)
      pb.add_altitude_gain(altitudeGain);
   b.Finish(pb.Finish());
   // The vector copies the bytes out, because the builder's memory ends with this function.
   return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// The values of new autopilot records: what the dialogs show and send when a
// block lacks a gain or a loop.
TEST(FlashBlock, NewAutopilotRecordsWhole)
{
   EXPECT_EQ(Limits{}, (Limits{40.0f, 65.0f, 6.0f, 0.2617994f, 0.5235988f}));
   const Parameters p;
   const float expected[] = {0.0f,       0.1745329f, 0.0349066f, 2.5f, 1.0f,    40.0f, 0.0174533f,
                             0.2617994f, 0.0523599f, 0.8f,       0.2f, 1000.0f, 0.0f,  2.0f};
   // The order must match the expected values one for one, since the two arrays are compared by
   // index and a failure names only that index.
   const float got[] = {p.pitchBacklash,    p.pitchTarget,  p.maxPitchRate, p.vsTarget, p.maxVSRate,
                        p.altitudeGain,     p.rollBacklash, p.rollTarget,   p.rollRate, p.rollRateGain,
                        p.turnCompensation, p.lnavGain,     p.reserve1,     p.reserve2};
   for (std::size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(got[i], expected[i]) << "parameter " << i;
   }
   EXPECT_EQ(PID{}, (PID{0.5f, 5.0f, 0.1f}));
   EXPECT_EQ(ap::ParsePID(nullptr), (PID{0.5f, 5.0f, 0.1f}));
   EXPECT_EQ(MixerItem{}, (MixerItem{0, 0.0f, Axis::Pitch}));
}

TEST(FlashBlock, ParametersTakeGainsAndTheWholeNumberOnlyWhenPlausible)
{
   struct Case
   {
      float gain;
      float expected;
   };
   // A gain of 1.0 is still refused and leaves the new record's 40, while 41 is taken over.
   for (const Case c : {Case{0.5f, 40.0f}, Case{1.0f, 40.0f}, Case{41.0f, 41.0f}}) {
      Parameters p;
      ASSERT_TRUE(ap::Parser::Parse(PartialParameters(4, c.gain, true), p));
      EXPECT_FLOAT_EQ(p.altitudeGain, c.expected) << c.gain;
   }

   // Only slots 0 to 3: the later plain fields become 0, the gains and the
   // whole number keep what the record had.
   Parameters p;
   // 55 is neither 0 nor the 40 of a new record, so the check below can tell a kept gain from a
   // cleared or a reset one. The 9 in reserve1 does the opposite job and must turn into 0.
   p.altitudeGain = 55.0f;
   p.reserve1 = 9.0f;
   ASSERT_TRUE(ap::Parser::Parse(PartialParameters(4), p));
   EXPECT_FLOAT_EQ(p.vsTarget, 3.0f);
   for (float v :
        {p.maxVSRate, p.rollBacklash, p.rollTarget, p.rollRate, p.rollRateGain, p.turnCompensation, p.reserve1}) {
      EXPECT_EQ(v, 0.0f);
   }
   EXPECT_FLOAT_EQ(p.altitudeGain, 55.0f);
   EXPECT_FLOAT_EQ(p.lnavGain, 1000.0f);
   EXPECT_FLOAT_EQ(p.reserve2, 2.0f);

   // reserve2 2.9 is stored as the short 2 (slot 12, vtable offset 28).
   Parameters w;
   w.reserve2 = 2.9f;
   std::array<std::uint8_t, 512> buffer{};
   const auto block = ap::Maker::MakeSpan(buffer, w);
   const auto* t = flatbuffers::GetRoot<ap::fbs::Parameters>(block.data());
   EXPECT_EQ(t->reserve2(), 2);
   EXPECT_EQ(ap::fbs::Parameters::VT_RESERVE2, 28);
   // The two reserve fields are stored in the reverse of their numbering: reserve2 is slot 12 at 4
   // + 2 * 12 = 28, reserve1 is slot 13 at 30.
   EXPECT_EQ(ap::fbs::Parameters::VT_RESERVE1, 30);
   Parameters r;
   // Starting from 7 shows that the stored 2 is really read, as a new record would hold 2 already.
   r.reserve2 = 7.0f;
   ASSERT_TRUE(ap::Parser::Parse(block, r));
   EXPECT_FLOAT_EQ(r.reserve2, 2.0f);
   // The fraction is lost in the block, so the source is set to the truncated value before the
   // whole records are compared.
   w.reserve2 = 2.0f;
   EXPECT_EQ(r, w);
}

TEST(FlashBlock, AutopilotFieldsSitAtTheUnitsVtableOffsets)
{
   // Read back through the plain table at the unit's literal offsets, not
   // through the generated accessors.
   std::array<std::uint8_t, 1024> buffer{};
   // The returned table points into the shared buffer. Each one has to be checked before the next
   // MakeSpan call writes over it.
   const auto table = [](std::span<const std::uint8_t> block) {
      return flatbuffers::GetRoot<flatbuffers::Table>(block.data());
   };

   const Limits limits{41.0f, 66.0f, 7.0f, 0.25f, 0.5f};
   const flatbuffers::Table* l = table(ap::Maker::MakeSpan(buffer, limits));
   // The second argument is what GetField returns for an absent field. The limits used here are
   // nonzero, so a missing field cannot pass as a match.
   EXPECT_EQ(l->GetField<float>(4, 0), 41.0f);
   EXPECT_EQ(l->GetField<float>(6, 0), 66.0f);
   EXPECT_EQ(l->GetField<float>(8, 0), 7.0f);
   EXPECT_EQ(l->GetField<float>(10, 0), 0.25f);
   EXPECT_EQ(l->GetField<float>(12, 0), 0.5f);

   Parameters parameters;
   // Listed in slot order, since the loop below derives the vtable offset from the index.
   float* fields[] = {&parameters.pitchBacklash, &parameters.pitchTarget,      &parameters.maxPitchRate,
                      &parameters.vsTarget,      &parameters.maxVSRate,        &parameters.altitudeGain,
                      &parameters.rollBacklash,  &parameters.rollTarget,       &parameters.rollRate,
                      &parameters.rollRateGain,  &parameters.turnCompensation, &parameters.lnavGain};
   for (std::size_t i = 0; i < std::size(fields); ++i) {
      *fields[i] = 10.0f + static_cast<float>(i);
   }
   parameters.reserve1 = 3.5f;
   parameters.reserve2 = 4.0f;
   const flatbuffers::Table* p = table(ap::Maker::MakeSpan(buffer, parameters));
   for (std::size_t i = 0; i < std::size(fields); ++i) {
      // For i = 3 this reads offset 4 + 6 = 10 and expects 13, the value given to vsTarget.
      EXPECT_EQ(p->GetField<float>(static_cast<flatbuffers::voffset_t>(4 + 2 * i), 0), 10.0f + static_cast<float>(i))
         << i;
   }
   EXPECT_EQ(p->GetField<std::int16_t>(28, 0), 4);
   EXPECT_EQ(p->GetField<float>(30, 0), 3.5f);

   Loops loops;
   loops.loops[0] = PID{1, 2, 3};
   loops.loops[1] = PID{4, 5, 6};
   loops.loops[2] = PID{7, 8, 9};
   const flatbuffers::Table* g = table(ap::Maker::MakeSpan(buffer, loops));
   for (std::size_t loop = 0; loop < 3; ++loop) {
      // A struct is stored inline in its table, so this is the address of the floats themselves,
      // with no further offset to follow. It is null when the slot is absent.
      const auto* pid = g->GetStruct<const std::uint8_t*>(static_cast<flatbuffers::voffset_t>(4 + 2 * loop));
      ASSERT_NE(pid, nullptr) << loop;
      float pidFields[3] = {};
      std::memcpy(pidFields, pid, sizeof pidFields); // p, i, d at 0, 4, 8
      // The loops were filled with 1 to 9 in order, so loop 1 must hold 4, 5 and 6.
      EXPECT_EQ(pidFields[0], 1.0f + 3.0f * static_cast<float>(loop));
      EXPECT_EQ(pidFields[1], 2.0f + 3.0f * static_cast<float>(loop));
      EXPECT_EQ(pidFields[2], 3.0f + 3.0f * static_cast<float>(loop));
   }

   Mixer mixer;
   mixer.items = {{1234, -0.5f, Axis::Roll}};
   const flatbuffers::Table* m = table(ap::Maker::MakeSpan(buffer, mixer));
   // The items are tables, so the vector stores offsets to them, and Get(0) resolves the first
   // one.
   const auto* items = m->GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(4);
   ASSERT_NE(items, nullptr);
   ASSERT_EQ(items->size(), 1u);
   const flatbuffers::Table* item = items->Get(0);
   EXPECT_EQ(item->GetField<std::uint32_t>(4, 0), 1234u);
   EXPECT_EQ(item->GetField<float>(6, 0), -0.5f);
   EXPECT_EQ(item->GetField<std::uint8_t>(8, 0), 1);
}

TEST(FlashBlock, LoopsWithoutAStructReadANewPid)
{
   flatbuffers::FlatBufferBuilder b;
   const ap::fbs::PID pitch(1.0f, 2.0f, 3.0f);
   const ap::fbs::PID track(4.0f, 5.0f, 6.0f);
   // A null struct pointer leaves the roll slot out of the table.
   b.Finish(ap::fbs::CreateLoops(b, &pitch, nullptr, &track));
   Loops loops;
   // The nines must disappear: a loop missing from the block gets a new PID, not the value the
   // record had before.
   loops.loops[1] = PID{9, 9, 9};
   ASSERT_TRUE(ap::Parser::Parse(std::span<const std::uint8_t>(b.GetBufferPointer(), b.GetSize()), loops));
   EXPECT_EQ(loops[vazu::autopilot::Loop::Pitch], (PID{1, 2, 3}));
   EXPECT_EQ(loops[vazu::autopilot::Loop::Roll], (PID{0.5f, 5.0f, 0.1f}));
   EXPECT_EQ(loops[vazu::autopilot::Loop::Track], (PID{4, 5, 6}));
   EXPECT_EQ(ap::ParsePID(nullptr), PID{});
}

TEST(FlashBlock, MixerOperations)
{
   Mixer m;
   m.items = {{100, 1.0f, Axis::Pitch}, {200, 1.0f, Axis::Roll}, {300, 0.5f, Axis::Pitch}};
   // The serials of the chosen axis are joined in item order, passing over the Roll item between
   // them.
   EXPECT_EQ(m.GetSerialString(Axis::Pitch), "100, 300");
   Mixer none;
   EXPECT_EQ(none.GetSerialString(Axis::Roll), "");
   EXPECT_TRUE(m.Reverse(Axis::Pitch));
   EXPECT_EQ(m.items[0].ratio, -1.0f);
   // Only the first item of the axis changes sign. The second Pitch item keeps its 0.5.
   EXPECT_EQ(m.items[2].ratio, 0.5f);
   EXPECT_FALSE(none.Reverse(Axis::Pitch));
   Mixer zero{{{1, 0.0f, Axis::Roll}}};
   ASSERT_TRUE(zero.Reverse(Axis::Roll));
   // -0.0 compares equal to 0.0, so only the sign bit shows that the ratio was negated.
   EXPECT_TRUE(std::signbit(zero.items[0].ratio));
   m.SwapSerial();
   EXPECT_EQ(m.items[0].serial, 200u);
   EXPECT_EQ(m.items[1].serial, 100u);
   // Only the serials of the first two items change places. Axis and ratio stay at their position,
   // so 200 now drives Pitch.
   EXPECT_EQ(m.items[0].axis, Axis::Pitch);
   none.SwapSerial(); // fewer than two: nothing happens
   EXPECT_TRUE(m.Contains(Axis::Roll));
   EXPECT_FALSE(Mixer{}.Contains(Axis::Roll));
}

TEST(FlashBlock, MixerAutoAssign)
{
   struct Case
   {
      const char* what;
      std::vector<MixerItem> items;
      std::vector<std::uint32_t> serials;
      std::vector<MixerItem> expected;
      bool changed;
   };
   // A list that fits the serials is left alone, including its reversed ratio of -1. Otherwise a
   // new pair is made with Roll before Pitch and both ratios 1.0, so a reversal is lost, as "one
   // servo replaced" shows. Without serials the result is an empty list, and the call returns true
   // even if the list was empty already.
   const std::vector<Case> cases = {
      {"empty", {}, {100, 200}, {{200, 1.0f, Axis::Roll}, {100, 1.0f, Axis::Pitch}}, true},
      {"one servo replaced",
       {{100, -1.0f, Axis::Pitch}, {200, 1.0f, Axis::Roll}},
       {200, 300},
       {{200, 1.0f, Axis::Roll}, {300, 1.0f, Axis::Pitch}},
       true},
      {"fits",
       {{100, -1.0f, Axis::Pitch}, {200, 1.0f, Axis::Roll}},
       {100, 200},
       {{100, -1.0f, Axis::Pitch}, {200, 1.0f, Axis::Roll}},
       false},
      {"ratios 1.2",
       {{100, 0.6f, Axis::Pitch}, {200, 0.6f, Axis::Pitch}, {300, 1.0f, Axis::Roll}},
       {100, 200},
       {{200, 1.0f, Axis::Roll}, {100, 1.0f, Axis::Pitch}},
       true},
      {"nan", {{100, NAN, Axis::Pitch}, {200, 1.0f, Axis::Roll}}, {}, {}, true},
      {"no servos", {}, {}, {}, true},
   };
   for (const Case& c : cases) {
      Mixer m;
      m.items = c.items;
      EXPECT_EQ(m.AutoAssign(c.serials), c.changed) << c.what;
      EXPECT_EQ(m.items, c.expected) << c.what;
   }
}

// flatc with the schema is the peer: what we build it reads, and what it
// builds we read.
class FlatcPeer : public ::testing::Test
{
protected:
   // Has to stay declared before dir, which is initialised from it, because members are
   // initialised in the order of their declaration.
   scratch::Folder folder{"flashblock"};
   std::filesystem::path dir = folder.Get();
   std::string schema = std::string(TARVO_SOURCE_DIR) + "/options/flash/FlashAutopilot.fbs";

   void SetUp() override { std::filesystem::create_directories(dir); }
   void TearDown() override { std::filesystem::remove_all(dir); }

   static std::string Slurp(const std::filesystem::path& p)
   {
      std::ifstream in(p, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
   }
   // Returns the status of the shell command. It is nonzero as well when flatc is not found, so
   // these tests need flatc on the search path.
   int Run(const std::string& cmd) { return std::system(cmd.c_str()); }
};

TEST_F(FlatcPeer, ReadsOurMixerAndWritesLimitsWeRead)
{
   std::array<std::uint8_t, 256> buffer{};
   Mixer mixer;
   mixer.items = {{4242, -1.0f, Axis::Pitch}, {77, 0.5f, Axis::Roll}};
   const auto block = ap::Maker::MakeSpan(buffer, mixer);
   {
      // The inner scope closes the stream, which puts the bytes on disk before flatc opens the
      // file.
      std::ofstream out(dir / "mixer.bin", std::ios::binary);
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
   }
   // The block carries no file identifier, which flatc accepts only with --raw-binary. Changing
   // the directory first makes the JSON land in the scratch folder, so the schema path must be
   // absolute.
   ASSERT_EQ(Run("cd '" + dir.string()
                 + "' && flatc --json --strict-json --raw-binary --root-type "
                   "flash.autopilot.fbs.Mixer '"
                 + schema + "' -- mixer.bin 2>/dev/null"),
             0);
   std::string json = Slurp(dir / "mixer.json");
   // Removing white space makes the comparison independent of flatc's indentation. The cast is
   // needed because isspace is undefined for negative char values.
   json.erase(
      std::remove_if(json.begin(), json.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); }),
      json.end());
   // The Pitch item shows no axis, because that value equals the schema default and was not
   // written. Roll appears as 1.
   EXPECT_EQ(json, R"({"items":[{"serial":4242,"ratio":-1.0},{"serial":77,"ratio":0.5,"axis":1}]})");

   {
      std::ofstream out(dir / "limits.json");
      out << R"({"ias_low": 30.0, "ias_high": 60.0, "max_vs": 4.0, "max_pitch": 0.2, "max_roll": 0.4})";
   }
   ASSERT_EQ(Run("cd '" + dir.string() + "' && flatc --binary --root-type flash.autopilot.fbs.Limits '" + schema
                 + "' limits.json 2>/dev/null"),
             0);
   const std::string bin = Slurp(dir / "limits.bin");
   Limits read;
   ASSERT_TRUE(ap::Parser::Parse(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bin.data()), bin.size()), read));
   EXPECT_EQ(read, (Limits{30.0f, 60.0f, 4.0f, 0.2f, 0.4f}));
}

TEST(FlashBlock, InfoRoundTrip)
{
   std::array<std::uint8_t, 128> buffer{};
   // The largest 32-bit value would come back changed if the field were narrowed on the way.
   const flash::Info info{1, 0xFFFFFFFFu, 7};
   flash::Info back;
   ASSERT_TRUE(flash::base::Parser::Parse(flash::base::Maker::MakeSpan(buffer, info), back));
   EXPECT_EQ(back, info);
}

} // namespace
