// The engine unit's channel model: the 24-byte record, channel names and
// ids, function and sensor texts, the offset table, the list's queries and
// its file record.

#include "foundation/file/MemoryFile.h"
#include "options/rilo/RiloChannel.h"
#include "options/rilo/RiloText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rilo::Channel;
using rilo::Channels;
using rilo::FunctionType;
using rilo::LogicalType;
using rilo::Text;

// Packs a channel's first word: type in bits 0 to 7, number in bits 8 to 15, function in bits 16
// to 31. Make(2, 0, 401) gives 0x01910002. The number counts from 0 while the printed ids count
// from 1. The other words stay as the default constructor left them.
Channel Make(std::uint8_t type, std::uint8_t number, std::uint16_t function)
{
   Channel c;
   // Widening before the shift keeps the arithmetic unsigned; a 16-bit function would otherwise
   // promote to int, and values from 0x8000 up would reach its sign bit.
   c.words[0] = type | (std::uint32_t(number) << 8) | (std::uint32_t(function) << 16);
   return c;
}

TEST(RiloChannel, RecordLayout)
{
   // Multi-byte fields are little-endian. Bytes 4 and 5 form 0x8064: the sensor 100 with the top
   // bit as the isolated flag. Single bytes 6 and 7 hold the period and filter time; the floats
   // sit at 8 (0x40200000 = 2.5), 12 (1.0) and 20 (5.0).
   const std::uint8_t bytes[24] = {2, 3, 0x90, 0x01, 0x64, 0x80, 100, 200, 0, 0, 0x20, 0x40,
                                   0, 0, 0x80, 0x3F, 0,    0,    0,   0,   0, 0, 0xA0, 0x40};
   Channel c;
   std::memcpy(c.words.data(), bytes, sizeof bytes);
   EXPECT_EQ(c.GetLogicalType(), LogicalType::AnalogFloating);
   EXPECT_EQ(c.GetNumber(), 3);
   EXPECT_EQ(c.GetFunction(), FunctionType::OilPressure); // 0x0190 = 400
   EXPECT_EQ(c.GetSensor(), 100);
   EXPECT_TRUE(c.IsIsolated());
   EXPECT_EQ(c.GetReportPeriod(), 100);
   EXPECT_EQ(c.GetFilterTime(), 200);
   EXPECT_EQ(c.GetOffset(), 2.5f);
   EXPECT_EQ(c.GetFactor(), 1.0f);
   EXPECT_EQ(c.GetSensorRange(), 5.0f);

   c.Reset();
   // A reset channel still knows which input it is, so type 2 and number 3 survive. The function
   // becomes 0, the sensor 1 and the isolated flag clears. The initialiser zeroes the 16 unlisted
   // bytes, so offset, factor and range must be 0 too.
   const std::uint8_t reset[24] = {2, 3, 0, 0, 1, 0, 100, 200};
   EXPECT_EQ(std::memcmp(c.words.data(), reset, sizeof reset), 0);
}

TEST(RiloChannel, NamesAndIds)
{
   EXPECT_EQ(Text::GetName(LogicalType::AnalogFloating, 0), "A01");
   EXPECT_EQ(Text::GetName(LogicalType::DigitalPull, 98), "y99");
   // Type 12 has no letter of its own and falls back to '0'; number 3 then prints as "04".
   EXPECT_EQ(Text::GetName(static_cast<LogicalType>(12), 3), "004");
   EXPECT_EQ(Text::GetName(LogicalType::DigitalNew, 11), "Y12");
   EXPECT_EQ(Channels::GetChannelId(Make(9, 4, 0)), "X05");
   // Type 0 gives '?' here, a different mark from the '0' that types 10 and 12 get from the letter
   // lookup.
   EXPECT_EQ(Channels::GetChannelId(Make(0, 4, 0)), "?05");
   EXPECT_EQ(Channels::GetChannelId(Make(1, 0, 0)), "Z01");
   EXPECT_EQ(Channels::GetChannelId(Make(7, 15, 0)), "F16");
}

TEST(RiloChannel, NameAndFunction)
{
   EXPECT_EQ(Text::GetNameAndFunction(Make(2, 0, 401), " - "), "A01 - Fuel pressure");
   EXPECT_EQ(Text::GetNameAndFunction(Make(2, 0, 112), " - "), "A01 - CHT 1"); // next higher row
   // 5102 lies past the last function id, so there is no higher row to take and the text becomes
   // "Not used".
   EXPECT_EQ(Text::GetNameAndFunction(Make(2, 0, 5102), " - "), "A01 - Not used");
   EXPECT_EQ(Text::GetNameAndFunction(Make(3, 1, 5101), " - "), "B02 - Fuel reverse 1");
   // The result is capped at 31 characters: 3 for the id, 12 for the separator and 20 for the name
   // make 35, so the last four are dropped and the text ends in "closed sw".
   const std::string cut = Text::GetNameAndFunction(Make(2, 0, 1601), " ---------- ");
   EXPECT_EQ(cut.size(), 31u);
   EXPECT_EQ(cut, std::string("A01 ---------- Canopy closed switch").substr(0, 31));
}

TEST(RiloChannel, TablesAndTexts)
{
   EXPECT_EQ(Text::Functions().size(), 136u);
   EXPECT_EQ(Text::Engines().size(), 21u);
   EXPECT_EQ(Text::SwitchFunctions().size(), 3u);
   // Ids on either side of the table's range, here -5 and 9000, still return a row, so the name
   // can be read without a null check.
   EXPECT_STREQ(Text::Find(Text::Functions(), -5).name, "Not used");
   EXPECT_STREQ(Text::Find(Text::Functions(), 9000).name, "Not used");
   EXPECT_STREQ(Text::Find(Text::Functions(), 211).name, "CHT 12");
   EXPECT_STREQ(Text::Find(Text::Functions(), 1663).name, "Metal debris 4");
   EXPECT_STREQ(Text::GetName(rilo::EngineType::Rotax912iS), "Rotax 912iS");
   EXPECT_STREQ(Text::GetName(rilo::EngineType::None), "Generic Engine");
   EXPECT_STREQ(Text::GetName(rilo::SensorType{100}), "K type");
   EXPECT_STREQ(Text::GetName(rilo::SensorType{2800}), "UL Power");
   EXPECT_STREQ(Text::GetName(rilo::SensorType{101}), "J type");
   // An id between two known sensors yields "Error", where a function id in a gap, such as 112,
   // borrows the next row's name.
   EXPECT_STREQ(Text::GetName(rilo::SensorType{102}), "Error");
   EXPECT_STREQ(Text::GetGenericMaxText(1301), "33 Ohm");
   EXPECT_STREQ(Text::GetGenericMaxText(1621), "20 mA");
   // Unlike the name lookups, this one returns null when a function has no generic maximum text,
   // so callers must check.
   EXPECT_EQ(Text::GetGenericMaxText(1400), nullptr);
   EXPECT_STREQ(Text::GetMinText(static_cast<FunctionType>(905)), "Left");
   EXPECT_STREQ(Text::GetMaxText(static_cast<FunctionType>(910)), "Brake");
   EXPECT_STREQ(Text::GetMaxText(static_cast<FunctionType>(1000)), "High");
   // A function without limit words of its own gets the plain "Min"; 905 and 910 above have
   // special ones.
   EXPECT_STREQ(Text::GetMinText(static_cast<FunctionType>(907)), "Min");
   EXPECT_EQ(Text::GetLetter(LogicalType::AnalogResistorCurrent), 'F');
   EXPECT_EQ(Text::GetLetter(static_cast<LogicalType>(10)), '0');

   const std::vector<rilo::EngineType> engines = rilo::GetEngines();
   // Two fewer than the 21 rows of the engine table: a row can have a name without being offered
   // for choice. ASSERT stops the test before the indexing below could run past the end.
   ASSERT_EQ(engines.size(), 19u);
   EXPECT_EQ(engines[4], rilo::EngineType::Rotax582);
   EXPECT_EQ(engines[5], rilo::EngineType::Jabiru2200); // 104 and 105 are not offered
   EXPECT_EQ(engines.back(), rilo::EngineType::EPAPower);
}

TEST(RiloChannel, Offsets)
{
   struct Case
   {
      std::uint16_t function;
      float limit;
      int decimals;
      unit::Key unit;
   };
   // The neighbours matter as much as the hits: 404 has an offset but 405 has none, and 823 has
   // one but 824 has none. A function without an offset is marked by -1 for both limit and
   // decimals, with no unit.
   const Case cases[] = {{400, 0.5f, 1, unit::key::bar}, {410, 0.5f, 1, unit::key::bar}, {404, 0.2f, 2, unit::key::bar},
                         {411, 0.2f, 2, unit::key::bar}, {421, 2.0f, 1, unit::key::bar}, {501, 5.0f, 1, unit::key::A},
                         {823, 1.0f, 2, unit::key::bar}, {300, -1.0f, -1, unit::NoUnit}, {405, -1.0f, -1, unit::NoUnit},
                         {824, -1.0f, -1, unit::NoUnit}};
   for (const Case& c : cases) {
      const rilo::OffDecUnit o = rilo::GetOffDecUnit(static_cast<FunctionType>(c.function));
      EXPECT_EQ(o.limit, c.limit) << c.function;
      EXPECT_EQ(o.decimals, c.decimals) << c.function;
      EXPECT_EQ(o.unit, c.unit) << c.function;
      // Both functions must agree: a positive limit is what makes a function one with an offset.
      EXPECT_EQ(rilo::IsOffset(static_cast<FunctionType>(c.function)), c.limit > 0.0f) << c.function;
   }
}

TEST(RiloChannels, QueriesAndReset)
{
   Channels list;
   list.SetChannelCount(5);
   EXPECT_EQ(list.GetCount(), 5);
   // Counts of zero or below are ignored rather than clamped, so the list still holds its five
   // channels.
   list.SetChannelCount(0);
   list.SetChannelCount(-3);
   EXPECT_EQ(list.GetCount(), 5);
   // The first index past the end and a negative one both give null.
   EXPECT_EQ(list.GetChannel(5), nullptr);
   EXPECT_EQ(list.GetChannel(-1), nullptr);

   *list.GetChannel(0) = Make(2, 0, 700);
   *list.GetChannel(1) = Make(2, 1, 701);
   *list.GetChannel(2) = Make(1, 0, 5100);
   *list.GetChannel(3) = Make(1, 1, 400);
   *list.GetChannel(4) = Make(2, 2, 0);
   // 700 and 701 are the two tanks, and 5100 is the one fuel flow.
   EXPECT_EQ(list.GetTankCount(), 2);
   EXPECT_EQ(list.GetFuelFlowCount(), 1);
   // The result is the position in the list, not the channel's number: the match at position 3 has
   // number 1. A function that no channel uses gives -1.
   EXPECT_EQ(list.GetChannelIndex(FunctionType::OilPressure), 3);
   EXPECT_EQ(list.GetChannelIndex(FunctionType::EngineRpm), -1);

   const Channels before = list;
   // The channel passed in is not counted as its own duplicate. No other one has function 400, so
   // the call returns false and changes nothing.
   EXPECT_FALSE(list.ResetChannelsWithSameFunction(list.GetChannel(3)));
   EXPECT_EQ(list, before);

   // A second oil-pressure channel resets the first; "Not used" resets the
   // other unused ones.
   list.GetChannel(4)->SetFunction(FunctionType::OilPressure);
   EXPECT_TRUE(list.ResetChannelsWithSameFunction(list.GetChannel(4)));
   EXPECT_EQ(list.GetChannel(3)->GetFunction(), FunctionType::NotUsed);
   // The reset clears the assignment but keeps the channel's identity.
   EXPECT_EQ(list.GetChannel(3)->GetNumber(), 1);
   EXPECT_EQ(list.GetChannel(3)->GetSensor(), rilo::SensorNone);
   EXPECT_EQ(list.GetChannel(4)->GetFunction(), FunctionType::OilPressure);
   list.GetChannel(0)->SetFunction(FunctionType::NotUsed);
   // Channel 3 was already reset above, so true reports that a match was found, not that its
   // contents changed.
   EXPECT_TRUE(list.ResetChannelsWithSameFunction(list.GetChannel(0)));
   EXPECT_EQ(list.GetChannel(3)->GetReportPeriod(), 100);
}

TEST(RiloChannels, FileRecord)
{
   Channels list;
   list.SetChannelCount(2);
   *list.GetChannel(0) = Make(2, 0, 401);
   *list.GetChannel(1) = Make(1, 1, 5000);

   file::MemoryFile f(1024);
   ASSERT_TRUE(f.Open(0));
   ASSERT_TRUE(list.Write(f));
   // Four bytes of header, then 24 for each of the two channels.
   ASSERT_EQ(f.GetSize(), 4u + 48u);
   // Version 1 and count 2 as little-endian 16-bit values, then the start of channel 0: type 2,
   // number 0, function 0x0191 = 401.
   const std::uint8_t head[] = {1, 0, 2, 0, 2, 0, 0x91, 0x01};
   EXPECT_EQ(std::memcmp(f.GetData(), head, sizeof head), 0);

   // Writing left the position behind the record, so reading must start again from the front.
   f.Seek(0);
   Channels back;
   ASSERT_TRUE(back.Read(f));
   EXPECT_EQ(back, list);

   // A record that ends early leaves the list as it was.
   std::vector<std::uint8_t> shortRecord(f.GetData(), f.GetData() + 4 + 30);
   // These 34 bytes hold the header, the whole first channel and 6 bytes of the second, while the
   // header still announces two.
   file::MemoryFile s(shortRecord.data(), static_cast<std::uint32_t>(shortRecord.size()));
   Channels kept = list;
   EXPECT_FALSE(kept.Read(s));
   EXPECT_EQ(kept, list);

   // A count of 0 keeps the channels held.
   std::uint8_t empty[] = {1, 0, 0, 0};
   // The header alone is a complete record when its count is 0, so reading succeeds even though
   // nothing is replaced.
   file::MemoryFile e(empty, sizeof empty);
   EXPECT_TRUE(kept.Read(e));
   EXPECT_EQ(kept, list);

   // A newer version is refused.
   std::uint8_t newer[] = {2, 0, 0, 0};
   file::MemoryFile n(newer, sizeof newer);
   EXPECT_FALSE(kept.Read(n));
   EXPECT_EQ(kept, list);
}

} // namespace
