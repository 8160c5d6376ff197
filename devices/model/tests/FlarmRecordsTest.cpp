// The FLARM records: the alarm record's codes, the vocabulary texts, and the
// zone and error broadcasts against flatc with the schema, the Verifier and
// broken envelopes.

#include "devices/model/flarm/Blob.h"
#include "devices/model/flarm/Records.h"
#include "devices/model/flarm/Vocabulary.h"
#include "foundation/compress/Blob.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

namespace flarm = vazu::flarm;

// The level is set before the bearing and the type before the distance, so each later setter has
// to preserve bits already written to the shared byte.
TEST(FlarmRecords, AlarmRecordCodes)
{
   flarm::AU au;
   au.SetId(0xABCDEF);
   au.SetAlarmLevel(2);
   au.SetRelBearing(-30);
   au.SetAlarmTypeFromInt(7);
   au.SetRelAltitude(100.0f);
   au.SetDistance(500.0f);
   EXPECT_EQ(au.GetId(), 0xABCDEFu);
   EXPECT_EQ(au.bytes[3], 0x22);
   EXPECT_EQ(au.bytes[4] & 0x3F, 55);
   EXPECT_EQ(au.GetAlarmLevel(), 2);
   EXPECT_EQ(au.GetRelBearing(), 330);
   EXPECT_EQ(au.bytes[5], 0x47);
   // The codes are coarser than a metre: 100 reads back as 105 and 500 as 495.
   EXPECT_FLOAT_EQ(au.GetRelAltitude(), 105.0f);
   EXPECT_FLOAT_EQ(au.GetDistance(), 495.0f);
   EXPECT_EQ(au.GetAlarmType(), flarm::AlarmType::TrafficAdvisory); // 7 saturates at 5
   EXPECT_FALSE(au.IsNonDirectional());

   // Bearing steps: 357 rounds to 0, -180 to 30.
   for (const auto& [degrees, step] : {std::pair{357, 0}, std::pair{-180, 30}, std::pair{0, 0}, std::pair{3, 1}}) {
      // 3 degrees is half a step and goes up: (3 + 3) / 6 is 1, while 0 gives 3 / 6, which is 0.
      au.SetRelBearing(static_cast<std::int16_t>(degrees));
      EXPECT_EQ(au.bytes[4] & 0x3F, step) << degrees;
      EXPECT_EQ(au.GetAlarmLevel(), 2) << "the level bits stay";
   }
   // Beyond the range of the code: all nine bits end up set, which reads back as -49295 instead of
   // wrapping to a small distance.
   au.SetDistance(-60000.0f);
   EXPECT_EQ(au.bytes[5], 0xFF);
   EXPECT_EQ(au.bytes[6] & 1, 1);
   EXPECT_FLOAT_EQ(au.GetDistance(), -49295.0f);
}

TEST(FlarmRecords, VocabularyTexts)
{
   EXPECT_STREQ(flarm::GetString(flarm::AircraftType::Glider), "Glider");
   // 16 is the first value past the table's 16 rows.
   EXPECT_STREQ(flarm::GetString(static_cast<flarm::AircraftType>(16)), "Unknown");
   EXPECT_EQ(flarm::ConvertFrom(flarm::AircraftType::Obstacle), 19);
   // 10 lies inside the table and has a row with category 0; 200 lies outside and gets the 0 of
   // the fallback.
   EXPECT_EQ(flarm::ConvertFrom(static_cast<flarm::AircraftType>(10)), 0);
   EXPECT_EQ(flarm::ConvertFrom(static_cast<flarm::AircraftType>(200)), 0);
   EXPECT_STREQ(flarm::GetString(static_cast<flarm::IdType>(7)), "Random");
   EXPECT_STREQ(flarm::GetString(flarm::Region::USA), "USA");
   EXPECT_STREQ(flarm::GetString(static_cast<flarm::TransponderMode>(3)), "Error");
   EXPECT_STREQ(flarm::GetString(flarm::ErrorLevel::Warning), "Warning");
   // Each result is compared before the next call, as they all come from the same static buffer.
   EXPECT_STREQ(flarm::GetStringNMEAOUT(33), "Flarm only P(3)");
   EXPECT_STREQ(flarm::GetStringNMEAOUT(71), "GPS + Flarm P(7)");
   EXPECT_STREQ(flarm::GetStringNMEAOUT(22), "GPS only");
   // The units digit 7 is past the five names.
   EXPECT_STREQ(flarm::GetStringNMEAOUT(7), "Unknown");
   EXPECT_STREQ(flarm::GetErrorCodeText(0x33), "GPS antenna");
   EXPECT_STREQ(flarm::GetErrorCodeText(0x120), "Outside designated region");
   EXPECT_STREQ(flarm::GetErrorCodeText(0x34), "Unknown Error");
}

// Radius and top at their upper limits and bottom at its lower one, so a field that is too narrow
// or loses its sign shows up. The id word becomes 0x1612ABCD: the zone id, level 2 at bit 24, id
// type 1 at bit 26 and inside at bit 28.
flarm::AO FlarmSampleZone()
{
   flarm::AO ao;
   ao.SetIdWord(0x12ABCD, 2, 1, true);
   ao.centre = map::Coordinate2D(0.2443461f, 0.8203047f); // 14 E, 47 N
   ao.radius = 2000;
   ao.bottom = -1000;
   ao.top = 6000;
   ao.zoneType = 0x41;
   ao.activityLimit = 1700000000;
   return ao;
}

TEST(FlarmRecords, ZoneBroadcastReadsBackAndFlatcDecodesIt)
{
   const flarm::AO ao = FlarmSampleZone();
   const std::vector<std::uint8_t> blob = flarm::fbs::MakeBLOB(ao);
   ASSERT_GT(blob.size(), 1u);
   // The envelope is a single byte behind the table, with the format in the high half and the
   // compression in the low half.
   EXPECT_EQ(blob.back(), 0x10); // format 1, stored as is
   const auto back = flarm::fbs::MakeAO(blob);
   ASSERT_TRUE(back.has_value());
   // Exact equality holds for the coordinates too, as they travel as floats without conversion.
   EXPECT_EQ(*back, ao);
   EXPECT_EQ(back->GetZoneId(), 0x12ABCDu);
   EXPECT_EQ(back->GetAlarmLevel(), 2);
   EXPECT_EQ(back->GetIdType(), flarm::IdType::ICAO);
   EXPECT_TRUE(back->IsInside());
   const common::DateTime limit = back->GetActivityLimitDateTime();
   // The day number of 1970-01-01 is written out here, so a wrong constant in the code would not
   // go unnoticed.
   EXPECT_EQ(limit.date.GetValue(), 1700000000 / 86400 + 2440588);
   EXPECT_EQ(limit.ms, (1700000000u % 86400u) * 1000u);

   if (!peer::Available("flatc")) {
      GTEST_SKIP() << "flatc is missing";
   }
   QTemporaryDir dir;
   const std::string bin = dir.filePath("z.bin").toStdString();
   // The last byte is left out: it belongs to the envelope and flatc expects the bare table.
   std::ofstream(bin, std::ios::binary)
      .write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size() - 1));
   // The root type has to be named because the same schema also describes the error report.
   ASSERT_TRUE(
      peer::Run("flatc",
                {"--json", "--strict-json", "--raw-binary", "--root-type", "vazu.flarm.fbs.AlertZone", "-o", dir.path(),
                 TARVO_SOURCE_DIR "/devices/model/flarm/Flarm.fbs", "--", QString::fromStdString(bin)},
                {})
         .has_value());
   QFile json(dir.filePath("z.json"));
   ASSERT_TRUE(json.open(QIODevice::ReadOnly));
   const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
   // Field 1 is the latitude, field 2 the longitude.
   EXPECT_NEAR(o["latitude"].toDouble(), 0.8203047, 1e-6);
   // Longitude comes first in the coordinate but second in the table; unequal values for the two
   // reveal a swap.
   EXPECT_NEAR(o["longitude"].toDouble(), 0.2443461, 1e-6);
   EXPECT_EQ(o["radius"].toInt(), 2000);
   EXPECT_EQ(o["bottom"].toInt(), -1000);
   EXPECT_EQ(o["top"].toInt(), 6000);
   EXPECT_EQ(o["zone_type"].toInt(), 0x41);
   EXPECT_EQ(static_cast<std::uint32_t>(o["id"].toDouble()), ao.idWord);
   EXPECT_EQ(static_cast<std::uint32_t>(o["activity"].toDouble()), 1700000000u);
}

TEST(FlarmRecords, ErrorBroadcastReadsBackAndFlatcBuildsOne)
{
   flarm::AE ae;
   ae.Set(3, 0x33, "antenna cable");
   // The temporary blob lives until the end of this statement, and the text is then read from the
   // record's own string.
   const auto back = flarm::fbs::MakeAE(flarm::fbs::MakeBLOB(ae));
   ASSERT_TRUE(back.has_value());
   EXPECT_EQ(*back, ae);

   if (!peer::Available("flatc")) {
      GTEST_SKIP() << "flatc is missing";
   }
   // A buffer flatc builds from JSON reads as the same error.
   QTemporaryDir dir;
   const std::string json = dir.filePath("e.json").toStdString();
   // JSON has no hexadecimal numbers, so 0x121 is written as 289.
   std::ofstream(json) << R"({"level": 2, "code": 289, "text": "region"})";
   ASSERT_TRUE(peer::Run("flatc",
                         {"--binary", "--root-type", "vazu.flarm.fbs.ErrorReport", "-o", dir.path(),
                          TARVO_SOURCE_DIR "/devices/model/flarm/Flarm.fbs", QString::fromStdString(json)},
                         {})
                  .has_value());
   QFile bin(dir.filePath("e.bin"));
   ASSERT_TRUE(bin.open(QIODevice::ReadOnly));
   const QByteArray bytes = bin.readAll();
   // flatc writes only the table, so the envelope byte is added here before our reader can accept
   // it.
   const auto packed = common::PackBLOB(
      common::BLOBFormat::FlatBuffers, common::BLOBCompression::None,
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())});
   const auto fromFlatc = flarm::fbs::MakeAE(packed);
   ASSERT_TRUE(fromFlatc.has_value());
   EXPECT_EQ(fromFlatc->level, 2);
   // This code is not in the table of error texts: the reader passes on numbers it has no text
   // for.
   EXPECT_EQ(fromFlatc->code, 0x121);
   EXPECT_EQ(fromFlatc->text, "region");
}

// Each input fails at a different point: no bytes at all, an envelope byte without a table, a
// wrong envelope byte, or a correct one behind a table that is broken.
TEST(FlarmRecords, BroadcastsThatAreNoBlobAreDroppedWithAMessage)
{
   std::vector<std::uint8_t> good = flarm::fbs::MakeBLOB(FlarmSampleZone());
   std::vector<std::uint8_t> unknownCompression = good;
   // Still format 1, but with 7 in the compression half.
   unknownCompression.back() = 0x17;
   std::vector<std::uint8_t> otherFormat = good;
   otherFormat.back() = 0x20;
   // Takes away the four bytes of the root offset and keeps the envelope byte, so the refusal has
   // to come from checking the table.
   std::vector<std::uint8_t> cut(good.begin() + 4, good.end());
   std::vector<std::uint8_t> garbage(40, 0xFF);
   // With a correct envelope byte the 39 bytes of 0xFF before it reach the Verifier.
   garbage.back() = 0x10;
   for (const auto& bytes :
        {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0x10}, unknownCompression, otherFormat, cut, garbage}) {
      // A new capture for each input, so a message from an earlier one can't satisfy the check.
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(flarm::fbs::MakeAO(bytes).has_value()) << bytes.size();
      EXPECT_FALSE(flarm::fbs::MakeAE(bytes).has_value()) << bytes.size();
      const std::string err = capture.Err();
      // Either wording will do, as the message depends on which check refuses the input.
      EXPECT_TRUE(err.find("refused") != std::string::npos || err.find("malformed") != std::string::npos)
         << bytes.size() << ": " << err;
   }
}

} // namespace
