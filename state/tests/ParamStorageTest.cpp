/*
 * Checks how parameter settings are packed into a blob and brought back. SetUp fills a container
 * and saves it; the tests load that blob, damage it or build single items by hand, and apply the
 * result to fresh parameters. A blob is an LZO block around a FlatBuffers table, so Buffer unpacks
 * it for tests that look at or break the inner layer. Refusal has two levels: a damaged blob is
 * rejected as a whole, and an item that verifies but contradicts itself leaves its parameter as it
 * was.
 */
#include "state/parameter/ParamStorage.h"

#include "can/DirectNOD.h"
#include "foundation/compress/Lzo.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionUnits.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace paramstoragetest {

using namespace parameter;
using Loader = ParameterLoaderBase;

namespace {

using Bytes = std::vector<std::uint8_t>;

// For parameters whose live value plays no part: every read gives a default stamped value.
Getter NoGetter()
{
   return [](can::Id, std::uint8_t) { return common::StampedValue<float>(); };
}

// A container whose parameters carry everything the storage keeps.
class ParamStorageTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Every setting differs from what a new parameter would have, so a field lost in saving
      // cannot pass as a default.
      Parameter oil(can::Id(532), Function::OilPressure, 48, 1, NoGetter());
      oil.SetDisplayable(true);
      oil.SetTimeConstant(1500.0f);
      oil.SetName(NameLength::Long, "Oil pressure front");
      oil.SetName(NameLength::Short, "Oil F");
      oil.SetName(NameLength::Abbreviation, "OF");
      oil.GetBands().SetLow(0.5f);
      oil.GetBands().Append(Band{1.5f, Color::Red, 0.1f},
                            Alarm("Oil pressure low", "Alarm/OilPress.mp3",
                                  vazu::alarms::ConditionBit::Always | vazu::alarms::ConditionBit::EngineRunning,
                                  vazu::alarms::SignalBit::Raise, 5));
      // Appended without an alarm, so the stored lists must hold a default alarm here and keep
      // their length equal to the number of bands.
      oil.GetBands().Append(2.0f, Color::Yellow, 0.3f);
      oil.GetBands().Append(5.0f, Color::Green, 0.8f);
      oil.GetBands().Append(7.0f, Color::Red, 1.0f);
      container.Insert(std::move(oil));

      // Inserted after 532 although its id is lower, so the order in the blob cannot come from the
      // order of insertion.
      Parameter ias(can::Id(315), Function::Speed, 81, 1, NoGetter());
      ias.SetName(NameLength::Long, "IAS");
      ias.GetBands().Append(60.0f, Color::Green, 0.0f);
      ias.SetAttribute(Attribute::WhiteLow, 20.0f);
      ias.SetAttribute(Attribute::WhiteHigh, 40.0f);
      ias.SetAttribute(Attribute::Vx, 0.0f); // value 0 is not restored
      container.Insert(std::move(ias));

      // The one parameter with several elements; its count of 3 must survive the trip.
      Parameter cht(can::Id(1500), Function::CHT, 50, 3, NoGetter());
      cht.GetBands().Append(300.0f, Color::None, 0.0f);
      container.Insert(std::move(cht));

      ::testing::internal::CaptureStderr();
      // Looking up the missing id adds a placeholder to the container and prints a message, hence
      // the capture around it. It makes a fourth item in the blob.
      container.Find(can::Id::Invalid); // the placeholder, id 0
      blob = ParamStorage::Save(container);
      ::testing::internal::GetCapturedStderr();
      ASSERT_FALSE(blob.empty());
   }

   // Attributes are left out, because they are not restored one to one: values already present
   // win, and zeros are skipped. The round trip test checks them by itself.
   static void ExpectSameSettings(const Parameter& a, const Parameter& b)
   {
      EXPECT_EQ(a.GetBands(), b.GetBands()) << can::ToU16(a.GetId());
      for (auto n : {NameLength::Long, NameLength::Short, NameLength::Abbreviation})
         EXPECT_EQ(a.GetName(n), b.GetName(n));
      EXPECT_EQ(a.GetDisplayable(), b.GetDisplayable());
      EXPECT_EQ(a.GetTimeConstant(), b.GetTimeConstant());
      EXPECT_EQ(std::max(a.GetCount(), 1), b.GetCount()); // the placeholder's 0 applies as one element
   }

   // Returns a new copy on each call, so tests can damage it freely. Pointers into it hold only as
   // long as the caller keeps the copy.
   Bytes Buffer() const { return compress::lzo::Decompress(blob); }

   ParameterContainer container;
   Bytes blob;
};

} // namespace

TEST_F(ParamStorageTest, SaveLoadRoundTrip)
{
   ParamStorage storage;
   ASSERT_TRUE(storage.Load(blob));
   ASSERT_TRUE(storage.HasRoot());
   EXPECT_FALSE(storage.IsRejected());

   for (const auto& [id, original] : container.GetMap()) {
      // Built with one element whatever the original had, so a count of 3 for CHT can only come
      // from the storage.
      Parameter fresh(id, original.GetFunction(), original.GetSystemUnit(), 1, NoGetter());
      fresh.SetAttribute(Attribute::WhiteHigh, 99.0f); // present attributes keep their value
      ASSERT_TRUE(storage.ApplyTo(&fresh)) << can::ToU16(id);
      ExpectSameSettings(original, fresh);
      if (id == can::Id(315)) {
         // WhiteLow was absent and is filled in with 20. WhiteHigh was set to 99 above and is not
         // replaced by the stored 40.
         EXPECT_EQ(fresh.GetAttribute(Attribute::WhiteLow, true), 20.0f);
         EXPECT_EQ(fresh.GetAttribute(Attribute::WhiteHigh, true), 99.0f);
         EXPECT_FALSE(fresh.HasAttribute(Attribute::Vx));
      }
   }
   const Bands& bands = container.Find(can::Id(532))->GetBands();
   EXPECT_EQ(bands.GetAlarm(0).message, "Oil pressure low");
   // Always | EngineRunning; the flatc test finds the same 5 in the stored list.
   EXPECT_EQ(bands.GetAlarm(0).conditions, 5u);
   EXPECT_EQ(bands.GetAlarm(1), Alarm());

   EXPECT_EQ(storage.GetCount(can::Id(1500)), 3u);
   // 0 stands for an id that is not stored, and ApplyTo then returns false without touching the
   // parameter.
   EXPECT_EQ(storage.GetCount(can::Id(669)), 0u);
   Parameter absent(can::Id(669), Function::FuelQuantity, 15, 1, NoGetter());
   EXPECT_FALSE(storage.ApplyTo(&absent));
   EXPECT_EQ(absent.GetBands().GetCount(), 0);
}

// The items must ascend strictly by id, here 0, 315, 532, 1500. A binary search by key relies on
// this order, and strict comparison also rules out duplicates.
TEST_F(ParamStorageTest, ItemsSortedByIdWithThePlaceholderFirst)
{
   ParamStorage storage;
   ASSERT_TRUE(storage.Load(blob));
   const Bytes buffer = Buffer();
   const auto* items = fbs::GetParamRoot(buffer.data())->items();
   ASSERT_EQ(items->size(), 4u);
   for (flatbuffers::uoffset_t i = 1; i < items->size(); ++i)
      EXPECT_LT(items->Get(i - 1)->id(), items->Get(i)->id());
   // Id 0 is the default and so not written at all.
   EXPECT_FALSE(reinterpret_cast<const flatbuffers::Table*>(items->Get(0))->CheckField(fbs::ParamItem::VT_ID));
   EXPECT_TRUE(reinterpret_cast<const flatbuffers::Table*>(items->Get(1))->CheckField(fbs::ParamItem::VT_ID));
   // The lookup has to find the item although its id is missing from the buffer, since reading the
   // field then yields the default 0.
   ASSERT_NE(storage.Lookup(can::Id::Invalid), nullptr);
   EXPECT_EQ(storage.Lookup(can::Id::Invalid)->name()->str(), "");
}

// Having nothing stored is a valid state and not a rejection. Load returns true, drops what an
// earlier load left and finds no item.
TEST_F(ParamStorageTest, EmptyBlobMeansNothingStored)
{
   ParamStorage storage;
   ASSERT_TRUE(storage.Load(blob));
   EXPECT_TRUE(storage.Load(Bytes{}));
   EXPECT_FALSE(storage.HasRoot());
   EXPECT_FALSE(storage.IsRejected());
   EXPECT_EQ(storage.GetCount(can::Id(1500)), 0u);
   EXPECT_EQ(storage.Lookup(can::Id(532)), nullptr);
}

TEST_F(ParamStorageTest, DamagedBlobsAreRejected)
{
   // A fixed pattern in place of random bytes, so a failure can be repeated: 11, 48, 85 and so on,
   // modulo 256.
   Bytes garbage(200);
   for (std::size_t i = 0; i < garbage.size(); ++i)
      garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
   Bytes badCrc = blob;
   // The block begins with its checksum, so flipping one bit here makes it disagree with data that
   // is otherwise intact.
   badCrc[0] ^= 1;
   Bytes truncated(blob.begin(), blob.end() - 3);
   Bytes huge = blob; // claims 1 GiB of settings
   const std::uint32_t size = 1u << 30;
   // The unpacked size follows in bytes 4 to 7. The claim has to be refused and not taken as the
   // size of a buffer to allocate.
   std::memcpy(huge.data() + 4, &size, 4);
   // Compressed properly, so it gets past the checksum and must be stopped by the FlatBuffers
   // check. The same holds for the bad offset below.
   const Bytes notFlatBuffers = compress::lzo::Compress(garbage);
   Bytes badOffset = Buffer(); // root offset pointing past the end
   badOffset[0] = 0xF0;
   // With the byte before it the low half of the root offset becomes 0xFFF0, which is 65520.
   badOffset[1] = 0xFF;
   const Bytes badOffsetBlob = compress::lzo::Compress(badOffset);

   for (const Bytes* bad :
        std::initializer_list<const Bytes*>{&garbage, &badCrc, &truncated, &huge, &notFlatBuffers, &badOffsetBlob}) {
      ParamStorage storage;
      // A good load comes first, so the checks below also show that a failed load drops the old
      // settings and does not leave them in use.
      ASSERT_TRUE(storage.Load(blob));
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(storage.Load(*bad));
      EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
      EXPECT_TRUE(storage.IsRejected());
      EXPECT_FALSE(storage.HasRoot());
      EXPECT_EQ(storage.GetCount(can::Id(1500)), 0u);
   }
}

// After a rejection the parameters run on built-in defaults. Saving these would overwrite the
// stored settings, so it stays blocked until something is really changed.
TEST_F(ParamStorageTest, RejectedSettingsGiveDefaultsAndAreNotSavedOver)
{
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   option::Units units;
   Bytes broken = Buffer();
   broken[0] = 0xF0; // root offset out of the buffer
   ParamStorage storage;
   ::testing::internal::CaptureStderr();
   EXPECT_FALSE(storage.Load(compress::lzo::Compress(broken)));
   ParameterContainer loaded;
   // The storage is passed on although its load failed; the loader takes the rejection from it
   // into the container.
   Loader::CreateNODs(loaded, storage, units, store);
   ::testing::internal::GetCapturedStderr();

   const Parameter* oil = loaded.Find(can::Id(532));
   EXPECT_EQ(oil->GetName(NameLength::Long), "Oil pressure");
   EXPECT_FALSE(oil->GetDisplayable());
   // The default for CHT is 2 elements, where the saved container had 3.
   EXPECT_EQ(loaded.Find(can::Id(1500))->GetCount(), 2);
   EXPECT_TRUE(loaded.IsStoredSettingsRejected());
   EXPECT_FALSE(loaded.IsSaveAllowed());
   loaded.SetChanged(true); // the pilot edited something
   EXPECT_TRUE(loaded.IsSaveAllowed());

   ParameterContainer good;
   ParamStorage ok;
   ::testing::internal::CaptureStderr();
   // The counterpart: after a good load saving is allowed at once, without any change.
   ok.Load(blob);
   Loader::CreateNODs(good, ok, units, store);
   ::testing::internal::GetCapturedStderr();
   EXPECT_TRUE(good.IsSaveAllowed());
}

// Each case is valid FlatBuffers, so only the consistency check in ApplyTo can refuse it. It must
// check everything before writing anything, or a refused item would leave a parameter half
// changed.
TEST_F(ParamStorageTest, InconsistentItemLeavesTheParameterAlone)
{
   struct Case
   {
      const char* what;
      // Without names the three string offsets stay null and the fields are missing from the item.
      bool withNames;
      std::vector<float> values, relative;
      std::vector<std::uint8_t> colors;
      bool withMessages;
      float timeConstant;
      std::vector<std::uint8_t> keys;
      std::vector<float> attributeValues;
      // The expected result of ApplyTo. Missing alarm lists are still consistent and give default
      // alarms; lists of differing length, unknown colours, NaN and negative times are not.
      bool consistent;
   };
   const float nan = std::numeric_limits<float>::quiet_NaN();
   const Case cases[] = {
      {"complete", true, {1, 2}, {0, 0}, {1, 3}, true, 100, {0}, {5}, true},
      {"no messages: default alarms", true, {1, 2}, {0, 0}, {1, 3}, false, 100, {}, {}, true},
      {"no names", false, {1, 2}, {0, 0}, {1, 3}, true, 100, {}, {}, false},
      {"short colours", true, {1, 2}, {0, 0}, {1}, true, 100, {}, {}, false},
      {"short relative", true, {1, 2}, {0}, {1, 3}, true, 100, {}, {}, false},
      {"unknown colour", true, {1, 2}, {0, 0}, {1, 9}, true, 100, {}, {}, false},
      {"nan band value", true, {1, nan}, {0, 0}, {1, 3}, true, 100, {}, {}, false},
      {"negative time constant", true, {1, 2}, {0, 0}, {1, 3}, true, -5, {}, {}, false},
      {"nan time constant", true, {1, 2}, {0, 0}, {1, 3}, true, nan, {}, {}, false},
      {"attribute keys without values", true, {1, 2}, {0, 0}, {1, 3}, true, 100, {0, 1}, {5}, false},
   };
   for (const Case& c : cases) {
      flatbuffers::FlatBufferBuilder b;
      const std::size_t n = c.withMessages ? c.values.size() : 0;
      // All strings are created before the table that refers to them, since FlatBuffers does not
      // allow building one object inside another. The entries share one "x".
      std::vector<flatbuffers::Offset<flatbuffers::String>> texts(n, b.CreateString("x"));
      // Used for conditions, signals and delays alike, which is why a delay of 1 is expected
      // below.
      std::vector<std::uint16_t> shorts(n, 1);
      const auto bands = c.withMessages ? fbs::CreateBandsDirect(b, 0.0f, &c.values, &c.colors, &c.relative, &texts,
                                                                 &texts, &shorts, &shorts, &shorts)
                                        : fbs::CreateBandsDirect(b, 0.0f, &c.values, &c.colors, &c.relative);
      const auto attributes = fbs::CreateAttributesDirect(b, &c.keys, &c.attributeValues);
      flatbuffers::Offset<flatbuffers::String> name, shortName, abbreviation;
      if (c.withNames) {
         name = b.CreateString("N");
         shortName = b.CreateString("S");
         abbreviation = b.CreateString("A");
      }
      b.Finish(fbs::CreateParamItem(b, 532, 1, 1, name, shortName, abbreviation, c.timeConstant, bands, attributes));
      const Bytes buffer(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
      const fbs::ParamItem* item = ParamStorage::GetVerifiedParameterItem(buffer);
      // Proves that the case passes the structural check, so the result below really tests the
      // consistency check.
      ASSERT_NE(item, nullptr) << c.what;

      Parameter p(can::Id(532), Function::OilPressure, 48, 1, NoGetter());
      // A mark that must still be there after a refusal.
      p.SetName(NameLength::Long, "before");
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(ParamStorage::ApplyTo(&p, item), c.consistent) << c.what;
      ::testing::internal::GetCapturedStderr();
      if (c.consistent) {
         ASSERT_EQ(p.GetBands().GetCount(), 2) << c.what;
         EXPECT_EQ(p.GetBands().GetAlarm(0).delay, c.withMessages ? 1 : Alarm::DefaultDelay) << c.what;
         EXPECT_EQ(p.GetName(NameLength::Long), "N");
      } else {
         // No band and no new name: the valid parts of a refused item are not applied either.
         EXPECT_EQ(p.GetBands().GetCount(), 0) << c.what;
         EXPECT_EQ(p.GetName(NameLength::Long), "before") << c.what;
      }
   }
}

TEST_F(ParamStorageTest, SingleParameterBuffer)
{
   const Parameter* oil = container.Find(can::Id(532));
   // A single parameter is a bare FlatBuffers buffer without the LZO block. The item read from it
   // points into it, so the buffer must outlive the item.
   const Bytes one = ParamStorage::GetParameterFB(oil);
   const fbs::ParamItem* item = ParamStorage::GetVerifiedParameterItem(one);
   ASSERT_NE(item, nullptr);
   EXPECT_EQ(item->id(), 532);
   Parameter copy(can::Id(532), Function::OilPressure, 48, 1, NoGetter());
   ASSERT_TRUE(ParamStorage::ApplyTo(&copy, item));
   ExpectSameSettings(*oil, copy);

   // Half the buffer must fail verification and give null, not an item whose fields lie past the
   // end.
   Bytes cut(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(one.size() / 2));
   EXPECT_EQ(ParamStorage::GetVerifiedParameterItem(cut), nullptr);
}

// The stored count is one byte, so values up to 255 can arrive. For id 1500 it is limited to 32,
// making 200 and 33 both 32, and a stored 0 leaves the 4 given at construction. Id 532 ends up
// with a single element whatever is stored.
TEST_F(ParamStorageTest, StoredCountIsClampedAsAtStartUp)
{
   struct Case
   {
      unsigned id;
      std::uint8_t stored;
      int expected;
   };
   // Counts above 32 would alias other elements' keys; 0 would leave no element.
   const Case cases[] = {{1500, 200, 32}, {1500, 33, 32}, {1500, 5, 5}, {1500, 0, 4}, {532, 7, 1}, {532, 0, 1}};
   for (const Case& c : cases) {
      flatbuffers::FlatBufferBuilder b;
      const std::vector<float> values{1.0f}, relative{0.0f};
      const std::vector<std::uint8_t> colors{1};
      const auto bands = fbs::CreateBandsDirect(b, 0.0f, &values, &colors, &relative);
      const auto attributes = fbs::CreateAttributesDirect(b);
      const auto n = b.CreateString("N");
      b.Finish(
         fbs::CreateParamItem(b, static_cast<std::uint16_t>(c.id), 1, c.stored, n, n, n, 0.0f, bands, attributes));
      const Bytes buffer(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
      const fbs::ParamItem* item = ParamStorage::GetVerifiedParameterItem(buffer);
      ASSERT_NE(item, nullptr);

      // Built with 4 elements for both ids, so the expected 1 for id 532 shows that applying the
      // item corrects the count as well.
      Parameter p(can::Id(c.id), Function::CHT, 50, 4, NoGetter());
      ASSERT_TRUE(ParamStorage::ApplyTo(&p, item));
      EXPECT_EQ(p.GetCount(), c.expected) << c.id << " stored " << unsigned(c.stored);
   }
}

// flatc, reading the stored buffer with the schema, must see what we wrote.
TEST_F(ParamStorageTest, FlatcDecodesStoredBlob)
{
   // Taken from the search path; on a machine without the tool the test is skipped and does not
   // fail.
   const QString flatc = QStandardPaths::findExecutable("flatc");
   if (flatc.isEmpty())
      GTEST_SKIP() << "flatc not installed";
   QTemporaryDir dir;
   ASSERT_TRUE(dir.isValid());
   // The inner buffer is written, because flatc cannot read the LZO block around it.
   const Bytes buffer = Buffer();
   QFile bin(dir.filePath("blob3.bin"));
   ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
   ASSERT_EQ(bin.write(reinterpret_cast<const char*>(buffer.data()), static_cast<qint64>(buffer.size())),
             static_cast<qint64>(buffer.size()));
   bin.close();

   QProcess process;
   // The buffer has no file identifier, so flatc needs --raw-binary to accept it. The -- separates
   // the schema from the data file.
   process.start(flatc, {"--json", "--strict-json", "--raw-binary", "-o", dir.path(),
                         QString(TARVO_SOURCE_DIR) + "/state/parameter/ParamStorage.fbs", "--", bin.fileName()});
   ASSERT_TRUE(process.waitForFinished(30000));
   ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
   // flatc names its output after the input file, so blob3.bin becomes blob3.json.
   QFile json(dir.filePath("blob3.json"));
   ASSERT_TRUE(json.open(QIODevice::ReadOnly));
   const QJsonDocument doc = QJsonDocument::fromJson(json.readAll());
   const QJsonArray items = doc.object().value("items").toArray();
   ASSERT_EQ(items.size(), 4);
   // The fallback of -1 tells a missing id from a real 0. The plain toInt would return 0 for both.
   EXPECT_EQ(items[0].toObject().value("id").toInt(-1), 0);
   EXPECT_EQ(items[1].toObject().value("id").toInt(), 315);
   EXPECT_EQ(items[3].toObject().value("id").toInt(), 1500);
   EXPECT_EQ(items[3].toObject().value("count").toInt(), 3);

   const QJsonObject oil = items[2].toObject();
   EXPECT_EQ(oil.value("id").toInt(), 532);
   EXPECT_EQ(oil.value("name").toString(), "Oil pressure front");
   EXPECT_EQ(oil.value("abbreviation").toString(), "OF");
   EXPECT_EQ(oil.value("displayable").toInt(), 1);
   EXPECT_EQ(oil.value("time_constant").toDouble(), 1500.0);
   const QJsonObject bands = oil.value("bands").toObject();
   EXPECT_EQ(bands.value("low").toDouble(), 0.5);
   // One entry for each of the four Append calls in SetUp; the low limit is a field of its own and
   // not counted.
   EXPECT_EQ(bands.value("values").toArray().size(), 4);
   EXPECT_EQ(bands.value("values").toArray()[3].toDouble(), 7.0);
   EXPECT_EQ(bands.value("colors").toArray()[1].toInt(), 2);
   EXPECT_EQ(bands.value("messages").toArray()[0].toString(), "Oil pressure low");
   EXPECT_EQ(bands.value("audios").toArray()[0].toString(), "Alarm/OilPress.mp3");
   EXPECT_EQ(bands.value("conditions").toArray()[0].toInt(), 5);
   EXPECT_EQ(bands.value("signals").toArray()[0].toInt(), 1);
   EXPECT_EQ(bands.value("delays").toArray()[0].toInt(), 5);

   const QJsonObject attributes = items[1].toObject().value("attributes").toObject();
   // Three keys, because Vx with its value 0 is written too. It is dropped only when the settings
   // are applied.
   EXPECT_EQ(attributes.value("keys").toArray().size(), 3);
   EXPECT_EQ(attributes.value("values").toArray()[1].toDouble(), 40.0);
}

} // namespace paramstoragetest
