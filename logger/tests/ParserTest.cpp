// The page parser: record times from the head and the Delay records, the
// values of each record kind, and the non-flight keys across pages.

#include "foundation/io/HalfFloat.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Parser.h"

#include <gtest/gtest.h>

#include <variant>

namespace parsertest {

namespace {

using namespace logger2;
using base::RecordId;

constexpr std::uint64_t Base = 1000000;

// A page of the given records, its head at the base log time.
class PageBuilder
{
public:
   // The writer is bound to the record area of m_page, so records added later land in the page
   // that Page() returns.
   PageBuilder() : m_writer(m_page.GetRecordArea()) { m_page.SetHead(base::Head(0, 0, {}, Base)); }
   PageBuilder& Add(RecordId id, const std::vector<std::uint8_t>& payload)
   {
      // A record the writer refuses fails the test here, at the build step, instead of showing up
      // later as a missing point.
      EXPECT_TRUE(m_writer.WriteRecord(id, payload));
      return *this;
   }
   // Taking the id as a plain number lets a test write a kind that RecordId does not name, such as
   // 12.
   PageBuilder& Add(std::uint16_t id, const std::vector<std::uint8_t>& payload)
   {
      EXPECT_TRUE(m_writer.WriteRecord(id, payload));
      return *this;
   }
   PageBuilder& Delay(std::uint32_t ms) { return Add(RecordId::Delay, memio::Delay::ToBytes(ms)); }
   // Signing comes last, after the records, the head and the magic are in place, so the signature
   // fits the final bytes. The page is returned by value and outlives the temporary builder used
   // in the tests.
   base::Page Page()
   {
      m_page.SetMagic(base::StartMagic);
      m_page.Sign();
      return m_page;
   }

private:
   // Must stay declared before m_writer: members are built in declaration order, and the writer
   // takes its area from this page.
   base::Page m_page{512};
   memio::Writer m_writer;
};

// Packs each value as one 16-bit half float in the given order. No keys go with them, so the order
// alone says which value is which.
std::vector<std::uint8_t> Halves(std::initializer_list<float> values)
{
   std::vector<std::uint16_t> words;
   for (const float v : values) {
      words.push_back(numeric::HalfFloat::FloatToHalf(v));
   }
   return memio::WordsToBytes(words);
}

std::uint16_t Key(can::Id id, unsigned index = 0)
{
   return can::MakeValueKey(id, index);
}

// The Delay values 0, 250 and 500 each replace the one before, so the U32 record lands at Base +
// 500; adding them up would give Base + 750.
TEST(ParserTest, RecordsTakeTheHeadTimePlusTheLastDelay)
{
   data::PreciseContent position;
   position.Set(base::PreciseId::GNSSLongitude, 0.25);
   position.Set(base::PreciseId::GNSSLatitude, 0.75);
   data::FlightContent attitude;
   // 0.5, -0.25 and 3.0 are exact in half precision, so the points can be compared with ==; the
   // longitude takes another coding and gets a tolerance.
   attitude.Set(base::FlightId::Roll, numeric::HalfFloat::FloatToHalf(0.5f));
   attitude.Set(base::FlightId::Pitch, numeric::HalfFloat::FloatToHalf(-0.25f));
   attitude.Set(base::FlightId::GNSSTrueTrack, numeric::HalfFloat::FloatToHalf(3.0f));
   data::U32Content words;
   words.Set(base::U32Id::GNSSStatus, 3);

   base::Parser parser;
   // The unknown record stands between known ones to show that the parser steps over it and still
   // reads the Delay behind it. The empty Precise record at the end must add no point.
   parser.Parse(PageBuilder()
                   .Delay(0)
                   .Add(RecordId::Precise, memio::Precise::ToBytes(position))
                   .Delay(250)
                   .Add(RecordId::Flight, memio::Flight::ToBytes(attitude))
                   .Add(12, {1, 2, 3}) // a kind this reader does not know
                   .Delay(500)
                   .Add(RecordId::U32, memio::U32::ToBytes(words))
                   .Add(RecordId::Precise, memio::Precise::ToBytes({}))
                   .Page());

   const std::vector<base::TimeFloat>& f = parser.GetFloats();
   // Two position values and three flight values. The assertion stops the test before the indexing
   // below could run past the end.
   ASSERT_EQ(f.size(), 5u);
   EXPECT_EQ(f[0].time, Base);
   EXPECT_EQ(f[0].key, Key(can::Id::GnssLongitude));
   EXPECT_NEAR(f[0].value, 0.25f, 1e-6f);
   EXPECT_EQ(f[1].key, Key(can::Id::GnssLatitude));
   EXPECT_EQ(f[1].time, Base);
   EXPECT_EQ(f[2], (base::TimeFloat{Base + 250, Key(can::Id::Roll), 0.5f}));
   EXPECT_EQ(f[3], (base::TimeFloat{Base + 250, Key(can::Id::Pitch), -0.25f}));
   EXPECT_EQ(f[4], (base::TimeFloat{Base + 250, Key(can::Id::GnssTrueTrack), 3.0f}));
   ASSERT_EQ(parser.GetWords().size(), 1u);
   EXPECT_EQ(parser.GetWords()[0], (base::TimeU32{Base + 500, Key(can::Id::GnssStatus), 3}))
      << "delays count from the head, not from each other";

   // This page has no Delay record, so its message takes the head's time unchanged. Reusing the
   // parser shows that the delay of 500 from the previous page is gone too.
   parser.Parse(PageBuilder().Add(RecordId::Message, memio::Message::ToBytes({7, 2, "Oil"})).Page());
   EXPECT_TRUE(parser.GetFloats().empty()) << "a new page empties the points";
   EXPECT_TRUE(parser.GetWords().empty());
   ASSERT_EQ(parser.GetMessages().size(), 1u);
   EXPECT_EQ(parser.GetMessages()[0].time, Base);
}

// The key list outlives a Parse call while the points do not: the parser must see the page with
// the keys first, then the pages whose values rely on it.
TEST(ParserTest, NonFlightValuesNeedTheKeysOfTheirEngineStartPage)
{
   // The order counts: the first value of a record belongs to keys[0], the second to keys[1].
   const std::vector<std::uint16_t> keys = {Key(can::Id::EngineRPM), Key(can::Id::CHT, 2)};
   const base::Page start = PageBuilder().Add(RecordId::NonFlightKeys, memio::WordsToBytes(keys)).Page();
   // One Delay covers both value records, so all their points share Base + 1000.
   const base::Page later = PageBuilder()
                               .Delay(1000)
                               .Add(RecordId::NonFlightValues, Halves({2400.0f, 180.0f}))
                               .Add(RecordId::NonFlightValues, Halves({2500.0f, 190.0f, 7.0f}))
                               .Page();

   base::Parser alone;
   alone.Parse(later);
   EXPECT_TRUE(alone.GetFloats().empty()) << "no key list before them";

   base::Parser parser;
   parser.Parse(start);
   EXPECT_TRUE(parser.GetFloats().empty());
   parser.Parse(later);
   // Each record starts again at the first key: 2500 goes to keys[0] and 190 to keys[1], while 7
   // has no third key.
   const std::vector<base::TimeFloat> expected = {{Base + 1000, keys[0], 2400.0f},
                                                  {Base + 1000, keys[1], 180.0f},
                                                  {Base + 1000, keys[0], 2500.0f},
                                                  {Base + 1000, keys[1], 190.0f}};
   EXPECT_EQ(parser.GetFloats(), expected) << "a third value without a key gives nothing";
}

// The broken records lie between two good Acknowledge records, so the second one proves that a bad
// payload costs only its own record and not the rest of the page.
TEST(ParserTest, TextsBecomeMessagePointsAndBrokenRecordsNothing)
{
   base::Parser parser;
   parser.Parse(PageBuilder()
                   .Add(RecordId::String, memio::String::ToBytes({"Ana|Bor", data::String::Id::Pilot}))
                   .Delay(40)
                   .Add(RecordId::Acknowledge, memio::Ackwnoledge::ToBytes({300, 1}))
                   .Add(RecordId::Flight, {0x01})           // mask bit 0 without its value
                   .Add(RecordId::Delay, {0x80})            // unterminated: time unchanged
                   .Add(RecordId::Message, {0x05, 0x01, 9}) // text cut short
                   .Add(RecordId::Acknowledge, memio::Ackwnoledge::ToBytes({301, 2}))
                   .Page());
   EXPECT_TRUE(parser.GetFloats().empty());
   const std::vector<base::TimeMessage>& m = parser.GetMessages();
   // One text and two acknowledgements; the message cut short leaves no partial entry.
   ASSERT_EQ(m.size(), 3u);
   // The text precedes the Delay and so has the head's time; the bar in it does not split it into
   // two messages.
   EXPECT_EQ(m[0], (base::TimeMessage{Base, data::String{"Ana|Bor", data::String::Id::Pilot}}));
   EXPECT_EQ(m[1], (base::TimeMessage{Base + 40, data::Ackwnoledge{300, 1}}));
   // Still Base + 40: the unreadable Delay neither resets the time to the head nor moves it.
   EXPECT_EQ(m[2], (base::TimeMessage{Base + 40, data::Ackwnoledge{301, 2}}));
}

} // namespace

} // namespace parsertest
