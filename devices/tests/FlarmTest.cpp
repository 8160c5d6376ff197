// The FLARM data port: its sentences into records (the published sample
// sentences as fixtures), the receiver's frames, broadcasts, GNSS bank and
// speed search, and a FLARM played by the peer tool on socat pairs at its
// eight line speeds, all the way to the traffic picture.

#include "can/DirectNOD.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/flarm/Parser.h"
#include "devices/flarm/ReceiverFlarm.h"
#include "devices/model/flarm/Blob.h"
#include "devices/model/flarm/Vocabulary.h"
#include "devices/model/tests/support/StubSender.h"
#include "devices/model/traffic/Module.h"
#include "devices/serial/SerialLinux.h"
#include "devices/tests/support/LinePeers.h"
#include "devices/tests/support/NmeaFeed.h"
#include "devices/tests/support/QueueBus.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionTraffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace flarm = vazu::flarm;
namespace traffic = vazu::traffic;
using nmeafeed::Signed;
using testbus::QueueBus;

// The sample of the data port's PFLAU layout, with its own checksum.
constexpr const char* PflauSample = "$PFLAU,0,1,2,1,2,-30,2,100,500,ABCDEF*61";

// Gives the number of the message that was parsed, or nmea::message::None for a refused sentence.
// The records themselves stay in the parser, so a test reads them from there afterwards.
std::uint8_t ParseFlarm(flarm::Parser& parser, std::string_view sentence)
{
   return nmeafeed::ParseOne(parser, sentence);
}

TEST(FlarmParser, StatusAndAlarmOfTheSample)
{
   common::FakeMonotonicClock clock(1000000);
   flarm::Parser parser;
   ASSERT_EQ(ParseFlarm(parser, PflauSample), nmea::message::PFLAU);
   const flarm::AU& au = parser.GetAU();
   EXPECT_EQ(au.GetAlarmLevel(), 2);
   // The bearing sits in the low six bits in steps of six degrees: -30 becomes 330, and 330 / 6 =
   // 55.
   EXPECT_EQ(au.bytes[4] & 0x3F, 55); // 330 degrees
   EXPECT_EQ(au.GetAlarmType(), flarm::AlarmType::Aircraft);
   EXPECT_EQ(au.bytes[3], 0x22);
   // Height and distance are packed in coarse steps, so they don't come back exactly: 100 reads as
   // 105 here, and 500 reads as 495 below.
   EXPECT_FLOAT_EQ(au.GetRelAltitude(), 105.0f);
   EXPECT_EQ(au.bytes[5], 0x47);
   EXPECT_EQ(au.bytes[6] & 1, 0);
   EXPECT_FLOAT_EQ(au.GetDistance(), 495.0f);
   EXPECT_EQ(au.GetId(), 0xABCDEFu);
   EXPECT_FALSE(au.IsNonDirectional());
   // GPS and TX; the first PFLAU has no predecessor within 2500 ms.
   EXPECT_EQ(parser.GetStatus().GetU64(), 0x0Cu);

   // One millisecond inside the limit: the earlier PFLAU now counts as a predecessor, which adds
   // bit 0x02 to the status (0x0C becomes 0x0E).
   clock.Advance(2499);
   ASSERT_EQ(ParseFlarm(parser, PflauSample), nmea::message::PFLAU);
   EXPECT_EQ(parser.GetStatus().GetU64(), 0x0Eu);
   // The gap is measured from the PFLAU just parsed. At exactly 2500 ms it is already too long,
   // and bit 0x02 goes away again.
   clock.Advance(2500);
   ASSERT_EQ(ParseFlarm(parser, PflauSample), nmea::message::PFLAU);
   EXPECT_EQ(parser.GetStatus().GetU64(), 0x0Cu);

   // No bearing but a distance and height: a target without direction.
   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAU,3,1,2,1,1,,7,-20,300")), nmea::message::PFLAU);
   EXPECT_TRUE(parser.GetAU().IsNonDirectional());
   // A missing bearing is stored as 0, the same bits as straight ahead. The two can be told apart
   // by IsNonDirectional alone, so code using the bearing has to ask that first.
   EXPECT_EQ(parser.GetAU().bytes[4] & 0x3F, 0);
   EXPECT_EQ(parser.GetAU().GetAlarmType(), flarm::AlarmType::TrafficAdvisory); // 7 stored as 5
   // This sentence stops after the distance, with ten fields counting the name. That is accepted,
   // and the missing id reads as 0.
   EXPECT_EQ(parser.GetAU().GetId(), 0u);
}

// The count includes the sentence name. Ten fields (no id) and eleven (the sample) are accepted in
// the test above, so 9 and 12 are the nearest counts on either side that must fail.
TEST(FlarmParser, WrongFieldCountsAreRefusedWithTheirCount)
{
   flarm::Parser parser;
   ASSERT_EQ(ParseFlarm(parser, PflauSample), nmea::message::PFLAU);
   const flarm::AU before = parser.GetAU();
   for (const auto& [body, count] :
        {std::pair{"PFLAU,0,1,2,1,2,-30,2,100", 9}, std::pair{"PFLAU,0,1,2,1,2,-30,2,100,500,ABCDEF,9", 12}}) {
      // Made anew for each case, so the message looked for comes from this sentence and not from
      // the one before.
      testsupport::CaptureOutput capture;
      EXPECT_EQ(ParseFlarm(parser, Signed(body)), nmea::message::None);
      EXPECT_NE(capture.Err().find("PFLAU invalid field count " + std::to_string(count) + "."), std::string::npos)
         << capture.Err();
      // A refused PFLAU leaves the last good alarm as it was. A refused PFLAA behaves differently:
      // it clears the target records.
      EXPECT_EQ(parser.GetAU(), before);
   }
}

TEST(FlarmParser, TargetsIntoTheTrafficRecords)
{
   common::FakeMonotonicClock clock(2000000);
   flarm::Parser parser;
   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAA,2,-1234,1234,220,2,DD8F12,180,,30,-1.4,1")), nmea::message::PFLAA);
   const traffic::ItemKey& key = parser.GetTraffic();
   EXPECT_EQ(key.address, 0xDD8F12u);
   // The target is stamped with the clock's time at parsing, since the sentence carries none. The
   // time also tells a filled record from a cleared one, which reads 0.
   EXPECT_EQ(key.time, 2000000u);
   EXPECT_EQ(key.dynamic.GetAlarmLevel(), 2);
   // The offsets are rounded to the steps of the packed record, so these checks allow about one
   // step of error instead of asking for the exact metres.
   EXPECT_NEAR(key.dynamic.GetNorth(), -1234.0f, 25.0f);
   EXPECT_NEAR(key.dynamic.GetEast(), 1234.0f, 25.0f);
   EXPECT_NEAR(key.dynamic.GetDZ(), 220.0f, 13.0f);
   // The track is one byte for the full circle: 180 * 256 / 360 = 128.
   EXPECT_EQ(key.dynamic.bytes[1], 128); // 180 degrees
   EXPECT_NEAR(key.dynamic.GetHS(), 30.0f, 0.5f);
   EXPECT_NEAR(key.dynamic.GetVS(), -1.4f, 0.11f);
   EXPECT_TRUE(key.dynamic.IsTrackKnown());
   EXPECT_TRUE(key.dynamic.HasFlag(traffic::ItemDynamic::GroundSpeedBit));
   EXPECT_FALSE(key.dynamic.HasFlag(traffic::ItemDynamic::NoPositionBit));
   EXPECT_EQ(key.stat.GetCallSign(), "DD8F12");
   // The category is not the number in the sentence: aircraft type 1 is translated to traffic
   // category 9.
   EXPECT_EQ(key.stat.GetCategory(), 9); // glider
   EXPECT_FALSE(key.stat.IsNonPositional());
   EXPECT_EQ(key.stat.GetShortId(), 0) << "the short-id table gives it";

   // Without an east offset: no position, and so no track.
   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAA,0,1500,,50,1,4B1234,90,,0,0.0,1F,0")), nmea::message::PFLAA);
   EXPECT_TRUE(parser.GetTraffic().stat.IsNonPositional());
   EXPECT_TRUE(parser.GetTraffic().dynamic.HasFlag(traffic::ItemDynamic::NoPositionBit));
   EXPECT_FALSE(parser.GetTraffic().dynamic.IsTrackKnown());
   EXPECT_FALSE(parser.GetTraffic().dynamic.HasFlag(traffic::ItemDynamic::GroundSpeedBit));
   // Just the low four bits of the type count: 0x1F & 0x0F = 15. Without that cut 0x1F would be
   // 31, which the vocabulary gives category 0.
   EXPECT_EQ(parser.GetTraffic().stat.GetCategory(), 19); // type 1F read as 15, an obstacle

   // The no-track flag of a thirteenth field.
   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAA,0,100,100,0,2,DD0001,45,,10,0,8,1")), nmea::message::PFLAA);
   EXPECT_FALSE(parser.GetTraffic().dynamic.IsTrackKnown());

   // Twelve and thirteen fields were accepted above; this sentence lacks the aircraft type and has
   // eleven.
   testsupport::CaptureOutput capture;
   EXPECT_EQ(ParseFlarm(parser, Signed("PFLAA,0,100,100,0,2,DD0001,45,,10,0")), nmea::message::None);
   EXPECT_NE(capture.Err().find("PFLAA invalid field count 11."), std::string::npos);
   // With the time at 0 and the dynamic part empty, a caller that overlooks the None can't take
   // the target of the sentence before for a new one.
   EXPECT_EQ(parser.GetTraffic().time, 0u) << "a refused target clears the records";
   EXPECT_TRUE(parser.GetTraffic().dynamic.IsEmpty());
}

TEST(FlarmParser, ErrorsAndAlertZones)
{
   flarm::Parser parser;
   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAE,A,3,33,Antenna")), nmea::message::PFLAE);
   EXPECT_EQ(parser.GetAE().level, 3);
   // The code is read as hexadecimal, so the characters 33 mean 0x33, the key under which the
   // error text is found.
   EXPECT_EQ(parser.GetAE().code, 0x33);
   EXPECT_EQ(parser.GetAE().text, "Antenna");
   EXPECT_STREQ(parser.GetAE().GetErrorCodeText(), "GPS antenna");
   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAE,A,0,0")), nmea::message::PFLAE);
   // The text field may be missing. It then becomes empty, and the "Antenna" of the sentence
   // before must not remain.
   EXPECT_EQ(parser.GetAE().text, "");

   ASSERT_EQ(ParseFlarm(parser, Signed("PFLAO,5,1,473500000,85000000,5000,-2000,7000,1700000000,ABC123,3,41")),
             nmea::message::PFLAO);
   const flarm::AO& ao = parser.GetAO();
   // The sentence goes beyond what the record takes, and the values come back cut: level 5 as 3,
   // radius 5000 as 2000, bottom -2000 as -1000, top 7000 as 6000.
   EXPECT_EQ(ao.GetAlarmLevel(), 3);
   EXPECT_TRUE(ao.IsInside());
   // Positions arrive as whole numbers of 1e-7 degree: 473500000 is 47.35 degrees and 85000000 is
   // 8.5.
   EXPECT_NEAR(ao.centre.latitude, 47.35 * nmeafeed::Deg, 1e-6);
   EXPECT_NEAR(ao.centre.longitude, 8.5 * nmeafeed::Deg, 1e-6);
   EXPECT_EQ(ao.radius, 2000);
   EXPECT_EQ(ao.bottom, -1000);
   EXPECT_EQ(ao.top, 6000);
   EXPECT_EQ(ao.activityLimit, 1700000000u);
   EXPECT_EQ(ao.GetZoneId(), 0xABC123u);
   EXPECT_EQ(ao.GetIdType(), flarm::IdType::Flarm);
   EXPECT_EQ(ao.zoneType, 0x41);

   // The GNSS sentences still go to the base parser.
   EXPECT_EQ(ParseFlarm(parser, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"),
             nmea::message::GGA);
   // A correct checksum is not enough: a sentence type the parser doesn't know gives None.
   EXPECT_EQ(ParseFlarm(parser, Signed("PFLAX,1")), nmea::message::None);
}

// What the receiver sends, as the display's sender would take it.
class FlarmSender : public testsender::StubSender
{
public:
   struct Frame
   {
      can::Id id;
      std::uint64_t value;
   };
   // The bytes are copied out of the span handed to Broadcast, so they can be decoded after that
   // call has returned.
   struct Cast
   {
      std::uint16_t dii;
      std::vector<std::uint8_t> bytes;
   };

   // Notes each frame and, when a TrafficReceiver is attached, passes it on as if it had come over
   // the bus. That closes the loop from a FLARM sentence to the traffic model without a CAN bus.
   bool SendU64(can::Id id, std::uint64_t value, can::CopySelf copySelf) override
   {
      EXPECT_EQ(copySelf, can::CopySelf::Yes);
      frames.push_back({id, value});
      if (traffic != nullptr) {
         can::TrafficRecord record;
         for (unsigned i = 0; i < 8; ++i) {
            // The value is unpacked with its lowest byte first: byte 0 is bits 0 to 7, byte 7 is
            // bits 56 to 63. Another order would give the traffic side scrambled records.
            record.bytes[i] = static_cast<std::uint8_t>(value >> (8u * i));
         }
         const can::Message m = record.ToMessage(id, 10);
         switch (id) {
         case can::Id::TrafficDeviceStatus: traffic->UpdateStatus(m); break;
         case can::Id::TrafficItemStatic: traffic->UpdateStatic(m); break;
         case can::Id::TrafficItemDynamic: traffic->UpdateDynamic(m); break;
         case can::Id::FlarmAlertPacked: traffic->UpdateAlert(m); break;
         // Frames with another id are kept in the list but go no further.
         default: break;
         }
      }
      // Each send succeeds, so these tests don't show what the receiver does when a frame can't be
      // sent.
      return true;
   }
   bool Broadcast(can::service::DataIdIndex<can::service::broadcast::DId> dii, std::span<const std::uint8_t> data,
                  can::CopySelf copySelf) override
   {
      EXPECT_EQ(copySelf, can::CopySelf::Yes);
      casts.push_back({dii.GetRaw(), {data.begin(), data.end()}});
      if (module != nullptr) {
         // Zones and errors differ here by the index: 0 is a zone, and whatever else arrives is
         // handed to the error list.
         if (dii.GetIndex() == 0) {
            module->GetZones().Update(data);
         } else {
            module->GetErrors().Update(data);
         }
      }
      return true;
   }
   // The ids in the order of sending, so that a test can compare which frames went out and in what
   // order without their values.
   std::vector<can::Id> Ids() const
   {
      std::vector<can::Id> ids;
      for (const Frame& f : frames) {
         ids.push_back(f.id);
      }
      return ids;
   }

   std::vector<Frame> frames;
   std::vector<Cast> casts;
   // Both pointers are optional and not owned. While they are null the sender just records; a test
   // that sets them has to keep the objects alive for as long as frames are sent.
   can::TrafficReceiver* traffic = nullptr;
   traffic::Module* module = nullptr;
};

class FlarmReceiverTest : public ::testing::Test
{
protected:
   // The receiver takes ownership of the bus, so a plain pointer is kept first to feed the queue
   // and to read the speeds set. It is valid while the receiver lives.
   FlarmReceiverTest()
   {
      auto owned = std::make_unique<QueueBus>();
      bus = owned.get();
      receiver = std::make_unique<flarm::ReceiverFlarm>(std::move(owned), store, &sender);
   }

   // Runs exactly one pass. A pass reads a limited amount, so after a long text part of it may
   // still wait in bus->input.
   void Feed(const std::string& text)
   {
      bus->Put(text);
      receiver->Process();
   }

   // Declared ahead of the receiver, so the receiver is built on fake time and its first window
   // starts at 4000000. The store and the sender also come first because the receiver uses them
   // and must be destroyed before them.
   common::FakeMonotonicClock clock{4000000};
   can::DirectNOD store;
   FlarmSender sender;
   QueueBus* bus = nullptr;
   std::unique_ptr<flarm::ReceiverFlarm> receiver;
};

TEST_F(FlarmReceiverTest, ASilentFlarmIsSearchedAtEveryRateInTurn)
{
   testsupport::CaptureOutput capture;
   // The first window lasts 7000 ms and the later ones 3500 ms. One millisecond short of the
   // first, the speed must still be untouched.
   clock.Advance(6999);
   receiver->Process();
   EXPECT_TRUE(bus->speeds.empty());
   std::vector<std::uint32_t> expected;
   for (int step = 0; step < 9; ++step) {
      // The first step adds the one millisecond missing from 7000; each later step is a full
      // window.
      clock.Advance(step == 0 ? 1 : 3500);
      receiver->Process();
      // The search starts from entry 0, so step 0 sets entry 1. Step 7 wraps round to entry 0, and
      // step 8 is back at entry 1.
      expected.push_back(flarm::BAUDRATES[static_cast<std::size_t>(step + 1) % 8]);
      EXPECT_FALSE(receiver->IsAlive());
   }
   EXPECT_EQ(bus->speeds, expected);
   EXPECT_EQ(expected.front(), 9600u);
   EXPECT_EQ(expected.back(), 9600u); // 230400, 4800, then 9600 again
   const std::string err = capture.Err();
   std::size_t at = 0;
   for (const std::uint32_t speed : expected) {
      at = err.find("Flarm to " + std::to_string(speed) + " bauds.", at);
      ASSERT_NE(at, std::string::npos) << speed << " in\n" << err;
      // Moves past the match just found. The first and last speeds are both 9600, and without this
      // step a repeated speed could be satisfied by the same log line twice.
      ++at;
   }
}

// Binary noise on the port: a pass reads a bounded share of it, the log gets
// a few lines with a count, and once the noise has made the search step on,
// what the port still holds is dropped: the next window judges only what
// arrives at the new speed, and valid sentences end the search at once.
TEST_F(FlarmReceiverTest, AfterABurstOfNoiseTheSearchStopsAtTheFirstWindowOfValidSentences)
{
   testsupport::CaptureOutput capture;
   // Two sentences in the first window make the receiver alive at its starting speed, so the noise
   // afterwards hits a working link and not a search already running.
   Feed(std::string(PflauSample) + "\r\n" + PflauSample + "\r\n");
   clock.Advance(7000);
   receiver->Process();
   ASSERT_TRUE(receiver->IsAlive());
   ASSERT_TRUE(bus->speeds.empty());

   std::string noise;
   // A fixed seed gives the same noise on each run. The top byte is taken because the low bits of
   // such a generator repeat after a short cycle.
   std::uint32_t x = 99;
   for (int i = 0; i < 50000; ++i) {
      x = x * 1103515245u + 12345u;
      noise += static_cast<char>(x >> 24);
   }
   Feed(noise);
   using vazu::gnss::ReceiverNMEA;
   const std::size_t perPass = ReceiverNMEA::ChunkSize * ReceiverNMEA::MaxChunksPerPass;
   // The remainder is exact: one pass takes ChunkSize * MaxChunksPerPass bytes and leaves the rest
   // queued.
   EXPECT_EQ(bus->input.size(), noise.size() - perPass); // the thread is not held
   clock.Advance(3500);
   receiver->Process();
   EXPECT_FALSE(receiver->IsAlive());
   EXPECT_EQ(bus->speeds, std::vector<std::uint32_t>{9600});
   EXPECT_TRUE(bus->input.empty()); // sent before the switch: dropped

   Feed(std::string(PflauSample) + "\r\n" + PflauSample + "\r\n");
   clock.Advance(3500);
   receiver->Process();
   EXPECT_TRUE(receiver->IsAlive());
   EXPECT_EQ(bus->speeds, std::vector<std::uint32_t>{9600});
   const std::string err = capture.Err();
   // Fifty thousand bytes of noise, and the speed change as well, may cost twelve log lines at
   // most.
   EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 12) << err;
}

TEST_F(FlarmReceiverTest, OneSentenceAWindowIsSilenceTwoKeepTheRate)
{
   testsupport::CaptureOutput capture;
   Feed(std::string(PflauSample) + "\r\n");
   clock.Advance(7000);
   receiver->Process();
   EXPECT_FALSE(receiver->IsAlive());
   // One valid sentence within the window is below the two required, so the search moves on as if
   // nothing had come.
   EXPECT_EQ(bus->speeds, std::vector<std::uint32_t>{9600});
   // The count starts again with each window: the sentence from before doesn't help, and both must
   // arrive in this one.
   Feed(std::string(PflauSample) + "\r\n" + PflauSample + "\r\n");
   clock.Advance(3500);
   receiver->Process();
   EXPECT_TRUE(receiver->IsAlive());
   EXPECT_EQ(bus->speeds, std::vector<std::uint32_t>{9600});
   // A refused sentence is not counted.
   Feed(std::string(PflauSample) + "\r\n" + Signed("PFLAU,0,1") + "\r\n");
   clock.Advance(3500);
   receiver->Process();
   EXPECT_FALSE(receiver->IsAlive());
}

TEST_F(FlarmReceiverTest, StatusAlarmsAndTargetsGoOutAsTrafficFrames)
{
   Feed(Signed("PFLAU,0,1,2,1,0,,0,,") + "\r\n");
   // With alarm level and alarm type both 0 there is nothing to warn of, and the status goes out
   // alone.
   EXPECT_EQ(sender.Ids(), std::vector<can::Id>{can::Id::TrafficDeviceStatus});
   sender.frames.clear();
   Feed(Signed("PFLAU,0,1,2,1,0,,2,,") + "\r\n"); // no alarm level, but an alarm type
   EXPECT_EQ(sender.Ids(), (std::vector<can::Id>{can::Id::TrafficDeviceStatus, can::Id::FlarmAlertPacked}));
   sender.frames.clear();
   Feed(std::string(PflauSample) + "\r\n");
   ASSERT_EQ(sender.frames.size(), 2u);
   // The alert follows the status and carries the parser's packed record unchanged, all 64 bits of
   // it.
   EXPECT_EQ(sender.frames[1].value, receiver->GetFlarmParser().GetAU().GetU64());
   sender.frames.clear();

   const std::string target = Signed("PFLAA,0,-1234,1234,220,2,DD8F12,180,,30,-1.4,1") + "\r\n";
   std::vector<std::vector<can::Id>> updates;
   // Nine updates of one target show the full cycle: updates 0 and 8 carry the static record
   // before the dynamic one, and 1 to 7 the dynamic one alone. A listener that missed the static
   // record gets it again within eight updates.
   for (int i = 0; i < 9; ++i) {
      Feed(target);
      updates.push_back(sender.Ids());
      sender.frames.clear();
   }
   const std::vector<can::Id> both{can::Id::TrafficItemStatic, can::Id::TrafficItemDynamic};
   const std::vector<can::Id> dynamicOnly{can::Id::TrafficItemDynamic};
   EXPECT_EQ(updates[0], both);
   for (int i = 1; i < 8; ++i) {
      EXPECT_EQ(updates[static_cast<std::size_t>(i)], dynamicOnly) << i;
   }
   EXPECT_EQ(updates[8], both);
}

TEST_F(FlarmReceiverTest, ErrorsAndZonesAreBroadcastAsDataIdNine)
{
   Feed(Signed("PFLAE,A,2,21,Supply low") + "\r\n" + Signed("PFLAO,2,0,460100000,140100000,1000,0,2000,0,ABC123,2,41")
        + "\r\n");
   // Both sentences were read in a single pass, and the broadcasts keep their order: first the
   // error, then the zone.
   ASSERT_EQ(sender.casts.size(), 2u);
   EXPECT_EQ(sender.casts[0].dii, 0x449);
   EXPECT_EQ(sender.casts[1].dii, 0x448);
   // The payload is decoded again instead of being compared byte by byte, which shows that what
   // was sent can be read back.
   const auto ae = flarm::fbs::MakeAE(sender.casts[0].bytes);
   ASSERT_TRUE(ae.has_value());
   EXPECT_EQ(ae->text, "Supply low");
   const auto ao = flarm::fbs::MakeAO(sender.casts[1].bytes);
   ASSERT_TRUE(ao.has_value());
   EXPECT_EQ(ao->GetZoneId(), 0xABC123u);
   EXPECT_EQ(ao->radius, 1000);
}

// GGA with 8 satellites at 48 N 11 E, and a dated RMC.
std::string FlarmFix()
{
   // The RMC brings the date and the ground speed, the GGA the height and the satellites; the bank
   // needs both. Signed computes the checksum of the RMC, while the GGA carries its own.
   return Signed("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W") + "\r\n"
        + "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
}

TEST_F(FlarmReceiverTest, TheFixGoesToGnssBankOneUnlessACanUnitPublishesThere)
{
   // The plausibility filter takes the fix from its seventeenth plausible GGA.
   for (int i = 0; i < 16; ++i) {
      Feed(FlarmFix());
      clock.Advance(200);
   }
   // An age of 25000 is what the store reports for a value that nobody has stored, as the check of
   // bank 0 further down shows too.
   EXPECT_EQ(store.Get(can::Id::GnssLatitude, 1).GetAge(), 25000u) << "an invalid coordinate stores nothing";
   Feed(FlarmFix());
   const std::uint32_t now = common::GetTime();
   EXPECT_EQ(store.Get(can::Id::GnssLatitude, 1).ms, now);
   // The sentence writes degrees and minutes together: 4807.038 is 48 degrees and 7.038 minutes,
   // or 48.1173 degrees.
   EXPECT_NEAR(store.Get(can::Id::GnssLatitude, 1).value.AsFloat(), (48 + 7.038 / 60) * nmeafeed::Deg, 1e-5);
   EXPECT_NEAR(store.Get(can::Id::GnssLongitude, 1).value.AsFloat(), (11 + 31.0 / 60) * nmeafeed::Deg, 1e-5);
   EXPECT_FLOAT_EQ(store.Get(can::Id::GnssAltitudeMSL, 1).value.AsFloat(), 545.4f);
   // The RMC gives knots and the store holds metres per second: 22.4 * 0.514444 is about 11.52.
   EXPECT_NEAR(store.Get(can::Id::GnssGroundSpeed, 1).value.AsFloat(), 22.4f * 0.514444f, 1e-3f);
   // Seconds since midnight for 12:35:19, which is 45319.
   EXPECT_FLOAT_EQ(store.Get(can::Id::UtcTime, 1).value.AsFloat(), 12 * 3600 + 35 * 60 + 19);
   EXPECT_EQ(store.Get(can::Id::UtcDate, 1).value.u32,
             static_cast<std::uint32_t>(common::JulianDay(2024, 3, 23).GetValue()));
   // The low half of the word holds the 8 satellites of the GGA, the upper half a 3.
   EXPECT_EQ(store.Get(can::Id::GnssStatus, 1).value.u32, 8u | (3u << 16));
   EXPECT_EQ(store.Get(can::Id::GnssLatitude, 0).GetAge(), 25000u) << "bank 0 is not the FLARM's";

   // A second CAN GNSS unit publishes bank 1: its values stay alone there.
   clock.Advance(100);
   // Written straight into the store with the current time, which is how a value published by
   // another unit looks to the receiver.
   store.Store(can::Id::GnssLatitude, 1, {can::Register::FromFloat(0.5f), common::GetTime()});
   testsupport::CaptureOutput capture;
   clock.Advance(100);
   Feed(FlarmFix());
   EXPECT_FLOAT_EQ(store.Get(can::Id::GnssLatitude, 1).value.AsFloat(), 0.5f);
   EXPECT_NE(capture.Err().find("publishes bank 1"), std::string::npos);
   // Once it has been silent for the freshness time the FLARM takes over.
   clock.Advance(2600);
   Feed(FlarmFix());
   EXPECT_EQ(store.Get(can::Id::GnssLatitude, 1).ms, common::GetTime());
}

// The FLARM rates on socat pairs: the peer plays the FLARM at the rate, the
// port is set to it, and the data-port sample comes through with its
// checksum, checked by both sides.
TEST(FlarmLine, TheSampleArrivesAtEachRateThePortTakes)
{
   ::unsetenv("TARVO_ROOT");
   for (const std::uint32_t rate : flarm::BAUDRATES) {
      // 28800 has no termios rate of its own: the port runs it at 19200.
      const int lineRate = rate == 28800 ? 19200 : static_cast<int>(rate);
      // A new directory and a new pair for each rate, so no bytes or settings are left over from
      // the rate before.
      const auto dir = scratch::MakeDir();
      linepeers::SocatPair pair(dir / "port", dir / "peer", lineRate);
      ASSERT_TRUE(pair.IsReady()) << rate;
      auto port = std::make_unique<serial::SerialLinux>((dir / "port").string());
      ASSERT_TRUE(port->Open());
      // Opening runs the port at its stored speed, so the rate has to be set after Open.
      ASSERT_TRUE(port->SetSpeed(rate)) << rate;
      can::DirectNOD store;
      FlarmSender sender;
      flarm::ReceiverFlarm receiver(std::move(port), store, &sender);
      linepeers::Peer peer(QString::fromStdString(linepeers::NmeaPeerPath()),
                           {"--device", QString::fromStdString((dir / "peer").string()), "--watch",
                            QString::fromStdString((dir / "port").string()), "--speed", QString::number(lineRate),
                            "--rate", "20", "--sentence", PflauSample});
      ASSERT_TRUE(peer.WaitForOutput("nmeapeer ready")) << rate;
      // Nothing reads the port in the background: each try has to run Process itself. This test
      // uses real time, as the peer is a separate process.
      ASSERT_TRUE(linepeers::WaitFor([&] {
         receiver.Process();
         return receiver.GetMessageCount() >= 2;
      })) << rate;
      EXPECT_EQ(receiver.GetFlarmParser().GetAU().GetId(), 0xABCDEFu) << rate;
      EXPECT_EQ(sender.frames.front().id, can::Id::TrafficDeviceStatus) << rate;
   }
}

TEST(FlarmLine, ThePeerRefusesAFixtureWithAWrongChecksum)
{
   const auto dir = scratch::MakeDir();
   QProcess peer;
   // The sample with 62 in place of its right checksum 61. The peer must stop with an error before
   // it plays such a fixture, or a mistyped one would look like a fault of the receiver.
   peer.start(QString::fromStdString(linepeers::NmeaPeerPath()),
              {"--link", QString::fromStdString((dir / "flarm").string()), "--sentence",
               "$PFLAU,0,1,2,1,2,-30,2,100,500,ABCDEF*62"});
   // The exit code and the error text are complete once the process has ended, so this has to come
   // first.
   ASSERT_TRUE(peer.waitForFinished(10000));
   EXPECT_EQ(peer.exitCode(), 1);
   EXPECT_NE(peer.readAllStandardError().indexOf("wrong checksum"), -1);
}

// A FLARM at 19200 behind a port opened at 4800: the receiver finds it, and
// its targets, alarm, zone and error reach the traffic picture with voice.
TEST(FlarmLine, AFlarmIsFoundAndItsTrafficReachesThePicture)
{
   ::unsetenv("TARVO_ROOT");
   const auto dir = scratch::MakeDir();
   linepeers::SocatPair pair(dir / "port", dir / "peer", 19200);
   ASSERT_TRUE(pair.IsReady());
   // The speed search on a clock of the test's own; the traffic afterwards
   // as the real time passes, a second per update as the display runs it.
   common::FakeMonotonicClock clock(1000);
   auto port = std::make_unique<serial::SerialLinux>((dir / "port").string());
   ASSERT_TRUE(port->Open());
   // The first entry of the rate table, where the search begins, so two steps lead to 19200: 4800,
   // 9600, 19200.
   ASSERT_TRUE(port->SetSpeed(4800));
   can::DirectNOD store;
   can::TrafficReceiver traffic;
   std::vector<std::string> played;
   // Sounds are noted by name instead of being played, so the test can look for them at the end.
   traffic::Module module([&](std::string_view s) { played.emplace_back(s); }, "Traffic/Alert.mp3", 6000,
                          "Traffic/New.mp3", 15000);
   module.Initialize(&traffic);
   FlarmSender sender;
   // From here on, what the receiver sends is fed into the traffic picture. Both targets are
   // declared before the sender and the receiver, so they outlive them.
   sender.traffic = &traffic;
   sender.module = &module;
   flarm::ReceiverFlarm receiver(std::move(port), store, &sender);
   linepeers::Peer peer(QString::fromStdString(linepeers::NmeaPeerPath()),
                        {"--device", QString::fromStdString((dir / "peer").string()), "--watch",
                         QString::fromStdString((dir / "port").string()), "--speed", "19200", "--flarm", "--targets",
                         "3", "--rate", "50"});
   ASSERT_TRUE(peer.WaitForOutput("nmeapeer ready"));

   // 4800, then 9600: nothing but noise.
   std::vector<std::uint32_t> speeds;
   std::uint32_t noise = 0;
   {
      testsupport::CaptureOutput capture;
      for (const std::uint32_t advance : {7000u, 3500u}) {
         // Gives the peer about 200 ms of real time to deliver bytes while the fake clock stands
         // still, so the window can't end in the middle of it.
         for (int i = 0; i < 20; ++i) {
            receiver.Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
         }
         // Read before the clock moves, because the next Process closes the window and changes the
         // speed.
         noise += receiver.GetMessageCount();
         clock.Advance(advance);
         receiver.Process();
         speeds.push_back(receiver.GetSpeed());
      }
   }
   EXPECT_EQ(noise, 0u);
   EXPECT_EQ(speeds, (std::vector<std::uint32_t>{9600, 19200}));

   option::Traffic options;
   options.newTraffic = option::Traffic::Voice;
   const map::Coordinate3D own(14.0f * static_cast<float>(nmeafeed::Deg), 46.0f * static_cast<float>(nmeafeed::Deg),
                               500.0f);
   const std::uint32_t found = clock.Now();
   const auto realFound = std::chrono::steady_clock::now();
   auto lastUpdate = realFound;
   ASSERT_TRUE(linepeers::WaitFor(
      [&] {
         const auto real = std::chrono::steady_clock::now();
         // From here the fake clock follows real time: the moment the speed was found plus the
         // milliseconds since. It continues from the search without a jump.
         clock.Set(found
                   + static_cast<std::uint32_t>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(real - realFound).count()));
         receiver.Process();
         // The port is read on each try, but the picture is updated once a second.
         if (std::chrono::steady_clock::now() - lastUpdate >= std::chrono::seconds(1)) {
            lastUpdate = std::chrono::steady_clock::now();
            module.Update(own, options, true);
         }
         // All three conditions must hold at the same moment: three visible targets, at least one
         // zone, and a window with enough sentences to count as alive.
         return module.GetModel().GetVisible().size() == 3 && !module.GetZones().GetVectorCopy().empty()
             && receiver.IsAlive();
      },
      std::chrono::seconds(40)))
      << module.GetModel().GetVisible().size() << " targets, " << module.GetZones().GetVectorCopy().size()
      << " zones, alive " << receiver.IsAlive() << ", speed " << receiver.GetSpeed();
   EXPECT_EQ(receiver.GetSpeed(), 19200u);
   EXPECT_EQ(module.GetZones().GetVectorCopy().front().ao.GetZoneId(), 0xABC123u);
   ASSERT_EQ(module.GetErrors().GetMessages().size(), 1u);
   // Built from the error level (2, "Warning"), the hexadecimal code with its text (21, "Power")
   // and the text the unit sent.
   EXPECT_EQ(module.GetErrors().GetMessages().front(), "Warning 021: Power\nSupply voltage low");
   EXPECT_EQ(module.GetAlert().GetLastAlert().au.GetId(), 0xDD8F12u);
   EXPECT_NE(std::find(played.begin(), played.end(), "Traffic/Alert.mp3"), played.end());
   const auto status = module.GetModel().GetStatus();
   // Just these two bits are compared, since bit 0x02 depends on how close together the last two
   // PFLAU came.
   EXPECT_EQ(status.first.bytes[0] & 0x0C, 0x0C); // GPS and transmitting
}

} // namespace

namespace {

// The vocabulary of the FLARM whole: aircraft types with their traffic
// categories, the small enums and the error codes the unit reports.
TEST(FlarmVocabulary, TablesWhole)
{
   namespace flarm = vazu::flarm;
   struct Type
   {
      const char* text;
      int category;
   };
   // The index is the aircraft type, so the order of the entries matters. Types 0, 10 and 14 have
   // an error name and category 0.
   const Type types[] = {
      {"Error 0", 0},    {"Glider", 9},     {"Tow plane", 1},    {"Rotorcraft", 7},
      {"Parachute", 11}, {"Drop plane", 1}, {"Hang glider", 12}, {"Paraglider", 12},
      {"Airplane", 1},   {"Jet", 3},        {"Error 10", 0},     {"Balloon", 10},
      {"Blimp", 10},     {"UAV", 14},       {"Error 14", 0},     {"Obstacle", 19},
   };
   // Runs through each value a byte can hold, so those from 16 up are shown to give "Unknown" and
   // category 0.
   for (int v = 0; v < 256; ++v) {
      const auto type = static_cast<flarm::AircraftType>(v);
      EXPECT_STREQ(flarm::GetString(type), v < 16 ? types[v].text : "Unknown") << v;
      EXPECT_EQ(flarm::ConvertFrom(type), v < 16 ? types[v].category : 0) << v;
   }
   // The last entry of a list stands for its own index and for everything above. With the five
   // regions, 3 gives "All" and 4 to 255 give "Unknown".
   const auto text = [](const std::vector<const char*>& list, int v) {
      return v < static_cast<int>(list.size()) - 1 ? list[static_cast<std::size_t>(v)] : list.back();
   };
   const std::vector<const char*> idTypes = {"Random", "ICAO ID", "Flarm ID", "Random"};
   const std::vector<const char*> regions = {"Unknown", "Europe", "USA", "All", "Unknown"};
   const std::vector<const char*> modes = {"No Transponder", "Mode-C", "Mode-S", "Error"};
   const std::vector<const char*> levels = {"No Error", "Info", "Warning", "Error", "Unknown"};
   for (int v = 0; v < 256; ++v) {
      EXPECT_STREQ(flarm::GetString(static_cast<flarm::IdType>(v)), text(idTypes, v)) << v;
      EXPECT_STREQ(flarm::GetString(static_cast<flarm::Region>(v)), text(regions, v)) << v;
      EXPECT_STREQ(flarm::GetString(static_cast<flarm::TransponderMode>(v)), text(modes, v)) << v;
      EXPECT_STREQ(flarm::GetString(static_cast<flarm::ErrorLevel>(v)), text(levels, v)) << v;
   }

   const std::map<int, std::string> errors = {
      {0x11, "Firmware expired"},
      {0x12, "Firmware update"},
      {0x21, "Power"},
      {0x22, "UI"},
      {0x23, "Audio"},
      {0x24, "ADC"},
      {0x25, "SD card"},
      {0x26, "USB"},
      {0x27, "LED"},
      {0x28, "EEPROM"},
      {0x29, "General hardware"},
      {0x2A, "Transponder Mode C/S/ADS-B"},
      {0x2B, "EEPROM"},
      {0x2C, "GPIO"},
      {0x31, "GPS communication"},
      {0x32, "GPS configuration"},
      {0x33, "GPS antenna"},
      {0x41, "RF communication"},
      {0x42, "ID collision"},
      {0x43, "Wrong ICAO 24-bit or radio ID"},
      {0x51, "Communication"},
      {0x61, "Flash memory"},
      {0x71, "Pressure sensor"},
      {0x81, "Obstacle database"},
      {0x82, "Obstacle DB expired"},
      {0x91, "Flight recorder"},
      {0x93, "ENL recording"},
      {0x94, "Range analyzer"},
      {0xA1, "Configuration"},
      {0xB1, "Invalid obstacle license"},
      {0xB2, "Invalid IGC license"},
      {0xB3, "Invalid AUD license"},
      {0xB4, "Invalid ENL license"},
      {0xB5, "Invalid RFB license"},
      {0xB6, "Invalid TIS license"},
      {0xF1, "Other"},
      {0x100, "Generic"},
      {0x101, "Flash file system"},
      {0x110, "External display update"},
      {0x120, "Outside designated region"},
   };
   // A map silently drops a repeated key, so the count catches a code entered twice.
   ASSERT_EQ(errors.size(), 40u);
   // Goes past the highest code listed, 0x120, and through the gaps: 0x92, for example, must give
   // "Unknown Error".
   for (int code = 0; code < 0x200; ++code) {
      const auto it = errors.find(code);
      EXPECT_EQ(flarm::GetErrorCodeText(static_cast<std::uint16_t>(code)),
                it != errors.end() ? it->second : std::string("Unknown Error"))
         << code;
   }

   struct Output
   {
      int value;
      const char* text;
   };
   // Above 9 the last digit selects the output and the tens are a protocol number, shown for
   // outputs 1 and 3: 71 gives "P(7)" and 13 gives "P(1)", while 72 and 14 show none. 255 ends in
   // 5 and is unknown.
   for (const Output& o :
        {Output{0, "No output"}, Output{1, "GPS + Flarm"}, Output{2, "GPS only"}, Output{3, "Flarm only"},
         Output{4, "Garmin TIS"}, Output{5, "Unknown"}, Output{9, "Unknown"}, Output{71, "GPS + Flarm P(7)"},
         Output{13, "Flarm only P(1)"}, Output{72, "GPS only"}, Output{14, "Garmin TIS"}, Output{255, "Unknown"}})
      EXPECT_STREQ(flarm::GetStringNMEAOUT(static_cast<std::uint8_t>(o.value)), o.text) << o.value;
}

} // namespace
