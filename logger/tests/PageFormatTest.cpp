// The page and record format: CRC, heads, dates, varints, the record frame
// and every record codec, pinned with literal bytes and against crcmod.

#include "foundation/io/HalfFloat.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Page.h"
#include "logger/Log2Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace pageformattest {

namespace {

using namespace logger2;
using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view s)
{
   return {s.begin(), s.end()};
}

// crcmod's CRC-16 with polynomial 0x1021 from 0x0700, not reflected.
std::optional<unsigned> PeerCrc(const Bytes& data)
{
   // The bytes go in on stdin and the checksum comes back as decimal text. The polynomial is
   // written 0x11021 because crcmod wants the leading x^16 term included.
   const auto out = peer::Run("/usr/bin/python3",
                              {"-c", "import sys,crcmod;"
                                     "f=crcmod.mkCrcFun(0x11021,initCrc=0x0700,rev=False,xorOut=0);"
                                     "print(f(sys.stdin.buffer.read()))"},
                              QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size())));
   // Without a result from the peer process there is nothing to compare with, so the caller gets
   // nullopt and can skip instead of failing.
   if (!out) {
      return std::nullopt;
   }
   return out->trimmed().toUInt();
}

// The literal values come first, so they are checked even on a machine without crcmod. 510 bytes
// is a 512-byte page less the two CRC bytes at its end.
TEST(PageCrcTest, CheckValuesAndCrcmodAgree)
{
   EXPECT_EQ(base::CalcPageCRC(ToBytes("123456789")), 0x8068);
   EXPECT_EQ(base::CalcPageCRC(Bytes(510, 0)), 0x90E6);

   // The fixed seed gives the same 510 bytes on every run, so a mismatch can be reproduced.
   std::mt19937 rng(46);
   Bytes random(510);
   for (auto& b : random) {
      b = static_cast<std::uint8_t>(rng());
   }
   for (const Bytes& data : {ToBytes("123456789"), Bytes(510, 0), random}) {
      const std::optional<unsigned> peer = PeerCrc(data);
      if (!peer) {
         // The skip leaves the whole test, not just this round of the loop; the literal checks
         // above have run by then.
         GTEST_SKIP() << "python3-crcmod not available";
      }
      EXPECT_EQ(base::CalcPageCRC(data), *peer);
   }
}

TEST(PageCrcTest, ASignedPageWithAnyByteChangedIsInvalid)
{
   base::Page page(512);
   // The CRC of 510 zero bytes is 0x90E6, as pinned above, so the zero in the CRC field of a blank
   // page cannot match it.
   EXPECT_FALSE(page.IsValid()) << "an all-zero page is never valid";
   page.SetMagic(0x0700);
   page.SetHead(base::Head(0x100, 3, {common::JulianDay(2460000), 1234}, 99));
   page.GetRecordArea()[0] = 6;
   // Sign comes last because the CRC covers the magic, the head and the records; setting any of
   // them afterwards would leave the page invalid.
   page.Sign();
   // The loop below expects only invalid pages, so it would prove nothing if the signed page were
   // not valid to begin with.
   ASSERT_TRUE(page.IsValid());
   for (std::uint32_t i = 0; i < page.GetSize(); ++i) {
      // A new copy each time keeps the damage to one flipped bit in one byte. The loop also
      // reaches the last two bytes, so a damaged CRC field counts as well as damaged content.
      base::Page changed = page;
      changed.GetBytes()[i] ^= 0x01;
      EXPECT_FALSE(changed.IsValid()) << "byte " << i;
   }
}

TEST(PageHeadTest, FieldsRoundTripAndPackAsLaidOut)
{
   const common::DateTime dt{common::JulianDay(2453792), 86399999};
   // Both times are near the limit of their fields: 86399999 is the last millisecond of a day, and
   // 0x1FFFFFFFFF is 37 one bits. With 27 bits for the day time they fill exactly 64 bits.
   const base::Head head(0x8000010F, 0xBEEF, dt, 0x1FFFFFFFFFull);
   EXPECT_EQ(head.GetTotalLogMs(), 0x1FFFFFFFFFull);
   EXPECT_EQ(head.GetDayMs(), 86399999u);
   EXPECT_EQ(head.GetDayNumber(), 2);
   EXPECT_EQ(head.GetDateUTC(), common::JulianDay(2453792));

   base::Page page(512);
   page.SetMagic(0x0705);
   page.SetHead(head);
   const auto b = page.GetBytes();
   // Everything is little-endian: magic, event bits, distance, day number, then eight bytes shared
   // by the two times. The day time 0x05265BFF takes the low 27 bits and the total starts at bit
   // 27, so its five lowest bits turn the top byte 05 into FD.
   EXPECT_EQ(Bytes(b.begin(), b.begin() + 18), (Bytes{0x05, 0x07, 0x0F, 0x01, 0x00, 0x80, 0xEF, 0xBE, 0x02, 0x00, 0xFF,
                                                      0x5B, 0x26, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF}));
   EXPECT_EQ(page.GetHead(), head);
   EXPECT_EQ(page.GetWrapCount(base::StartMagic), 5);
   page.SetMagic(0x06FF);
   // The count is the magic less the start magic in 16 bits, so one below 0x0700 comes out as
   // 0xFFFF and not as a negative number.
   EXPECT_EQ(page.GetWrapCount(base::StartMagic), 0xFFFF);

   base::Head cleared = head;
   cleared.Clear();
   EXPECT_EQ(cleared.ToBytes(), (std::array<std::uint8_t, 16>{}));
   EXPECT_TRUE(cleared.IsEmpty());
}

TEST(PageDateTest, DayNumbersAndValidity)
{
   struct Case
   {
      std::int32_t julian;
      std::uint16_t day;
   };
   // The day number is the Julian day less 2453790 while that fits 16 bits. 2519325 gives 65535,
   // and the day after goes on at 1, not 0, so a day number alone does not tell the two passes
   // apart.
   for (const Case c : {Case{2453791, 1}, Case{2453792, 2}, Case{2519325, 65535}, Case{2519326, 1}}) {
      EXPECT_EQ(base::JulianDayToOrvelantDay(common::JulianDay(c.julian)), c.day) << c.julian;
   }
   EXPECT_EQ(base::OrvelantDayToJulianDay(2), common::JulianDay(2453792));
   // The day time is in seconds and the upper end belongs to the range: 86400.0 passes, half a
   // second more does not.
   EXPECT_TRUE(base::IsValidDayTime(86400.0f));
   EXPECT_FALSE(base::IsValidDayTime(86400.5f));
   EXPECT_FALSE(base::IsValidDayTime(-0.001f));

   // Ten seconds before midnight, so that adding 60 s lands 50 s into the next day. A check that
   // looked at the time of day alone would see the clock go backwards there.
   const common::DateTime a{common::JulianDay(2460000), 86390000};
   const auto after = [&a](float seconds) {
      common::DateTime b = a;
      b.AddSecs(seconds);
      return b;
   };
   // The second time must not lie before the first, and the gap may be as long as the limit but no
   // longer: 60 s passes, 61 s does not.
   EXPECT_FALSE(base::IsValidForMerge(a, after(-1.0f), 60.0f));
   EXPECT_TRUE(base::IsValidForMerge(a, after(60.0f), 60.0f)) << "across midnight";
   EXPECT_FALSE(base::IsValidForMerge(a, after(61.0f), 60.0f));
   EXPECT_FALSE(base::IsValidForMerge({}, after(1.0f), 60.0f)) << "no date";
}

TEST(RecordFormatTest, VarintsAndRecordSizes)
{
   // Seven bits a byte, lowest first, with the top bit set while more follow. 300 is 2 x 128 + 44,
   // so 44 with the top bit gives AC and then 02. 127 is the last value in one byte, 16384 the
   // first in three.
   EXPECT_EQ(memio::VarintBytes(300), (Bytes{0xAC, 0x02}));
   EXPECT_EQ(memio::VarintBytes(127), (Bytes{0x7F}));
   EXPECT_EQ(memio::VarintBytes(16384), (Bytes{0x80, 0x80, 0x01}));
   for (const std::uint64_t v : {0ull, 1ull, 300ull, 16384ull, 0xFFFFFFFFull, ~0ull}) {
      const Bytes b = memio::VarintBytes(v);
      common::memio::IOReadOnly in(b);
      EXPECT_EQ(memio::ReadVarint(in), v);
      // Without its last byte a varint ends on a byte that promises another, or is empty if it had
      // only one. The reader must report that and not return the bits read so far.
      common::memio::IOReadOnly cut{std::span(b).first(b.size() - 1)};
      EXPECT_EQ(memio::ReadVarint(cut), std::nullopt) << "unterminated " << v;
   }
   // A record is its id, its data size and the data, with id and size as varints. So 200 data
   // bytes take 1 + 2 + 200 = 203 with id 2, and one more with id 200.
   EXPECT_EQ(base::GetRecordSize(1, 0), 2u);
   EXPECT_EQ(base::GetRecordSize(2, 200), 203u);
   EXPECT_EQ(base::GetRecordSize(200, 200), 204u);
}

TEST(RecordFormatTest, WriterFillsExactlyAndReaderStopsAtTheEnd)
{
   base::Page page(512);
   memio::Writer writer(page.GetRecordArea());
   // Id 0 is accepted without an error but takes no space. A zero-filled area has to read as
   // empty, so a zero id cannot stand for a record.
   EXPECT_TRUE(writer.WriteRecord(0, Bytes{1, 2, 3}));
   EXPECT_EQ(writer.GetUsedSize(), 0u) << "id 0 writes nothing";

   const Bytes first(300, 0xAA);
   ASSERT_TRUE(writer.WriteRecord(base::RecordId::Delay, first));
   // 492 is the page less 2 bytes magic, 16 head and 2 CRC; 303 is one id byte, two size bytes and
   // 300 of data. That leaves 189.
   const auto rest = static_cast<std::uint32_t>(writer.GetRemainingSize()); // 492 - 303
   // Id 200 and a size above 127 take two varint bytes each.
   EXPECT_FALSE(writer.IsSpaceFor(200, rest - 3));
   // 186 data bytes and four of framing make 190. The refused write must leave the writer as it
   // was, or the exact fit of 185 + 4 below would fail.
   EXPECT_FALSE(writer.WriteRecord(200, Bytes(rest - 3, 0x55))) << "one byte more than the rest";
   EXPECT_TRUE(writer.WriteRecord(200, Bytes(rest - 4, 0x55))) << "exactly the rest";
   EXPECT_EQ(writer.GetRemainingSize(), 0);

   memio::Reader reader(std::as_const(page).GetRecordArea());
   const std::vector<base::RecordView> all = reader.ReadAll();
   ASSERT_EQ(all.size(), 2u);
   EXPECT_EQ(all[0].GetRecordId(), 6);
   EXPECT_EQ(all[0].GetTotalSize(), 303);
   EXPECT_EQ(Bytes(all[0].GetData().begin(), all[0].GetData().end()), first);
   EXPECT_EQ(all[1].GetRecordId(), 200);

   // A fresh area, a record whose size runs past the end, an unterminated id.
   const base::Page fresh(512);
   EXPECT_TRUE(memio::Reader(fresh.GetRecordArea()).ReadAll().empty());
   // Both areas begin with a whole record, id 6 with the single byte 5. In the first, id 3 then
   // claims 200 bytes (C8 01) with none left; in the second, the id byte 80 promises another that
   // is not there.
   for (const Bytes& area : {Bytes{6, 1, 5, 3, 200, 1}, Bytes{6, 1, 5, 0x80}}) {
      memio::Reader r(area);
      EXPECT_EQ(r.ReadAll().size(), 1u) << "the record before stays";
   }
}

TEST(RecordCodecTest, PreciseScalesOffsetsAndNegativeValues)
{
   data::PreciseContent c;
   c.Set(base::PreciseId::GNSSLongitude, 0.2);
   c.Set(base::PreciseId::GNSSTrueTrack, 2 * std::numbers::pi);
   c.Set(base::PreciseId::BaroCorrection, 1013.25);
   c.Set(base::PreciseId::EngineTotalTime, 100.5);
   const Bytes bytes = memio::Precise::ToBytes(c);
   // The mask says which slots follow, one bit each.
   EXPECT_EQ(bytes[0], 0x2D) << "mask bits 0, 2, 3, 5";
   const auto back = memio::Precise::Extract(bytes);
   ASSERT_TRUE(back);
   EXPECT_EQ(back->mask, c.mask);
   // The tolerances here are one step of the stored integer, which is 1/scale: the value is
   // rounded to a whole number of steps when written.
   EXPECT_NEAR(back->values[0], 0.2, 1.0 / 6378000);
   EXPECT_NEAR(back->values[2], 2 * std::numbers::pi, 2 * std::numbers::pi / 16383);
   // 1013.25 x 10 is 10132.5, stored as 10133, and reads back as 1013.3.
   EXPECT_NEAR(back->values[3], 1013.3, 1e-9) << "0.1 hPa steps, rounded";
   EXPECT_DOUBLE_EQ(back->values[5], 100.5);
   EXPECT_EQ(back->values[1], 0.0) << "absent slots read as zero";

   data::PreciseContent negative;
   negative.Set(base::PreciseId::GNSSLongitude, -4.0);
   // The capture has to stand before the encoding, which is what writes the message to stderr.
   testsupport::CaptureOutput capture;
   const Bytes raw0 = memio::Precise::ToBytes(negative);
   EXPECT_NE(capture.Err().find("Invalid value -4.000000 for PreciseId 0."), std::string::npos);
   EXPECT_EQ(raw0, (Bytes{0x01, 0x00}));
   // -4 plus the offset pi is still below zero, so 0 is stored. Reading takes the offset off again
   // and gives -pi, the lowest value the slot can hold.
   EXPECT_DOUBLE_EQ(memio::Precise::Extract(raw0)->values[0], -std::numbers::pi);

   // Every shorter prefix, the empty one included, must be refused as a whole; a partly filled
   // content would pass missing values off as zeros.
   for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(memio::Precise::Extract(std::span(bytes).first(n))) << "cut at " << n;
   }
}

TEST(RecordCodecTest, FlightU32AndDelayRoundTrip)
{
   data::FlightContent f;
   f.Set(base::FlightId::Roll, numeric::HalfFloat::FloatToHalf(0.5f));
   f.Set(base::FlightId::GNSSTrueTrack, numeric::HalfFloat::FloatToHalf(3.0f));
   const Bytes fb = memio::Flight::ToBytes(f);
   // The mask is a varint: 88 80 40 is bit 3 plus bit 20, the slots of Roll and GNSSTrueTrack. The
   // half floats follow in slot order, low byte first: 0x3800 is 0.5 and 0x4200 is 3.0.
   EXPECT_EQ(fb, (Bytes{0x88, 0x80, 0x40, 0x00, 0x38, 0x00, 0x42}));
   EXPECT_EQ(memio::Flight::Extract(fb)->values, f.values);
   EXPECT_FALSE(memio::Flight::Extract(std::span(fb).first(fb.size() - 1)));

   data::U32Content u;
   u.Set(base::U32Id::UTCDate, 2460000);
   u.Set(base::U32Id::EngineDeviceStatus1, 0xFFFFFFFF);
   const auto ub = memio::U32::Extract(memio::U32::ToBytes(u));
   ASSERT_TRUE(ub);
   // Bits 0 and 6, the slots of the two values set.
   EXPECT_EQ(ub->mask, 0x41u);
   EXPECT_EQ(ub->values[6], 0xFFFFFFFFu);

   EXPECT_EQ(memio::Delay::ToBytes(250), (Bytes{0xFA, 0x01}));
   EXPECT_EQ(memio::Delay::Extract(Bytes{0xFA, 0x01}), 250u);
   EXPECT_FALSE(memio::Delay::Extract(Bytes{0xFA}));
}

TEST(RecordCodecTest, TextsAreCutAndDecodeBack)
{
   const Bytes s = memio::String::ToBytes({std::string(100, 'p'), data::String::Id::Pilot});
   // One byte id, one byte length and at most 80 bytes of text; the other 20 are dropped without
   // an error.
   EXPECT_EQ(s.size(), 82u);
   EXPECT_EQ(s[0], 2);
   EXPECT_EQ(s[1], 80);
   EXPECT_EQ(memio::String::Extract(s)->text, std::string(80, 'p'));
   EXPECT_EQ(data::String::GetText(data::String::Id(9)), "Invalid");

   const Bytes m = memio::Message::ToBytes({300, 2, std::string(70, 'm')});
   // 300 as a varint, the byte 2, then the length after the cut to 64, not the 70 passed in. The
   // length must match the bytes that follow, or extraction would run past the end.
   EXPECT_EQ(Bytes(m.begin(), m.begin() + 4), (Bytes{0xAC, 0x02, 2, 64}));
   const auto message = memio::Message::Extract(m);
   ASSERT_TRUE(message);
   EXPECT_EQ(*message, (data::Message{300, 2, std::string(64, 'm')}));
   EXPECT_FALSE(memio::Message::Extract(std::span(m).first(m.size() - 1)));

   EXPECT_EQ(memio::Ackwnoledge::ToBytes({5, 1}), (Bytes{5, 1}));
   // The first field is a varint too: 85 01 is 5 + 128 = 133.
   EXPECT_EQ(memio::Ackwnoledge::Extract(Bytes{0x85, 0x01, 3}), (data::Ackwnoledge{133, 3}));
   EXPECT_FALSE(memio::Ackwnoledge::Extract(Bytes{5}));
}

TEST(RecordCodecTest, SlotTablesNameTheirCanIds)
{
   EXPECT_EQ(base::ToCanId(base::PreciseId::FuelUsed), static_cast<can::Id>(1764));
   EXPECT_EQ(base::ToCanId(base::FlightId(20)), can::Id::GnssTrueTrack);
   // Slot 24 is a gap in the flight table; it maps to Invalid, which is 0 in the whole table
   // below.
   EXPECT_EQ(base::ToCanId(base::FlightId(24)), can::Id::Invalid);
   EXPECT_EQ(base::ToCanId(base::U32Id(4)), can::Id::EngineStatusB1);
   EXPECT_EQ(base::GetText(base::EventBit::FlushAndLink), "Flush and link command");
   EXPECT_EQ(base::GetText(base::EventBit(12)), "Unknown EventBit");
}

// The slot tables whole: a stored log names its values by these slots, and
// a precise value is stored as scale x (value + offset).
TEST(RecordCodecTest, EverySlotWhole)
{
   const double pi = std::numbers::pi;
   struct PreciseRow
   {
      int can;
      double offset;
      double scale;
   };
   // The row index is the slot number. The offsets of slots 0 and 1 lift angles down to -pi and
   // -pi/2 to zero or above before scaling. A scale of 3600 keeps 100.5 as 361800.
   const PreciseRow precise[] = {
      {1037, pi, 6378000}, {1036, pi / 2, 6378000}, {1040, 0, 16383 / (2 * pi)},
      {319, 0, 10},        {1503, 0, 10},           {1510, 0, 3600},
      {1523, 0, 3600},     {1527, 0, 3600},         {1564, 0, 1},
      {490, 0, 1},         {1763, 0, 10},           {1764, 0, 100},
   };
   ASSERT_EQ(memio::detail::g_aC.size(), std::size(precise));
   for (unsigned i = 0; i < std::size(precise); ++i) {
      EXPECT_EQ(base::ToCanId(base::PreciseId(i)), static_cast<can::Id>(precise[i].can)) << i;
      // The row is looked up by its id, so the order of the table in the codec does not matter
      // here, only its content.
      const auto row = std::find_if(memio::detail::g_aC.begin(), memio::detail::g_aC.end(),
                                    [i](const auto& r) { return static_cast<unsigned>(r.id) == i; });
      // This must stop the test, since the next lines dereference the row.
      ASSERT_NE(row, memio::detail::g_aC.end()) << i;
      EXPECT_DOUBLE_EQ(row->offset, precise[i].offset) << i;
      EXPECT_DOUBLE_EQ(row->scale, precise[i].scale) << i;
   }
   // The index is the slot and so the bit in the record's mask; 0 marks a slot without a CAN id.
   const int flight[32] = {300, 301, 302,  312, 311,  321,  304,  303, 305, 326, 325, 315, 317,  316,  314,  322,
                           320, 330, 1121, 335, 1040, 1039, 1038, 0,   0,   0,   327, 313, 1517, 1513, 1514, 1515};
   for (unsigned i = 0; i < 32; ++i) {
      EXPECT_EQ(base::ToCanId(base::FlightId(i)), static_cast<can::Id>(flight[i])) << i;
   }
   const int u32[7] = {1502, 1048, 556, 557, 621, 558, 559};
   for (unsigned i = 0; i < 7; ++i) {
      EXPECT_EQ(base::ToCanId(base::U32Id(i)), static_cast<can::Id>(u32[i])) << i;
   }
   // Besides the named bits, 9 and 30 check both edges of the unnamed range between PowerOn and
   // bit 31.
   const std::pair<int, const char*> events[] = {
      {0, "AnyEngineStart"},   {1, "Takeoff"},
      {2, "Landing"},          {3, "LastEngStop"},
      {4, "Flying"},           {5, "Engine 1 running"},
      {6, "Engine 2 running"}, {7, "Alarm"},
      {8, "PowerOn"},          {31, "Flush and link command"},
      {9, "Unknown EventBit"}, {30, "Unknown EventBit"},
   };
   for (const auto& [bit, text] : events) {
      EXPECT_EQ(base::GetText(base::EventBit(bit)), text) << bit;
   }
}

} // namespace

} // namespace pageformattest
