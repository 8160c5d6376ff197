// The constellation broadcast: our payload against flatc and the schema, the
// Verifier on what arrives, and copies for other threads.

#include "devices/model/Constellations.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/time/MonotonicClock.h"

#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <thread>
#include <vector>
#include <fstream>

namespace {

// Three satellites with the middle one not marked as used, so that the list of used ids must skip
// a slot. The remaining slots stay empty, which the thread test relies on. The DOPs are in tenths:
// 25 stands for 2.5.
nmea::ConstellationData Sample()
{
   nmea::ConstellationData d;
   d.pdop = 25;
   d.hdop = 13;
   d.vdop = 21;
   d.satellites[0] = nmea::SatellitePosition::Make(4, 40, 83, 46);
   d.satellites[0].SetUsed();
   d.satellites[1] = nmea::SatellitePosition::Make(7, 17, 308, 41);
   d.satellites[2] = nmea::SatellitePosition::Make(301, 5, 359, 20);
   d.satellites[2].SetUsed();
   return d;
}

TEST(ConstellationsTest, ThePayloadReadsBackAndFlatcDecodesIt)
{
   // The payload is a view into this buffer, which must therefore outlive it and stay unchanged
   // until flatc's input file is written.
   std::array<std::uint8_t, 256> buffer{};
   const auto payload = nmea::fbs::MakeBLOB(buffer, Sample());
   ASSERT_FALSE(payload.empty());
   const auto back = nmea::fbs::MakeConstellation(payload);
   ASSERT_TRUE(back.has_value());
   EXPECT_EQ(back->satellites, Sample().satellites);
   EXPECT_EQ(back->count, 3);
   // Only satellites 0 and 2 are marked as used, so their ids close up at the front of the list
   // and a 0 follows.
   EXPECT_EQ(back->used[0], 4);
   EXPECT_EQ(back->used[1], 1); // 301 kept as 1
   EXPECT_EQ(back->used[2], 0);
   EXPECT_EQ(back->complete, 0);

   const auto base = nmea::fbs::MakeBaseData(Sample());
   EXPECT_EQ(base[0], 25);
   EXPECT_EQ(base[3], 0);
   // The first satellite's word starts at byte 4, lowest byte first. The top byte is cast before
   // its shift so that it can't run into the sign bit of an int.
   EXPECT_EQ(base[4] | base[5] << 8 | base[6] << 16 | static_cast<std::uint32_t>(base[7]) << 24,
             Sample().satellites[0].bits);

   // The checks above need no tool and have already run; only the comparison with flatc is
   // skipped.
   if (!peer::Available("flatc")) {
      GTEST_SKIP() << "flatc is missing";
   }
   QTemporaryDir dir;
   const std::string bin = dir.filePath("c.bin").toStdString();
   // The stream is a temporary, closed at the end of this statement, so the file is complete
   // before flatc opens it.
   std::ofstream(bin, std::ios::binary)
      .write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
   // The raw-binary option lets flatc read a buffer that has no file identifier, and the double
   // dash separates the schema from the data file. The result takes the name of the input, c.json.
   const auto out = peer::Run("flatc",
                              {"--json", "--strict-json", "--raw-binary", "-o", dir.path(),
                               TARVO_SOURCE_DIR "/devices/model/Constellation.fbs", "--", QString::fromStdString(bin)},
                              {});
   ASSERT_TRUE(out.has_value());
   QFile json(dir.filePath("c.json"));
   ASSERT_TRUE(json.open(QIODevice::ReadOnly));
   const QJsonObject baseJson = QJsonDocument::fromJson(json.readAll()).object()["base"].toObject();
   EXPECT_EQ(baseJson["pdop"].toInt(), 25);
   EXPECT_EQ(baseJson["vdop"].toInt(), 21);
   // Read as a double, which holds every 32-bit value exactly, where toInt would fail above the
   // int range.
   EXPECT_EQ(static_cast<std::uint32_t>(baseJson["satellites"].toArray()[1].toDouble()), Sample().satellites[1].bits);
}

TEST(ConstellationsTest, AnEmptyPayloadOrOneWithoutItsRecordStoresZerosAndABrokenOneIsDropped)
{
   // The store is not handed this clock, yet its stamps are compared with it below, so the fake
   // has to stand in before anything is stored.
   common::FakeMonotonicClock clock(7000000);
   nmea::Constellations store;
   std::array<std::uint8_t, 256> buffer{};
   ASSERT_TRUE(store.Store(nmea::IdGNSS::Galileo, nmea::fbs::MakeBLOB(buffer, Sample())));
   EXPECT_EQ(store.Get(nmea::IdGNSS::Galileo).constellation.count, 3);

   // A root table without field 0.
   flatbuffers::FlatBufferBuilder builder;
   // A table opened and closed with no field added is still a valid FlatBuffer, so the Verifier
   // passes it and the missing record is what gets tested.
   const auto start = builder.StartTable();
   builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
   // Moves time on so that the new stamp can be told from that of the first store.
   clock.Advance(100);
   ASSERT_TRUE(store.Store(nmea::IdGNSS::Galileo, std::span(builder.GetBufferPointer(), builder.GetSize())));
   const nmea::Constellations::Entry e = store.Get(nmea::IdGNSS::Galileo);
   EXPECT_EQ(e.constellation, nmea::ConstellationData{});
   EXPECT_EQ(e.ms, clock.Now());

   // An empty payload: no satellites either, freshly stamped.
   ASSERT_TRUE(store.Store(nmea::IdGNSS::Galileo, nmea::fbs::MakeBLOB(buffer, Sample())));
   clock.Advance(100);
   ASSERT_TRUE(store.Store(nmea::IdGNSS::Galileo, {}));
   EXPECT_EQ(store.Get(nmea::IdGNSS::Galileo).constellation, nmea::ConstellationData{});
   EXPECT_EQ(store.Get(nmea::IdGNSS::Galileo).ms, clock.Now());

   // Cut or of an unknown system: refused, the stored one stays.
   const auto payload = nmea::fbs::MakeBLOB(buffer, Sample());
   // Nothing was stored for GPS before, so the zeros and the stamp 0 below show that a refusal
   // neither writes nor stamps.
   EXPECT_FALSE(store.Store(nmea::IdGNSS::GPS, payload.first(payload.size() - 8)));
   EXPECT_FALSE(store.Store(static_cast<nmea::IdGNSS>(3), payload));
   EXPECT_EQ(store.Get(nmea::IdGNSS::GPS).constellation, nmea::ConstellationData{});
   EXPECT_EQ(store.Get(nmea::IdGNSS::GPS).ms, 0u);
}

// Ten times the value, rounded and held at 255: 1.25 gives 12.5 and so 13, 25.44 gives 254, and
// 99.9 would give 999.
TEST(ConstellationsTest, DopsArePackedInTenths)
{
   EXPECT_EQ(nmea::ConstellationData::PackDOP(1.25f), 13);
   EXPECT_EQ(nmea::ConstellationData::PackDOP(25.44f), 254);
   EXPECT_EQ(nmea::ConstellationData::PackDOP(25.45f), 255);
   EXPECT_EQ(nmea::ConstellationData::PackDOP(99.9f), 255);
   EXPECT_EQ(nmea::ConstellationData::PackDOP(0.0f), 0);
}

// Two records that differ at both ends are stored in turn while another thread reads. A mixed copy
// would pair the DOP of one with the last satellite of the other.
TEST(ConstellationsTest, TheDeviceThreadReadsWholeCopiesWhileBroadcastsArrive)
{
   nmea::Constellations store;
   std::array<std::uint8_t, 256> buffer{};
   nmea::ConstellationData a = Sample();
   nmea::ConstellationData b;
   b.hdop = 99;
   for (auto& s : b.satellites) {
      s = nmea::SatellitePosition::Make(9, 9, 9, 9);
   }
   // Copied out of the buffer at once, because packing the second record overwrites the first.
   const std::vector<std::uint8_t> pa = [&] {
      const auto p = nmea::fbs::MakeBLOB(buffer, a);
      return std::vector<std::uint8_t>(p.begin(), p.end());
   }();
   const std::vector<std::uint8_t> pb = [&] {
      const auto p = nmea::fbs::MakeBLOB(buffer, b);
      return std::vector<std::uint8_t>(p.begin(), p.end());
   }();
   std::atomic<bool> stop{false};
   std::thread reader([&] {
      while (!stop) {
         // Before the first store this is the empty record with hdop 0, which passes both checks.
         const nmea::ConstellationData c = store.Get(nmea::IdGNSS::GPS).constellation;
         // Never half of one and half of the other.
         ASSERT_TRUE(c.hdop != 99 || c.satellites[15].GetId() == 9);
         // 13 is the hdop of the sample, which leaves slot 15 empty.
         ASSERT_TRUE(c.hdop != 13 || c.satellites[15].GetId() == 0);
      }
   });
   for (int i = 0; i < 2000; ++i) {
      store.Store(nmea::IdGNSS::GPS, i % 2 == 0 ? pa : pb);
   }
   // Must come before the join, or the reader would loop forever. A failed ASSERT in the reader
   // only leaves its lambda, so the join still returns.
   stop = true;
   reader.join();
}

} // namespace
