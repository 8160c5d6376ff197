// The stored forms of the trim, flap, propeller, direction, traffic, serial
// port, CO, user-command and display blocks: what each writes (read back by
// flatc with the block's schema), schema defaults against constructor
// defaults, partial stored lists, and the service password kept out of logs.

#include "foundation/compress/Blob.h"
#include "options/Options.h"
#include "options/tests/support/StoredForm.h"

#include "OptionCO_generated.h"
#include "OptionSerialPort_generated.h"
#include "OptionTarvoMisc_generated.h"
#include "OptionTraffic_generated.h"
#include "OptionUserCommand_generated.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testsupport::Shell;

// The stored form as flatc decodes it with the block's schema, blanks removed.
std::string Flatc(const Bytes& stored, const std::string& schema)
{
   // Each call starts from an empty directory, so a block.json left by an earlier call with the
   // same schema cannot be taken for this one's result.
   const fs::path dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "option-blocks" / schema;
   fs::remove_all(dir);
   fs::create_directories(dir);
   const common::UnpackedBLOB opened = common::UnpackBLOB(stored);
   const auto payload = opened.Payload();
   // The unnamed stream is destroyed at the end of this statement, which flushes and closes
   // block.bin before the shell command reads it.
   std::ofstream(dir / "block.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
   // The option --raw-binary makes flatc accept a table without a file identifier. The steps are
   // joined with &&, so block.json is printed only if the conversion succeeded.
   const std::string out = Shell("cd '" + dir.string() + "' && flatc --json --strict-json --raw-binary "
                                 + TARVO_SOURCE_DIR + "/options/" + schema + ".fbs -- block.bin && cat block.json");
   std::string compact;
   for (char c : out) {
      // Blanks inside strings are dropped too, so the expected texts must be written without them.
      if (c != ' ' && c != '\n') {
         compact += c;
      }
   }
   return compact;
}

// Puts a hand-built table into the stored form, which lets a test choose exactly which fields and
// how many list entries Unpack will find.
Bytes Wrap(const flatbuffers::FlatBufferBuilder& fbb)
{
   return option::PackStoredForm(fbb, common::BLOBCompression::None);
}

// Packs the block and reads it into a fresh one, which must count as unchanged even if the packed
// block was dirty. Serializer cannot be deduced from the argument, so callers name both types. The
// checks are not fatal: after a failed Unpack the copy is still returned and compared by the
// caller.
template <class Block, class Serializer>
Block ReadBack(const Block& block)
{
   Block copy;
   EXPECT_TRUE(Serializer().Unpack(Serializer().Pack(block), copy));
   EXPECT_FALSE(copy.IsDirty());
   return copy;
}

TEST(OptionBlocksTest, DefaultBlocksWriteOnlyWhatDiffersFromTheSchemaAsFlatcReadsIt)
{
   // A missing tool skips the test instead of failing it; GTEST_SKIP also returns from the test
   // body at this point.
   if (std::system("flatc --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "flatc missing";
   }
   tarvo::Options set;
   // Each row gives the key, the schema, the last stored byte and the JSON. Scalars appear only
   // where the constructor's value differs from the schema's, while the texts and lists are
   // written even when empty. So Traffic shows network_source 1, its schema default being 0, and
   // Trim shows nothing.
   const struct
   {
      option::Key key;
      const char* schema;
      std::uint8_t info;
      std::string json;
   } cases[] = {
      {option::key::Trim, "OptionTrim", 0x10, "{}"},
      {option::key::Flap, "OptionFlap", 0x10, R"({"stops":[]})"},
      {option::key::Prop, "OptionProp", 0x10, "{}"},
      {option::key::Azimuth, "OptionAzimuth", 0x11, "{}"},
      {option::key::Traffic, "OptionTraffic", 0x10, R"({"network_source":1})"},
      {option::key::Fiko, "OptionFiko", 0x11, R"({"items":[]})"},
      {option::key::SerialPort, "OptionSerialPort", 0x11,
       R"({"devices":[0,0,0,0,0,0,0,0],"baud_rates":[9600,9600,9600,9600,9600,9600,9600,9600]})"},
      {option::key::CO, "OptionCO", 0x10, R"({"coefficients":[8.0,0.0]})"},
      {option::key::UserCommand, "OptionUserCommand", 0x10, R"({"commands":[11,3,5,0,0,2,13]})"},
      {option::key::TarvoMisc, "OptionTarvoMisc", 0x10,
       R"({"spare_text":"","service_password":"","metar_url":"https://aviationweather.gov/data/cache/metars.cache.csv.gz",)"
       R"("radar_url":"http://weather.tarvo.example/radar/eu/radar-1.png"})"},
      {option::key::TarvoPrivate, "OptionTarvoPrivate", 0x10, "{}"},
   };
   for (const auto& c : cases) {
      const Bytes stored = set.GetBLOB(c.key);
      ASSERT_FALSE(stored.empty()) << c.schema;
      EXPECT_EQ(stored.back(), c.info) << c.schema;
      EXPECT_EQ(Flatc(stored, c.schema), c.json) << c.schema;
   }

   // Changed values are written and flatc reads them in the schema's names.
   set.trim.SetValue(0, 1.5f);
   set.azimuth.SetDeclination(-0.05f);
   set.azimuth.SetReference(0);
   // For this field 0 is the schema default, so setting it makes network_source vanish and only
   // new_traffic is left in the JSON. The azimuth reference is the other way round: its 0 is
   // written.
   set.traffic.SetNetworkSource(0);
   set.traffic.SetNewTraffic(3);
   set.tarvoMisc.SetAudioVolume(0.5f);
   set.tarvoMisc.SetDebugMode(true);
   set.tarvoPrivate.SetVideoAtStart(true);
   // GetBLOB was already called for this key above, so it must reflect the setter calls made
   // since. The setter counts from 0 and the schema names from 1, so index 0 appears as trim1.
   EXPECT_EQ(Flatc(set.GetBLOB(option::key::Trim), "OptionTrim"), R"({"trim1":1.5})");
   EXPECT_EQ(Flatc(set.GetBLOB(option::key::Azimuth), "OptionAzimuth"), R"({"reference":0,"declination":-0.05})");
   EXPECT_EQ(Flatc(set.GetBLOB(option::key::Traffic), "OptionTraffic"), R"({"new_traffic":3})");
   EXPECT_EQ(Flatc(set.GetBLOB(option::key::TarvoPrivate), "OptionTarvoPrivate"), R"({"video_at_start":true})");
   const std::string misc = Flatc(set.GetBLOB(option::key::TarvoMisc), "OptionTarvoMisc");
   // With position 0, rfind can match only at the start, which makes this a prefix test. The
   // password and address fields that follow are not compared.
   EXPECT_EQ(misc.rfind(R"({"debug_mode":true,"audio_volume":0.5,"spare_text":"")", 0), 0u) << misc;
}

TEST(OptionBlocksTest, EveryBlockSurvivesPackAndUnpackWithChangedValues)
{
   option::Trim trim;
   trim.SetValue(2, -3.25f);
   // The extra parentheses keep the comma between the template arguments from splitting the
   // arguments of the macro.
   EXPECT_EQ((ReadBack<option::Trim, option::serialize::Trim>(trim).values), trim.values);

   option::Flap flap;
   // A travel time of 10 becomes a rate of 0.0666667 and converts back to 10. The conversions may
   // round, hence EXPECT_FLOAT_EQ, which allows four units in the last place.
   flap.SetRate(option::Flap::RateFromTravelTime(10.0f));
   flap.SetStops({0.5f, 0.25f, 1.0f});
   const option::Flap flapCopy = ReadBack<option::Flap, option::serialize::Flap>(flap);
   EXPECT_EQ(flapCopy.stops, flap.stops);
   EXPECT_FLOAT_EQ(flapCopy.rate, 0.0666667f);
   EXPECT_FLOAT_EQ(option::Flap::TravelTimeFromRate(flapCopy.rate), 10.0f);

   option::Prop prop;
   prop.SetMinAngle(0.1f);
   prop.SetMaxAngle(0.4f);
   const option::Prop propCopy = ReadBack<option::Prop, option::serialize::Prop>(prop);
   EXPECT_EQ(propCopy.minAngle, 0.1f);
   EXPECT_EQ(propCopy.maxAngle, 0.4f);

   option::Azimuth azimuth;
   azimuth.SetDeclination(-0.05f);
   azimuth.SetMode(0);
   const option::Azimuth azimuthCopy = ReadBack<option::Azimuth, option::serialize::Azimuth>(azimuth);
   EXPECT_EQ(std::bit_cast<std::uint32_t>(azimuthCopy.declination), std::bit_cast<std::uint32_t>(-0.05f));
   EXPECT_EQ(azimuthCopy.headingSource, 0);
   EXPECT_EQ(azimuthCopy.magneticReference, 1);

   option::Traffic traffic;
   traffic.SetVerticalLimit(500.0f);
   traffic.SetHorizontalLimit(70000.0f);
   traffic.SetIdTimeout(3600);
   // The sign must survive storing: read back as unsigned, -1 would turn into a large positive
   // number.
   traffic.SetRepeatBlock(-1);
   traffic.SetNewTraffic(option::Traffic::Text);
   traffic.SetNetworkSource(option::Traffic::FlarmTcp);
   const option::Traffic trafficCopy = ReadBack<option::Traffic, option::serialize::Traffic>(traffic);
   EXPECT_EQ(trafficCopy.verticalLimit, 500.0f);
   EXPECT_EQ(trafficCopy.horizontalLimit, 70000.0f);
   EXPECT_EQ(trafficCopy.idTimeout, 3600);
   EXPECT_EQ(trafficCopy.repeatBlock, -1); // sign-extended
   EXPECT_FALSE(trafficCopy.IsVoiceOn());  // text only never speaks
   EXPECT_EQ(trafficCopy.networkSource, 2);

   option::SerialPort ports;
   ports.SetDevice(0, 50);
   ports.SetDevice(7, 200);
   // Entries of a vector have no schema default, so a rate of 0 is stored like any other.
   ports.SetBaudRate(3, 0);
   const option::SerialPort portsCopy = ReadBack<option::SerialPort, option::serialize::SerialPort>(ports);
   EXPECT_EQ(portsCopy.devices, ports.devices);
   EXPECT_EQ(portsCopy.baudRates, ports.baudRates);

   option::CO co;
   co.SetInternalSensor(option::CO::Version11);
   // The default list has two coefficients, 8 and 0, so setting index 2 lengthens it to three.
   co.SetCoefficient(2, 0.05f);
   const option::CO coCopy = ReadBack<option::CO, option::serialize::CO>(co);
   EXPECT_EQ(coCopy.internalSensor, 2);
   EXPECT_EQ(coCopy.coefficients, (std::vector<float>{8.0f, 0.0f, 0.05f}));

   option::UserCommand user;
   user.SetCommand(3, 7);
   EXPECT_EQ((ReadBack<option::UserCommand, option::serialize::UserCommand>(user).commands),
             (std::array<std::uint8_t, 7>{11, 3, 5, 7, 0, 2, 13}));

   option::TarvoMisc misc;
   misc.SetLogbookLocalTime(true);
   misc.SetVideoInput(option::TarvoMisc::NTSC);
   misc.SetAudioVolume(0.7f);
   misc.SetSpareText("x");
   misc.SetServicePassword("1234");
   misc.SetMetarUrl("https://example.org/m.csv.gz");
   const option::TarvoMisc miscCopy = ReadBack<option::TarvoMisc, option::serialize::TarvoMisc>(misc);
   EXPECT_TRUE(miscCopy.logbookLocalTime);
   EXPECT_EQ(miscCopy.videoInput, 1);
   EXPECT_EQ(miscCopy.audioVolume, 0.7f);
   EXPECT_EQ(miscCopy.spareText, "x");
   EXPECT_TRUE(miscCopy.CheckServicePassword("1234"));
   EXPECT_EQ(miscCopy.metarUrl, "https://example.org/m.csv.gz");
   EXPECT_EQ(miscCopy.radarUrl, option::URL_EU_WEATHER);
}

TEST(OptionBlocksTest, AbsentFieldsReadAsTheirSchemaDefaultsNotTheConstructorsOnes)
{
   // A traffic table without the network source switches it off.
   flatbuffers::FlatBufferBuilder traffic;
   traffic.Finish(option::serialize::fbs::CreateTrafficFB(traffic, 9000.0f));
   option::Traffic t;
   ASSERT_TRUE(option::serialize::Traffic().Unpack(Wrap(traffic), t));
   EXPECT_EQ(t.verticalLimit, 9000.0f);
   EXPECT_EQ(t.networkSource, 0);

   // A miscellaneous table that ends after field 6: addresses back to their
   // defaults, texts and password empty; a stored 5 is debug mode on.
   option::TarvoMisc misc;
   // The texts are filled in first, since a fresh block already has the default addresses and
   // empty texts, and reading would have nothing to replace.
   misc.SetMetarUrl("https://elsewhere/m");
   misc.SetRadarUrl("http://elsewhere/r");
   misc.SetServicePassword("secret");
   misc.SetSpareText("spare");
   flatbuffers::FlatBufferBuilder m;
   // Constructing this builder opens the table in m, so no string or vector may be created in m
   // until b.Finish has closed it.
   option::serialize::fbs::TarvoMiscFBBuilder b(m);
   // A bool argument could carry only 0 or 1, so the byte 5 is added at the raw level. The last
   // argument is the default to compare with; as 5 differs from 0, the field is written.
   m.AddElement<std::uint8_t>(option::serialize::fbs::TarvoMiscFB::VT_DEBUG_MODE, 5, 0);
   b.add_wind_arrow_threshold(4.0f);
   m.Finish(b.Finish());
   ASSERT_TRUE(option::serialize::TarvoMisc().Unpack(Wrap(m), misc));
   EXPECT_TRUE(misc.debugMode);
   EXPECT_EQ(misc.windArrowThreshold, 4.0f);
   EXPECT_EQ(misc.metarUrl, option::URL_METAR);
   EXPECT_EQ(misc.radarUrl, option::URL_EU_WEATHER);
   EXPECT_FALSE(misc.HasServicePassword());
   EXPECT_TRUE(misc.spareText.empty());
   EXPECT_EQ(misc.audioVolume, 0.6f);
}

TEST(OptionBlocksTest, StoredListsChangeOnlyTheEntriesTheyHold)
{
   using namespace option::serialize;
   {
      const std::vector<std::uint16_t> four{1, 2, 3, 4};
      const std::vector<std::uint16_t> ten{9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
      const std::vector<std::uint32_t> bauds{19200, 38400};
      option::SerialPort ports;
      // Index 5 lies past the four stored entries, so 77 must still be there after reading.
      ports.SetDevice(5, 77);
      flatbuffers::FlatBufferBuilder a;
      a.Finish(fbs::CreateSerialPortFBDirect(a, &four, &bauds));
      ASSERT_TRUE(SerialPort().Unpack(Wrap(a), ports));
      EXPECT_EQ(ports.devices, (std::array<std::uint16_t, 8>{1, 2, 3, 4, 0, 77, 0, 0}));
      EXPECT_EQ(ports.baudRates, (std::array<std::uint32_t, 8>{19200, 38400, 9600, 9600, 9600, 9600, 9600, 9600}));
      flatbuffers::FlatBufferBuilder b; // no baud-rate vector: the rates stay
      // The null pointer leaves the field out. Of the ten stored devices the first eight fill the
      // array and the other two are dropped. The same ports object is read into again, so its
      // first rate is still the 19200 of the earlier table.
      b.Finish(fbs::CreateSerialPortFBDirect(b, &ten, nullptr));
      ASSERT_TRUE(SerialPort().Unpack(Wrap(b), ports));
      EXPECT_EQ(ports.devices, (std::array<std::uint16_t, 8>{9, 9, 9, 9, 9, 9, 9, 9}));
      EXPECT_EQ(ports.baudRates[0], 19200u);
   }
   {
      const std::vector<std::uint8_t> three{1, 2, 4};
      option::UserCommand user;
      flatbuffers::FlatBufferBuilder fbb;
      fbb.Finish(fbs::CreateUserCommandFBDirect(fbb, &three));
      ASSERT_TRUE(UserCommand().Unpack(Wrap(fbb), user));
      EXPECT_EQ(user.commands, (std::array<std::uint8_t, 7>{1, 2, 4, 0, 0, 2, 13}));
   }
   {
      option::CO co;
      flatbuffers::FlatBufferBuilder fbb;
      // Unlike the fixed arrays for ports and commands, the coefficients take the length of the
      // stored list, so three values replace the two defaults. CreateVector is evaluated as an
      // argument and so finishes before the table is begun.
      fbb.Finish(fbs::CreateCOFB(fbb, fbb.CreateVector(std::vector<float>{-3.0f, 1.1f, 0.02f}), 2));
      ASSERT_TRUE(CO().Unpack(Wrap(fbb), co));
      EXPECT_EQ(co.coefficients.size(), 3u);
      EXPECT_EQ(co.internalSensor, option::CO::Version11);
   }
   {
      option::Flap flap;
      flap.SetStops(std::vector<float>(12, 0.5f));
      EXPECT_EQ((ReadBack<option::Flap, Flap>(flap).stops.size()), 12u);
   }
}

TEST(OptionBlocksTest, TheMiscellaneousTableHoldsFieldsZeroToTenAndByDefaultOnlyItsFourTexts)
{
   // Field id n sits at vtable offset 4 + 2n; the table has ids 0 to 10,
   // the texts at 7 (spare), 8 (password), 9 (METAR), 10 (radar).
   const std::vector<std::uint8_t> stored = option::serialize::TarvoMisc().Pack(option::TarvoMisc());
   ASSERT_FALSE(stored.empty());
   EXPECT_EQ(stored.back(), 0x10);
   const common::UnpackedBLOB opened = common::UnpackBLOB(stored);
   // The root is read as a plain Table, so fields are found by number. This catches a schema whose
   // names are right but whose field ids have moved.
   const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(opened.Payload().data());
   const std::uint8_t* vtable = table->GetVTable();
   // A vtable begins with its own size and the table's size, two bytes each, so its entries start
   // at 4. The builder ends it after the highest field written; id 10 is written, which gives 4 +
   // 22 = 26.
   const auto vtableSize = flatbuffers::ReadScalar<flatbuffers::voffset_t>(vtable);
   EXPECT_EQ(vtableSize, 4 + 2 * 11);
   for (int id = 0; id < (vtableSize - 4) / 2; ++id) {
      const bool written = table->GetOptionalFieldOffset(static_cast<flatbuffers::voffset_t>(4 + 2 * id)) != 0;
      EXPECT_EQ(written, id >= 7 && id <= 10) << "field " << id;
   }
}

TEST(OptionBlocksTest, SettersMarkOnlyChangesAndReadingClears)
{
   option::TarvoMisc misc;
   // These three setters receive what the block already holds, 0.6 being the default volume, so
   // the flag must stay clear.
   misc.SetAudioVolume(0.6f);
   misc.SetMetarUrl(std::string(option::URL_METAR));
   misc.SetServicePassword("");
   EXPECT_FALSE(misc.IsDirty());
   misc.SetRecorder(option::TarvoMisc::RecorderCANValues);
   EXPECT_TRUE(misc.IsDirty());
   misc.SetRecorder(option::TarvoMisc::RecorderCANValues);
   EXPECT_TRUE(misc.IsDirty()); // a setter never clears

   option::Flap flap;
   flap.SetStops({});
   EXPECT_FALSE(flap.IsDirty());
   flap.SetStops({0.5f});
   EXPECT_TRUE(flap.IsDirty());
   // Pack finishes before Unpack starts, so the same block can be source and target. A successful
   // read clears the flag that SetStops had set.
   EXPECT_TRUE(option::serialize::Flap().Unpack(option::serialize::Flap().Pack(flap), flap));
   EXPECT_FALSE(flap.IsDirty());
}

TEST(OptionBlocksTest, TheServicePasswordIsStoredAsIsButNeverShownOrLogged)
{
   const std::string secret = "Pw-4711";
   option::TarvoMisc misc;
   EXPECT_EQ(misc.GetServicePasswordMasked(), "");
   // With no password set, the empty text is accepted. Once one is set, the empty text is refused,
   // as the loop below checks.
   EXPECT_TRUE(misc.CheckServicePassword(""));
   misc.SetServicePassword(secret);
   // The mask has eight characters for a password of seven, so it does not mirror the password's
   // length.
   EXPECT_EQ(misc.GetServicePasswordMasked(), "********");
   EXPECT_TRUE(misc.CheckServicePassword(secret));
   // The wrong entries are the empty text, one character too few, one too many and a different
   // case; a match must be exact.
   for (const char* wrong : {"", "Pw-471", "Pw-47111", "pw-4711"}) {
      EXPECT_FALSE(misc.CheckServicePassword(wrong)) << wrong;
   }

   // The second display reads the password from the stored form.
   const Bytes stored = option::serialize::TarvoMisc().Pack(misc);
   const common::UnpackedBLOB opened = common::UnpackBLOB(stored);
   const auto payload = opened.Payload();
   const auto* table = flatbuffers::GetRoot<option::serialize::fbs::TarvoMiscFB>(payload.data());
   ASSERT_NE(table->service_password(), nullptr);
   EXPECT_EQ(table->service_password()->str(), secret);

   // Reading, refusing and saving it leave no trace of it on the console.
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   option::TarvoMisc copy;
   EXPECT_TRUE(option::serialize::TarvoMisc().Unpack(stored, copy));
   Bytes broken = stored;
   // The form is cut in half and 0x10 is put back at the end, so the damage lies in the table and
   // not in a wrong last byte.
   broken.resize(broken.size() / 2);
   broken.push_back(0x10);
   EXPECT_FALSE(option::serialize::TarvoMisc().Unpack(broken, copy));
   const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
   EXPECT_EQ(out.find(secret), std::string::npos) << out;
   // A refused form leaves the block as it was, so the copy still has the password from the
   // successful read before.
   EXPECT_TRUE(copy.CheckServicePassword(secret));
}

} // namespace

namespace {

// The "Select device" list of every serial port: the kinds offered, in
// order, with their names.
TEST(SerialPortFieldsTest, EveryPortOffersTheDeviceKindsInOrder)
{
   // Names and values are compared as pairs in list order, so a renamed, moved, added or missing
   // kind fails the test. The order is not numeric: 111 stands between 3 and 10.
   const std::vector<std::pair<std::string, int>> offered{
      {"None", 0},           {"TQ KRT2", 1},       {"Funke ATR833", 2},  {"Trig radio TY", 3},
      {"Funke TRT800", 111}, {"ACD Radio", 10},    {"ACD Transp.", 11},  {"ACD Radio+Transp.", 12},
      {"Flarm family", 50},  {"GDL90 family", 60}, {"NMEA out", 100},    {"NMEA out + alt", 101},
      {"TQ KTX2", 110},      {"NMEA in", 150},     {"Orvelant CO", 200}, {"FDS GD-40", 201},
   };
   for (const char* field : {"device1", "device2", "device3", "device4"}) {
      const option::field::Info* info = option::SerialPort::Fields().Find(field);
      // This check is fatal because info is dereferenced in the loop that follows.
      ASSERT_NE(info, nullptr) << field;
      std::vector<std::pair<std::string, int>> choices;
      for (const option::field::Choice& c : info->choices) {
         choices.emplace_back(std::string(c.text), static_cast<int>(c.value));
      }
      EXPECT_EQ(choices, offered) << field;
   }
}

} // namespace
