/*
 * Tests the two stages of GDL 90 input apart from each other. The receiver takes framed bytes,
 * strips flags, escapes and check bytes, and queues the good messages, which the tests fetch with
 * Drain. The parser takes one bare message together with the own position and answers with
 * eight-byte CAN records, which a recording sender keeps. Its fixture shares the short id table
 * with the parser and sets the time through a fake clock. IcdHeartbeat is a framed sample for the
 * receiver, while IcdTraffic is a bare message for the parser.
 */
#include "weather/gdl90/GDLParser.h"
#include "weather/gdl90/GDLReceiver.h"

#include "devices/model/traffic/AssignShortId.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/time/MonotonicClock.h"
#include "weather/tests/support/Gdl90Frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using gdl90test::Frame;
using gdl90test::IcdHeartbeat;
using gdl90test::IcdTraffic;
using vazu::gdl90::OwnPosition;
using vazu::gdl90::Parser;
using vazu::gdl90::Receiver;

constexpr double TestDegree = 3.141592653589793 / 180.0;

// Pops until the queue answers with an empty vector, its sign for having nothing left, so a second
// call in the same test sees new frames alone.
std::vector<std::vector<std::uint8_t>> Drain(Receiver& receiver)
{
   std::vector<std::vector<std::uint8_t>> frames;
   for (auto f = receiver.GetQueue().PopFront(); !f.empty(); f = receiver.GetQueue().PopFront()) {
      frames.push_back(f);
   }
   return frames;
}

std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
   std::vector<std::uint8_t> out;
   for (const auto& p : parts) {
      out.insert(out.end(), p.begin(), p.end());
   }
   return out;
}

TEST(Gdl90ReceiverTest, TheIcdHeartbeatPassesItsCheckAndAFlippedByteDoesNot)
{
   EXPECT_EQ(Frame({0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}), IcdHeartbeat);
   Receiver receiver;
   receiver.Process(IcdHeartbeat);
   const auto frames = Drain(receiver);
   ASSERT_EQ(frames.size(), 1u);
   EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}));

   std::vector<std::uint8_t> flipped = IcdHeartbeat;
   // Index 0 is the opening flag, so index 4 is the message byte 0xDB and becomes 0xDA. That is
   // neither flag nor escape, so the framing stays whole and the check has to refuse the frame.
   flipped[4] ^= 0x01;
   // A flood of bad frames is counted whole and logged in a few lines.
   std::string err;
   {
      testsupport::CaptureOutput capture;
      for (int i = 0; i < 10000; ++i) {
         receiver.Process(flipped);
      }
      err = capture.Err();
   }
   EXPECT_EQ(err.rfind("GDL 90 CRC mismatch.\n", 0), 0u) << err;
   EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 3) << err;
   EXPECT_EQ(receiver.GetQueue().GetSize(), 0u);
   EXPECT_EQ(receiver.GetCrcErrors(), 10000u);
}

TEST(Gdl90ReceiverTest, FramingCases)
{
   // The payload holds both special bytes, so they have to be escaped and read back: 0x7E travels
   // as 0x7D 0x5E and 0x7D as 0x7D 0x5D.
   const std::vector<std::uint8_t> a{0x00, 0x7E, 0x7D, 0x01, 0x02, 0x03, 0x04};
   const std::vector<std::uint8_t> b{0x0B, 0x01, 0x02, 0x03, 0x04};
   std::vector<std::uint8_t> shared = Frame(a);
   const std::vector<std::uint8_t> second = Frame(b);
   shared.insert(shared.end(), second.begin() + 1, second.end()); // one flag between them
   // In the last case the flag after the lone 0x7D must count as a flag and not as the escaped
   // byte. Otherwise the broken piece would swallow the start of the next frame, and that one
   // would be lost too.
   struct Case
   {
      const char* name;
      std::vector<std::uint8_t> bytes;
      std::vector<std::vector<std::uint8_t>> frames;
   } cases[] = {
      {"stuffed 7E and 7D read back", Frame(a), {a}},
      {"noise before the first flag", Cat({{0x01, 0x7D, 0x55}, Frame(b)}), {b}},
      {"an empty pair of flags", Cat({{0x7E}, Frame(b)}), {b}},
      {"frames in their own flags", Cat({Frame(a), Frame(b)}), {a, b}},
      {"frames sharing a flag", shared, {a, b}},
      {"escape then flag ends the frame", Cat({{0x7E, 0x0B, 0x01, 0x02, 0x7D}, Frame(a)}), {a}},
   };
   for (const Case& c : cases) {
      Receiver receiver;
      testing::internal::CaptureStderr();
      receiver.Process(c.bytes);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(Drain(receiver), c.frames) << c.name;
   }
}

TEST(Gdl90ReceiverTest, AnOverlongFrameIsDroppedAndTheNextFlagResynchronises)
{
   Receiver receiver;
   std::vector<std::uint8_t> junk(2000, 0x55);
   junk.insert(junk.begin(), 0x7E);
   receiver.Process(junk);
   EXPECT_EQ(receiver.GetOverruns(), 1u);
   receiver.Process(IcdHeartbeat);
   EXPECT_EQ(Drain(receiver).size(), 1u);
   // The longest message, an uplink, still fits.
   std::vector<std::uint8_t> uplink(Parser::UplinkLength, 0x11);
   uplink[0] = 7;
   receiver.Process(Frame(uplink));
   EXPECT_EQ(Drain(receiver), (std::vector<std::vector<std::uint8_t>>{uplink}));
}

TEST(Gdl90ReceiverTest, TheQueueShrinksFrom2049To1640OldestFirst)
{
   vazu::gdl90::Container queue;
   for (unsigned i = 0; i < 2049; ++i) {
      // The index is stored low byte first, as 2049 entries need more than one byte. 2049 - 1640 =
      // 409 entries go, numbers 0 to 408, so the front must be 409 = 0x0199, stored as 0x99, 0x01.
      queue.PushBack({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
   }
   EXPECT_EQ(queue.GetSize(), 1640u);
   EXPECT_EQ(queue.PopFront(), (std::vector<std::uint8_t>{409 & 0xFF, 409 >> 8}));
}

// Members are built in this order and destroyed in reverse, so the sender exists before the parser
// that gets a plain pointer to it, and outlasts it. The parser is not handed the clock, yet its
// times are compared with clock.Now(), so the fake has to be in place first.
class Gdl90ParserTest : public testing::Test
{
protected:
   // The ICD target's own decoded position, at its altitude (5000 ft).
   OwnPosition AtTarget() const
   {
      // Longitude comes first, then latitude. The bytes are those of the sample report, so the
      // target is at distance zero and no range limit can drop it.
      return {{Parser::ExtractCoordinate(0xA8, 0x89, 0x78), Parser::ExtractCoordinate(0x1F, 0xEF, 0x15), 1524.0f},
              true};
   }

   common::FakeMonotonicClock clock{100000};
   gdl90test::RecordingSender sender;
   std::shared_ptr<vazu::traffic::AssignShortId> shortIds = std::make_shared<vazu::traffic::AssignShortId>();
   Parser parser{&sender, shortIds};
};

TEST_F(Gdl90ParserTest, HeartbeatsSendTheStatusRecordAndOtherLengthsChangeNothing)
{
   const std::vector<std::uint8_t> icd{0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};
   const std::uint32_t before = parser.GetHeartbeatTime();
   // Six and eight bytes, to either side of the seven of a heartbeat. Both must leave the stored
   // time and the sender untouched.
   for (const auto& wrong : {std::vector<std::uint8_t>(icd.begin(), icd.end() - 1), Cat({icd, {0}})}) {
      EXPECT_FALSE(parser.Process({}, wrong));
   }
   EXPECT_EQ(parser.GetHeartbeatTime(), before);
   EXPECT_TRUE(sender.sent.empty());

   ASSERT_TRUE(parser.Process({}, icd));
   ASSERT_TRUE(parser.Process({}, std::vector<std::uint8_t>{0x00, 0x80, 0x01, 0x34, 0x12, 0x05, 0x06}));
   ASSERT_EQ(sender.sent.size(), 2u);
   EXPECT_EQ(sender.sent[0].id, can::Id::TrafficDeviceStatus);
   EXPECT_EQ(sender.sent[0].copySelf, can::CopySelf::Yes);
   EXPECT_EQ(sender.sent[0].record, (std::array<std::uint8_t, 8>{0x41, 0x81, 0xDB, 0xD0, 0x02, 0x08, 0x00, 0x00}));
   // Message bytes 1 and 2 change places in the record, as do 5 and 6, while the time stamp in 3
   // and 4 keeps its order. Byte 1 arrives as 0x80 and leaves as 0x81: the lowest bit is set
   // although the message has it clear.
   EXPECT_EQ(sender.sent[1].record, (std::array<std::uint8_t, 8>{0x01, 0x81, 0x34, 0x12, 0x06, 0x05, 0x00, 0x00}));
   EXPECT_EQ(parser.GetHeartbeatTime(), clock.Now());
}

TEST_F(Gdl90ParserTest, TheIcdTrafficReportDecodesAndSendsStaticThenDynamic)
{
   // Coordinates are signed 24-bit numbers in steps of 180 / 2^23 degrees: 0x1FEF15 = 2092821
   // gives 44.907, while 0xA88978 has its top bit set and reads as -5731976, which gives -122.995.
   EXPECT_NEAR(Parser::ExtractCoordinate(0x1F, 0xEF, 0x15) / TestDegree, 44.90707, 1e-5);
   EXPECT_NEAR(Parser::ExtractCoordinate(0xA8, 0x89, 0x78) / TestDegree, -122.99486, 1e-5);
   // Altitude counts steps of 25 ft from -1000 ft: 0x0F0 = 240, and 240 * 25 - 1000 = 5000.
   EXPECT_NEAR(Parser::ExtractAltitude(0x0F0) / 0.3048, 5000.0, 1e-3);
   EXPECT_NEAR(Parser::ExtractHorSpeed(0x7B) / 0.5144445, 123.0, 1e-4);
   // Twelve signed bits in steps of 64 ft/min: 0xFFF is -1 and gives -64, 0x7FF is 2047 and gives
   // 131008.
   EXPECT_NEAR(Parser::ExtractVerSpeed(0xFFF) / 0.00508, -64.0, 1e-3);
   EXPECT_NEAR(Parser::ExtractVerSpeed(0x7FF) / 0.00508, 131008.0, 0.1);

   const OwnPosition own{{static_cast<float>(-123.0 * TestDegree), static_cast<float>(45.0 * TestDegree), 1524.0f},
                         true};
   ASSERT_TRUE(parser.Process(own, IcdTraffic));
   ASSERT_EQ(sender.sent.size(), 2u);
   EXPECT_EQ(sender.sent[0].id, can::Id::TrafficItemStatic);
   EXPECT_EQ(sender.sent[1].id, can::Id::TrafficItemDynamic);
   vazu::traffic::ItemStatic stat;
   stat.bytes = sender.sent[0].record;
   vazu::traffic::ItemDynamic dynamic;
   dynamic.bytes = sender.sent[1].record;
   EXPECT_EQ(stat.GetCallSign(), "N825V   ");
   EXPECT_EQ(stat.GetCategory(), 1);
   EXPECT_EQ(dynamic.GetAlarmLevel(), 0);
   EXPECT_EQ(stat.GetShortId(), dynamic.GetShortId());
   EXPECT_TRUE(dynamic.HasFlag(vazu::traffic::ItemDynamic::GroundSpeedBit)); // airborne
   EXPECT_TRUE(dynamic.IsTrackKnown());
   EXPECT_FALSE(dynamic.HasFlag(vazu::traffic::ItemDynamic::NoPositionBit)); // NIC 10, NACp 9
   EXPECT_EQ(dynamic.bytes[1], 0x20);
   // About 10.3 km south and 0.4 km east of 45 N 123 W.
   EXPECT_NEAR(dynamic.GetNorth(), -10319.0f, 400.0f);
   EXPECT_NEAR(dynamic.GetEast(), 403.0f, 200.0f);
   EXPECT_NEAR(dynamic.GetDZ(), 0.0f, 10.0f);
}

// The own ship moves and the target stays. The vertical limit is tried at exactly 15000 m, the
// horizontal one to either side of 100 km, at 99990 m and 100001 m.
TEST_F(Gdl90ParserTest, RangeLimitsAreInclusive)
{
   const OwnPosition at = AtTarget();
   const float north = 100001.0f / map::EarthRadius;
   const float keptNorth = 99990.0f / map::EarthRadius;
   struct Case
   {
      const char* name;
      OwnPosition own;
      bool sent;
   } cases[] = {
      {"15001 m below the target", {{at.position, at.position.altitude - 15001.0f}, true}, false},
      {"15000 m below the target", {{at.position, at.position.altitude - 15000.0f}, true}, true},
      {"100001 m south", {{{at.position.longitude, at.position.latitude - north}, at.position.altitude}, true}, false},
      {"99990 m south",
       {{{at.position.longitude, at.position.latitude - keptNorth}, at.position.altitude}, true},
       true},
   };
   for (const Case& c : cases) {
      sender.sent.clear();
      parser.Process(c.own, IcdTraffic);
      EXPECT_EQ(!sender.sent.empty(), c.sent) << c.name;
      clock.Advance(1000); // every report a fresh update of the target
   }
}

TEST_F(Gdl90ParserTest, ReportFieldCases)
{
   struct Case
   {
      const char* name;
      std::size_t index;
      std::uint8_t value;
      bool sent;
   } cases[] = {
      {"alert status 1: alarm level 3", 1, 0x10, true},       {"alert status 2: alarm level 0", 1, 0x20, true},
      {"no call sign: the address", 19, 0x00, true},          {"altitude code 0xFFF: no altitude", 11, 0xFF, false},
      {"vertical speed code 0x800: no rate", 15, 0xB8, true},
   };
   for (const Case& c : cases) {
      std::vector<std::uint8_t> report = IcdTraffic;
      report[c.index] = c.value;
      if (c.index == 11) {
         // The altitude code is byte 11 and the upper half of byte 12. The lower half belongs to
         // another field and is kept.
         report[12] = static_cast<std::uint8_t>(0xF0 | (report[12] & 0x0F));
      }
      if (c.index == 15) {
         // The vertical speed is the lower half of byte 15 and all of byte 16, so 0xB8, 0x00 reads
         // as 0x800. The 0xB is the last digit of the ground speed 0x07B and stays.
         report[16] = 0x00;
      }
      const vazu::traffic::ItemKey key = parser.ParseTrafficItem(AtTarget(), report);
      EXPECT_EQ(key.time != 0, c.sent) << c.name;
      // A time of zero is the parser's answer for a refused report, so the rest of the key is not
      // looked at.
      if (key.time == 0) {
         continue;
      }
      EXPECT_EQ(key.address, 0xAB4549u);
      if (c.index == 1) {
         EXPECT_EQ(key.dynamic.GetAlarmLevel(), c.value == 0x10 ? 3 : 0) << c.name;
      }
      if (c.index == 19) {
         EXPECT_EQ(key.stat.GetCallSign(), "AB4549") << c.name;
      }
      if (c.index == 15) {
         EXPECT_EQ(key.dynamic.GetVS(), 0.0f) << c.name;
      }
   }
}

TEST_F(Gdl90ParserTest, TrafficWaitsForTheOwnFixAndSharesTheDisplaysShortIds)
{
   ASSERT_FALSE(parser.Process({}, IcdTraffic));
   EXPECT_TRUE(sender.sent.empty());
   EXPECT_EQ(parser.GetNoOwnPositionDrops(), 1u);

   // The FLARM receiver saw another target and then this one first.
   vazu::traffic::ItemKey other;
   // This target takes a short id first, so the one checked below gets a different one. Without
   // it, a parser that numbered targets on its own could agree by chance.
   other.address = 0x123456;
   other.time = clock.Now();
   shortIds->Process(other);
   vazu::traffic::ItemKey flarm;
   flarm.address = 0xAB4549;
   flarm.time = clock.Now();
   shortIds->Process(flarm);
   clock.Advance(1000);
   ASSERT_TRUE(parser.Process(AtTarget(), IcdTraffic));
   ASSERT_FALSE(sender.sent.empty());
   vazu::traffic::ItemDynamic dynamic;
   dynamic.bytes = sender.sent.back().record;
   EXPECT_EQ(dynamic.GetShortId(), flarm.dynamic.GetShortId());
   EXPECT_NE(dynamic.GetShortId(), other.dynamic.GetShortId());
}

TEST_F(Gdl90ParserTest, OwnshipForeFlightAndUnknownIds)
{
   std::vector<std::uint8_t> ownship = IcdTraffic;
   // Both reports share one layout, so changing the id is enough. An empty own position is
   // accepted here, since this message is what supplies it.
   ownship[0] = Parser::OwnshipReport;
   ASSERT_TRUE(parser.Process({}, ownship));
   const auto [position, time] = parser.GetOwnPosition();
   EXPECT_EQ(time, clock.Now());
   EXPECT_NEAR(position.latitude / TestDegree, 44.90707, 1e-5);
   EXPECT_NEAR(position.altitude, 1524.0f, 0.01f);
   ASSERT_TRUE(parser.Process({}, std::vector<std::uint8_t>{11, 0x03, 0xE8, 0x00, 0x0A}));
   EXPECT_NEAR(parser.GetOwnship().geometricAltitude, 1000 * 5 * 0.3048f, 0.01f);

   std::vector<std::uint8_t> ff(39, 0);
   ff[0] = 101;
   // Byte 2 is the version. Serial and capabilities are big-endian, so setting their last bytes,
   // 10 and 38, gives the plain numbers 42 and 1.
   ff[2] = 1;
   ff[10] = 42;
   ff[11] = 'S';
   ff[38] = 1;
   ASSERT_TRUE(parser.Process({}, ff));
   EXPECT_EQ(parser.GetForeFlightId().serial, 42u);
   EXPECT_EQ(parser.GetForeFlightId().capabilities, 1u);
   ff[2] = 2;
   ff[10] = 7;
   // Another version is refused without storing anything, so the serial stays 42 and does not
   // become 7.
   EXPECT_FALSE(parser.Process({}, ff));
   EXPECT_EQ(parser.GetForeFlightId().serial, 42u);

   testsupport::CaptureOutput capture;
   // These two ids must add nothing to the log, since the text caught below has to begin with the
   // line for id 99.
   parser.Process({}, std::vector<std::uint8_t>{30, 1});
   parser.Process({}, std::vector<std::uint8_t>{0x53, 0x58});
   for (int i = 0; i < 1000; ++i) {
      parser.Process({}, std::vector<std::uint8_t>{99, 1});
   }
   // Through the log, limited, and nothing on standard output.
   EXPECT_EQ(capture.Out(), "");
   const std::string err = capture.Err();
   EXPECT_EQ(err.rfind("Unknown message id 99\n", 0), 0u) << err;
   EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 3) << err;
}

} // namespace
