// The option framework: the stored form of a block (checked against flatc
// with the block's schema), the envelope cases a reader ignores or refuses,
// the dirty rule, and loading and saving through the settings database.

#include "foundation/compress/Blob.h"
#include "options/OptionContainer.h"
#include "options/OptionFiko.h"
#include "options/Options.h"
#include "options/database/Database.h"
#include "options/tests/support/KillDuringWrite.h"
#include "options/tests/support/SettingsDatabaseTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<option::Fiko::Item>;
using F = fiko::config::Function;
using A = fiko::config::Action;
using testsupport::Shell;

// The folder below test-tmp that holds this file's test folders.
constexpr const char* Topic = "options-framework";

option::Fiko Block(const Keys& keys)
{
   option::Fiko f;
   f.SetItems(keys);
   return f;
}

const Keys Sample{{1001, 0, F::Key1, A::Pager, A::LongPager, 0},
                  {1001, 2222, F::WheelTurn, A::Wheel, A::NotUsed, 0},
                  {7, 0, F::Key2, A::User, A::LongUser, 0}};

TEST(OptionStoredFormTest, IsTheSchemasTableInTheEnvelopeAsFlatcReadsIt)
{
   const Bytes blob = Block(Sample).Pack();
   ASSERT_GT(blob.size(), 1u);
   EXPECT_EQ(blob.back(), 0x11); // format 1, zero-run coded

   if (std::system("flatc --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "flatc missing";
   }
   const fs::path dir = testsupport::TestDir(Topic);
   const common::UnpackedBLOB opened = common::UnpackBLOB(blob);
   const auto payload = opened.Payload();
   std::ofstream(dir / "fiko.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
   const std::string out = Shell("cd '" + dir.string() + "' && flatc --json --strict-json --raw-binary "
                                 + TARVO_SOURCE_DIR + "/options/OptionFiko.fbs -- fiko.bin && cat fiko.json");
   std::string compact;
   for (char c : out) {
      if (c != ' ' && c != '\n') {
         compact += c;
      }
   }
   EXPECT_EQ(compact, R"({"items":[{"grip":1001,"function":1,"action":8,"long_action":28},)"
                      R"({"grip":1001,"display":2222,"function":20,"action":9},)"
                      R"({"grip":7,"function":2,"action":7,"long_action":27}]})")
      << out;
}

TEST(OptionStoredFormTest, EveryCompressionRoundTripsWithItsInfoByte)
{
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbb.CreateVector(Bytes(300, 0)));
   const Bytes plain(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
   const std::pair<common::BLOBCompression, std::uint8_t> cases[] = {{common::BLOBCompression::None, 0x10},
                                                                     {common::BLOBCompression::Zeros, 0x11},
                                                                     {common::BLOBCompression::LZO, 0x12}};
   for (const auto& [compression, info] : cases) {
      const Bytes stored = option::PackStoredForm(fbb, compression);
      EXPECT_EQ(stored.back(), info);
      const auto opened = option::OpenStoredForm(stored, "test");
      ASSERT_TRUE(opened);
      const auto payload = opened->Payload();
      EXPECT_EQ(Bytes(payload.begin(), payload.end()), plain) << int(info);
   }
}

TEST(OptionStoredFormTest, ReadersIgnoreOrRefuseWhatIsNotAWholeBlockAndKeepTheirValues)
{
   const Bytes good = Block(Sample).Pack();
   Bytes otherFormat = good;
   otherFormat.back() = 0x20;
   Bytes unknownCompression = good;
   unknownCompression.back() = 0x13;
   Bytes cut(good.begin(), good.begin() + 6);
   cut.push_back(0x10);
   Bytes garbage(40, 0xEE);
   garbage.push_back(0x10);
   Bytes brokenZeros = {0xFF, 0xFF, 0x01, 0x11}; // claims 65535 bytes
   const struct
   {
      const char* name;
      Bytes blob;
      bool logged;
   } cases[] = {
      {"empty", {}, false},
      {"format 2", otherFormat, false},
      {"only the info byte", {0x10}, false},
      {"compression 3", unknownCompression, true},
      {"cut table", cut, true},
      {"garbage table", garbage, true},
      {"zero-run coding past its data", brokenZeros, true},
   };
   for (const auto& c : cases) {
      option::Fiko f = Block({{5, 0, F::Key5, A::Ok, A::NotUsed, 0}}); // dirty from the setter
      ASSERT_TRUE(f.IsDirty());
      testing::internal::CaptureStderr();
      EXPECT_FALSE(f.Unpack(c.blob)) << c.name;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(!err.empty(), c.logged) << c.name << ": " << err;
      EXPECT_EQ(f.GetItems(), (Keys{{5, 0, F::Key5, A::Ok, A::NotUsed, 0}})) << c.name;
      EXPECT_TRUE(f.IsDirty()) << c.name;
   }

   // A whole block is read and leaves the block clean.
   option::Fiko f = Block({{5, 0, F::Key5, A::Ok, A::NotUsed, 0}});
   EXPECT_TRUE(f.Unpack(good));
   EXPECT_EQ(f.GetItems(), Sample);
   EXPECT_FALSE(f.IsDirty());
}

TEST(OptionStoredFormTest, TheEnvelopeReaderItselfRaisesOnAnUnknownCompression)
{
   const Bytes blob = {0x01, 0x02, 0x13};
   try {
      common::UnpackBLOB(blob);
      FAIL() << "no exception";
   } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unsupported BLOB compression.");
   }
}

TEST(OptionBaseTest, SettersMarkAChangeAndNeverClearTheFlag)
{
   option::Azimuth a;
   a.SetReference(1); // unchanged
   EXPECT_FALSE(a.IsDirty());
   a.SetDeclination(0.1f);
   EXPECT_TRUE(a.IsDirty());
   a.SetDeclination(0.1f); // unchanged, but stays dirty
   EXPECT_TRUE(a.IsDirty());

   option::Units u;
   u.SetKey(parameter::UnitGroup::Speed, u.GetKey(parameter::UnitGroup::Speed));
   EXPECT_FALSE(u.IsDirty());
}

TEST(OptionContainerTest, FindsBlocksByKeyAndPacksThroughTheirSerializers)
{
   option::ModelVisible options;
   EXPECT_FALSE(options.IsDirty());
   EXPECT_EQ(options.Find(77), nullptr);
   EXPECT_TRUE(options.GetBLOB(77).empty());
   EXPECT_FALSE(options.SetBLOB(77, Block(Sample).Pack()));

   ASSERT_NE(options.Find(option::key::Fiko), nullptr);
   EXPECT_EQ(options.Find(option::key::Fiko)->block, &options.fiko);
   EXPECT_TRUE(options.SetBLOB(option::key::Fiko, Block(Sample).Pack()));
   EXPECT_EQ(options.fiko.GetItems(), Sample);
   EXPECT_EQ(options.GetBLOB(option::key::Fiko), Block(Sample).Pack());
   EXPECT_FALSE(options.IsDirty());
   options.fiko.SetItems({});
   EXPECT_TRUE(options.IsDirty());
}

class OptionDatabaseTest : public testsupport::SettingsDatabaseTest
{
protected:
   OptionDatabaseTest() : SettingsDatabaseTest(Topic) {}

   void SetUp() override
   {
      SettingsDatabaseTest::SetUp();
      // Two blocks of one kind under two keys: one row can fail alone.
      options.Register(option::key::Fiko, first, std::make_unique<option::serialize::Fiko>());
      options.Register(option::key::SerialPort, second, std::make_unique<option::serialize::Fiko>());
   }
   std::string Load()
   {
      testing::internal::CaptureStdout();
      options.Load(*db);
      return testing::internal::GetCapturedStdout();
   }
   bool Save(std::string* out = nullptr)
   {
      testing::internal::CaptureStdout();
      const bool saved = options.Save(*db);
      const std::string text = testing::internal::GetCapturedStdout();
      if (out != nullptr) {
         *out = text;
      }
      return saved;
   }

   option::Container options;
   option::Fiko first;
   option::Fiko second;
};

TEST_F(OptionDatabaseTest, SavesOnlyDirtyBlocksAndLoadsThemBack)
{
   EXPECT_EQ(Load(), "LoadOption: 29 size 0, back -1\nLoadOption: 30 size 0, back -1\n");
   EXPECT_FALSE(options.IsDirty());
   std::string out;
   EXPECT_FALSE(Save(&out));
   EXPECT_EQ(out, "");

   second.SetItems(Sample);
   EXPECT_TRUE(Save(&out));
   const Bytes stored = Block(Sample).Pack();
   EXPECT_EQ(out, "SaveOption: 30 size " + std::to_string(stored.size()) + ", back 17\n");
   EXPECT_EQ(db->ImplGetBLOB(30u << 16 | 6u), stored);
   EXPECT_FALSE(options.IsDirty());
   EXPECT_FALSE(Save());

   option::Container reloaded;
   option::Fiko copy;
   reloaded.Register(option::key::SerialPort, copy, std::make_unique<option::serialize::Fiko>());
   testing::internal::CaptureStdout();
   reloaded.Load(*db);
   EXPECT_EQ(testing::internal::GetCapturedStdout(),
             "LoadOption: 30 size " + std::to_string(stored.size()) + ", back 17\n");
   EXPECT_EQ(copy.GetItems(), Sample);
   EXPECT_FALSE(copy.IsDirty());
}

TEST_F(OptionDatabaseTest, ARowWithAnUnknownCompressionCostsOnlyItsBlock)
{
   Bytes broken = Block({{2, 0, F::Key2, A::User, A::NotUsed, 0}}).Pack();
   broken.back() = 0x13;
   ASSERT_TRUE(db->ImplSetBLOB(29u << 16 | 6u, broken));
   ASSERT_TRUE(db->ImplSetBLOB(30u << 16 | 6u, Block(Sample).Pack()));

   testing::internal::CaptureStderr();
   const std::string out = Load();
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(out.find("LoadOption: 29 size " + std::to_string(broken.size()) + ", back 19\n"), std::string::npos);
   EXPECT_NE(err.find("Unsupported BLOB compression."), std::string::npos) << err;
   EXPECT_TRUE(first.GetItems().empty()); // its defaults
   EXPECT_EQ(second.GetItems(), Sample);
}

TEST_F(OptionDatabaseTest, ASaveKilledAfterItsFirstRowLeavesEveryBlockAsBefore)
{
   const std::vector<option::Fiko::Item> old = {{1, 1, F::Key1, A::APDisable, A::NotUsed, 0}};
   first.SetItems(old);
   second.SetItems(old);
   ASSERT_TRUE(Save());
   first.SetItems(Sample);
   second.SetItems(Sample);
   testing::internal::CaptureStdout();
   const int signal = testsupport::KillDuringWrite(dir / "Tarvo.sqlite", 1,
                                                   [this](vazu::database::Database& d) { options.Save(d); });
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(signal, SIGKILL);
   EXPECT_EQ(db->ImplGetBLOB(29u << 16 | 6u), Block(old).Pack());
   EXPECT_EQ(db->ImplGetBLOB(30u << 16 | 6u), Block(old).Pack());
}

TEST_F(OptionDatabaseTest, AFailedStoreKeepsTheBlockDirtyAndSaveReportsIt)
{
   first.SetItems({{1, 1, F::Key1, A::APDisable, A::NotUsed, 0}});
   ASSERT_TRUE(Save());
   first.SetItems(Sample);
   second.SetItems(Sample);

   sqlite3* other = nullptr;
   ASSERT_EQ(sqlite3_open((dir / "Tarvo.sqlite").c_str(), &other), SQLITE_OK);
   ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(Save());
   const std::string err = testing::internal::GetCapturedStderr();
   // One transaction: both blocks wait for the next save.
   EXPECT_NE(err.find("SaveOption: 29, 30 not stored"), std::string::npos) << err;
   EXPECT_TRUE(first.IsDirty());
   EXPECT_TRUE(second.IsDirty());
   sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
   sqlite3_close(other);

   EXPECT_EQ(db->ImplGetBLOB(29u << 16 | 6u),
             Block({{1, 1, F::Key1, A::APDisable, A::NotUsed, 0}}).Pack()); // the old row
   EXPECT_TRUE(Save());                                                     // the next save writes both
   EXPECT_FALSE(options.IsDirty());
   EXPECT_EQ(db->ImplGetBLOB(29u << 16 | 6u), Block(Sample).Pack());
}

} // namespace
