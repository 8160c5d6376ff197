// The packed words, the core and route-list BLOBs as flatc reads them with
// the schema, the core's CRC against zlib, and damaged or foreign bytes.

#include "foundation/compress/Blob.h"
#include "foundation/tests/support/ScratchDir.h"
#include "navigation/core/NavigationData.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>

namespace {

namespace nav = vazu::navigation;
namespace fbs = vazu::navigation::fbs;
using Bytes = std::vector<std::uint8_t>;

constexpr float Deg = map::Pi / 180.0f;

nav::Core SampleCore()
{
   nav::Core core;
   core.SetRoute(nav::Route("Trip", {nav::Waypoint("LJLJ", {14.5f * Deg, 46.2f * Deg, 388}),
                                     nav::Waypoint("LJMB", {15.7f * Deg, 46.5f * Deg, 267}),
                                     nav::Waypoint("LOWG", {15.4f * Deg, 47.0f * Deg, 340})}));
   core.leg = 1;
   core.SetBugAzimuth(90 * Deg);
   core.SetLMode(nav::LMode::Navigation);
   core.bugAltitude = 1500;
   core.bugIAS = 50;
   core.bugVerticalSpeed = 3.0f;
   return core;
}

// The flatbuffer inside a BLOB as flatc prints it with our schema, blanks
// removed; empty when flatc is missing or refuses it.
std::string Flatc(const Bytes& blob, const char* rootType)
{
   if (QStandardPaths::findExecutable("flatc").isEmpty()) {
      return {};
   }
   const std::filesystem::path dir = scratch::MakeDir();
   const common::UnpackedBLOB opened = common::UnpackBLOB(blob);
   const auto payload = opened.Payload();
   scratch::WriteAll(dir / "blob.bin", Bytes(payload.begin(), payload.end()));
   QProcess flatc;
   flatc.setWorkingDirectory(QString::fromStdString(dir.string()));
   flatc.start("flatc", {"--json", "--strict-json", "--raw-binary", "--root-type", rootType,
                         QString(TARVO_SOURCE_DIR) + "/navigation/core/NavigationData.fbs", "--", "blob.bin"});
   if (!flatc.waitForFinished(60000) || flatc.exitCode() != 0) {
      return {};
   }
   const Bytes json = scratch::ReadAll(dir / "blob.json");
   std::string compact;
   for (const std::uint8_t c : json) {
      if (c != ' ' && c != '\n') {
         compact += static_cast<char>(c);
      }
   }
   return compact;
}

TEST(PackedWords, CoordinateCodes)
{
   EXPECT_EQ(fbs::PackCoordinate({-map::Pi, -map::HalfPi, -512}), 0u);
   const std::uint64_t empty = fbs::PackCoordinate({0, 0, -512});
   EXPECT_EQ(empty, 0x0000400000800000u);
   EXPECT_EQ(empty & 0xFFFFFF, 8388608u);
   EXPECT_EQ((empty >> 24) & 0x7FFFFF, 4194304u);
   EXPECT_EQ(empty >> 47, 0u);
   EXPECT_EQ(fbs::PackCoordinate({0, 0, 15872}) >> 47, 131071u);

   // Beyond a field's range the code stays at its end instead of wrapping
   // (20,000 m would otherwise come back as about 3,616 m).
   EXPECT_EQ(fbs::PackCoordinate({0, 0, 20000}) >> 47, 131071u);
   EXPECT_NEAR(fbs::UnpackCoordinate(fbs::PackCoordinate({0, 0, 20000})).altitude, 15872, 0.2f);
   EXPECT_EQ(fbs::PackCoordinate({0, 0, -600}) >> 47, 0u);
   EXPECT_EQ((fbs::PackCoordinate({0, map::HalfPi, 0}) >> 24) & 0x7FFFFF, 0x7FFFFFu);

   for (const map::Coordinate3D c :
        {map::Coordinate3D(14.5f * Deg, 46.2f * Deg, 388.4f), map::Coordinate3D(-3.0f, -1.2f, 11000)}) {
      const map::Coordinate3D back = fbs::UnpackCoordinate(fbs::PackCoordinate(c));
      EXPECT_LT(map::GetDistanceSphere(c, back), 2.5f);
      EXPECT_NEAR(back.altitude, c.altitude, 0.07f);
   }
}

TEST(PackedWords, BugsVerticalSpeedAndLeg)
{
   const auto azimuthCode = [](float azimuth) { return fbs::PackAzmAltIASBugs(azimuth, -512, 0) & 0x1FF; };
   EXPECT_EQ(azimuthCode(359.6f * Deg), 360u);
   EXPECT_FLOAT_EQ(std::get<0>(fbs::UnpackAzmAltIASBugs(360)), 2 * map::Pi);
   EXPECT_EQ(azimuthCode(-0.1f), 0u);
   EXPECT_EQ(azimuthCode(10.0f), 511u); // saturated, not wrapped

   const auto altitudeCode = [](float altitude) { return (fbs::PackAzmAltIASBugs(0, altitude, 0) >> 9) & 0x1FFF; };
   EXPECT_EQ(altitudeCode(-512), 0u);
   EXPECT_EQ(altitudeCode(11776), 8191u);
   EXPECT_EQ(altitudeCode(15000), 8191u);
   EXPECT_EQ(altitudeCode(-2000), 0u);
   const auto iasCode = [](float ias) { return fbs::PackAzmAltIASBugs(0, -512, ias) >> 22; };
   EXPECT_EQ(iasCode(142.2f), 1023u);
   EXPECT_EQ(iasCode(200), 1023u);
   const auto [azimuth, altitude, ias] = fbs::UnpackAzmAltIASBugs(fbs::PackAzmAltIASBugs(90 * Deg, 1500, 50));
   EXPECT_FLOAT_EQ(azimuth, 90 * 3.1415927f / 180);
   EXPECT_NEAR(altitude, 1500, 0.76f);
   EXPECT_NEAR(ias, 50, 0.07f);

   EXPECT_EQ(fbs::PackVSBug(2.54f), 25);
   EXPECT_FLOAT_EQ(fbs::UnpackVSBug(25), 2.5f);
   EXPECT_EQ(fbs::PackVSBug(30), 255);
   EXPECT_EQ(fbs::PackVSBug(-1), 0);

   EXPECT_EQ(fbs::PackCurrentLegDirectTo(5, true), 0x8005);
   EXPECT_EQ(fbs::UnpackCurrentLegDirectTo(0x8005), std::make_pair(std::uint16_t(5), true));
}

TEST(CoreBlob, FlatcReadsTheFieldsAndTheCoreComesBack)
{
   const nav::Core core = SampleCore();
   const Bytes blob = fbs::MakeBLOB(core).value();
   EXPECT_EQ(blob.back(), 0x11);

   const std::string json = Flatc(blob, "CoreFB");
   if (json.empty()) {
      ADD_FAILURE() << "flatc did not read the core";
   } else {
      EXPECT_NE(json.find("\"modes\":1"), std::string::npos) << json;
      EXPECT_NE(json.find("\"bugs\":" + std::to_string(fbs::PackAzmAltIASBugs(90 * Deg, 1500, 50))), std::string::npos)
         << json;
      EXPECT_NE(json.find("\"vertical_speed\":30"), std::string::npos) << json;
      EXPECT_NE(json.find("\"leg\":1"), std::string::npos) << json;
      EXPECT_NE(json.find("\"name\":\"Trip\""), std::string::npos) << json;
      const std::string first = "{\"name\":\"LJLJ\",\"coordinate\":"
                              + std::to_string(fbs::PackCoordinate(core.route.waypoints[0].coordinate)) + "}";
      EXPECT_NE(json.find(first), std::string::npos) << json;
   }

   std::vector<std::uint8_t> buffer;
   const std::optional<nav::Core> back = fbs::MakeCore(blob, buffer);
   ASSERT_TRUE(back.has_value());
   EXPECT_EQ(back->GetCRC32(), core.GetCRC32());
   EXPECT_EQ(back->leg, 1);
   EXPECT_EQ(back->lMode, nav::LMode::Navigation);
   EXPECT_EQ(back->route.name, "Trip");
   EXPECT_EQ(fbs::MakeBLOB(*back).value(), blob);

   // No bytes, or a BLOB of no bytes: the default core (500 ft/min).
   const nav::Core fresh = fbs::MakeCore({}, buffer).value();
   EXPECT_EQ(fresh, nav::Core());
   EXPECT_FLOAT_EQ(fresh.bugVerticalSpeed, 2.54f);
   EXPECT_EQ(
      fbs::MakeCore(common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros, {}), buffer)
         .value(),
      nav::Core());
}

// The CRC is zlib's over the packed bugs, each waypoint's packed
// coordinate and name, the route name, the leg and the modes.
TEST(CoreBlob, CrcIsZlibsOverThePackedFields)
{
   const nav::Core core = SampleCore();
   Bytes bytes;
   const auto le = [&bytes](std::uint64_t v, int n) {
      for (int i = 0; i < n; ++i) {
         bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
      }
   };
   le(fbs::PackAzmAltIASBugs(core.bugAzimuth, core.bugAltitude, core.bugIAS), 4);
   le(fbs::PackVSBug(core.bugVerticalSpeed), 1);
   for (const nav::Waypoint& w : core.route.waypoints) {
      le(fbs::PackCoordinate(w.coordinate), 8);
      bytes.insert(bytes.end(), w.name.begin(), w.name.end());
   }
   bytes.insert(bytes.end(), core.route.name.begin(), core.route.name.end());
   bytes.insert(bytes.end(), {1, 0, 0, 1, 0});
   EXPECT_EQ(core.GetCRC32(), ::crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));

   // Values closer than the packing resolution give the same CRC.
   nav::Core near = core;
   near.bugAltitude += 0.2f;
   EXPECT_EQ(near.GetCRC32(), core.GetCRC32());
   near.leg = 2;
   EXPECT_NE(near.GetCRC32(), core.GetCRC32());
}

TEST(CoreBlob, DecodingCutsNamesAndDropsRoutesNoDisplayCouldFly)
{
   nav::Core core;
   core.route = nav::Route("", {nav::Waypoint("", {0.1f, 0.2f, 100})});
   core.lMode = nav::LMode::Navigation;
   std::vector<std::uint8_t> buffer;
   const nav::Core nameless = fbs::MakeCore(fbs::MakeBLOB(core).value(), buffer).value();
   EXPECT_EQ(nameless.route.GetMode(), nav::Route::Mode::Empty);
   EXPECT_EQ(nameless.lMode, nav::LMode::Navigation);

   // Names are written whole and cut when read.
   flatbuffers::FlatBufferBuilder builder;
   builder.Finish(fbs::ProduceRouteFB(builder, [] {
      nav::Route r;
      r.name = std::string(20, 'R');
      r.waypoints = {nav::Waypoint("A", {0.1f, 0.2f, 100}), nav::Waypoint("B", {0.2f, 0.2f, 100})};
      r.waypoints[0].name = "ABCDEFGHIJKL";
      return r;
   }()));
   const auto* record = flatbuffers::GetRoot<fbs::RouteFB>(builder.GetBufferPointer());
   EXPECT_EQ(record->name()->size(), 20u);
   EXPECT_EQ(record->waypoints()->Get(0)->name()->str(), "ABCDEFGHIJKL");
   const nav::Route route = fbs::ExtractRoute(*record);
   EXPECT_EQ(route.name, std::string(15, 'R'));
   EXPECT_EQ(route.waypoints[0].name, "ABCDEFGHIJ");
}

// Bytes from another display are checked before anything is taken: the
// info byte, the zero-run length against the bytes sent, the Verifier.
TEST(CoreBlob, DamagedOrForeignBytesAreRefused)
{
   const Bytes good = fbs::MakeBLOB(SampleCore()).value();
   Bytes foreign = good;
   foreign.back() = 0x12;
   Bytes longRun = good;
   longRun[0] = 0xFF; // 65,280 bytes or more claimed by a few bytes
   Bytes cut = good;
   cut.erase(cut.begin() + 10, cut.end() - 1);
   // A root offset pointing out of the buffer, zero-run coded again.
   std::vector<std::uint8_t> buffer;
   const auto plain = fbs::MakeCore(good, buffer); // leaves the flatbuffer in buffer
   ASSERT_TRUE(plain.has_value());
   Bytes broken = buffer;
   broken[0] = 0xF0;
   broken[1] = 0xFF;
   const Bytes unverified = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros, broken);

   nav::CoreGuard guard;
   guard.SetDirectTo(nav::Waypoint("HOME", {0.1f, 0.2f, 300}));
   const Bytes before = guard.GetBytes();
   for (const Bytes& bad : {foreign, longRun, cut, unverified, Bytes{0x11}, Bytes(40, 0xFF)}) {
      testing::internal::CaptureStderr();
      EXPECT_FALSE(guard.SetBytes(bad));
      const std::string log = testing::internal::GetCapturedStderr();
      EXPECT_NE(log.find("refused"), std::string::npos) << log;
      EXPECT_EQ(guard.GetBytes(), before);
   }
   EXPECT_TRUE(guard.SetBytes(good));
   EXPECT_EQ(guard.GetBytes(), good);
}

// A state from the bus is taken only as it packs back to the same bytes:
// the displays compare the checksum of what they hold, and a state that
// changed on each pass would be sent back and forth for ever. The input is
// one the fuzzer found: well-formed, but not what the core packs.
TEST(CoreBlob, AStateThatDoesNotPackBackToItsBytesIsRefused)
{
   const Bytes found = {
      0x00, 0x88, 0x41, 0x55, 0x15, 0x67, 0x51, 0x15, 0x11, 0x11, 0x11, 0x0F, 0x1F, 0xFF, 0x11, 0x55,
      0x11, 0xFF, 0x11, 0x14, 0x0E, 0x10, 0x04, 0x08, 0x05, 0x0C, 0x06, 0x0E, 0x01, 0x19, 0x01, 0x7A,
      0x0A, 0x0C, 0x08, 0x0C, 0x08, 0x08, 0x08, 0x14, 0x04, 0x02, 0x34, 0x10, 0x04, 0x54, 0x72, 0x69,
      0x70, 0xE8, 0xFF, 0xFF, 0xFF, 0x0C, 0x1D, 0x39, 0x8C, 0x26, 0x4C, 0x50, 0x20, 0x0B, 0x01, 0x42,
      0x08, 0x10, 0x04, 0x08, 0x08, 0x0C, 0x09, 0x33, 0x84, 0x13, 0x26, 0x48, 0x90, 0x09, 0x01, 0x41,
      0x11,
   };
   std::vector<std::uint8_t> buffer;
   const std::optional<nav::Core> decoded = fbs::MakeCore(found, buffer);
   ASSERT_TRUE(decoded.has_value());
   EXPECT_NE(fbs::MakeBLOB(*decoded).value(), found);

   nav::CoreGuard guard;
   guard.SetDirectTo(nav::Waypoint("HOME", {0.1f, 0.2f, 300}));
   const Bytes before = guard.GetBytes();
   const std::uint32_t crc = guard.GetCRC();
   testing::internal::CaptureStderr();
   EXPECT_FALSE(guard.SetBytes(found));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("81 bytes do not pack back to themselves; refused."), std::string::npos) << log;
   EXPECT_EQ(guard.GetBytes(), before);
   EXPECT_EQ(guard.GetCRC(), crc);

   // What a display packs is taken, and sent on as the very same bytes.
   const Bytes own = fbs::MakeBLOB(SampleCore()).value();
   ASSERT_TRUE(guard.SetBytes(own));
   EXPECT_EQ(guard.GetBytes(), own);
   EXPECT_TRUE(guard.SetBytes(Bytes{})); // empty: the empty core, as before
}

TEST(RoutesBlob, ValidRoutesComeBackUnmodifiedAndATooLargeListIsNotPacked)
{
   nav::Routes routes;
   ASSERT_NE(
      routes.Append(nav::Route("Trip", {nav::Waypoint("A", {0.1f, 0.2f, 100}), nav::Waypoint("B", {0.2f, 0.2f, 100})})),
      nullptr);
   const Bytes blob = fbs::MakeBLOB(routes).value();
   EXPECT_EQ(blob.back(), 0x11);
   const std::string json = Flatc(blob, "RoutesFB");
   EXPECT_NE(json.find("{\"routes\":[{\"name\":\"Trip\",\"waypoints\":[{\"name\":\"A\""), std::string::npos) << json;

   // A stored direct-to among them is dropped.
   flatbuffers::FlatBufferBuilder builder;
   const auto trip = fbs::ProduceRouteFB(builder, routes.Get(0));
   const auto direct = fbs::ProduceRouteFB(builder, nav::Route("D", {nav::Waypoint("A", {0.1f, 0.2f, 100})}));
   builder.Finish(fbs::CreateRoutesFB(builder, builder.CreateVector(std::vector{trip, direct})));
   const Bytes mixed = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                                        {builder.GetBufferPointer(), builder.GetSize()});
   const std::optional<nav::Routes> back = fbs::MakeRoutes(mixed);
   ASSERT_TRUE(back.has_value());
   ASSERT_EQ(back->GetCount(), 1u);
   EXPECT_TRUE(back->Get(0).IsEqual2D(routes.Get(0)));
   EXPECT_FALSE(back->IsModified());
   EXPECT_TRUE(fbs::MakeRoutes({})->IsEmpty());

   testing::internal::CaptureStderr();
   Bytes foreign = blob;
   foreign.back() = 0x21;
   EXPECT_FALSE(fbs::MakeRoutes(foreign).has_value());
   EXPECT_FALSE(fbs::MakeRoutes(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x11}).has_value());

   // Some 2,000 waypoints pass the 65,535 bytes of the zero-run coder.
   nav::Routes many;
   for (int r = 0; r < 100; ++r) {
      std::vector<nav::Waypoint> points;
      for (int i = 0; i < 20; ++i) {
         points.emplace_back("W" + std::to_string(r) + "_" + std::to_string(i),
                             map::Coordinate3D(0.01f * static_cast<float>(i), 0.001f * static_cast<float>(r), 100));
      }
      ASSERT_NE(many.Append(nav::Route("R" + std::to_string(r), std::move(points))), nullptr);
   }
   EXPECT_FALSE(fbs::MakeBLOB(many).has_value());
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("zeros::Compress size limit exceeded."), std::string::npos) << log;
}

} // namespace
