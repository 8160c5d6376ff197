// The settings image for the other display: which ids travel, the image's
// records, the push it is sent as, and what a receiver stores of it.

#include "can/transfer/SettingsTransfer.h"
#include "options/database/Database.h"
#include "options/tests/support/KillDuringWrite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace transfer = vazu::database::transfer;
using Bytes = std::vector<std::uint8_t>;
using Ids = std::vector<std::uint32_t>;

// Copies the ids into a vector so that EXPECT_EQ can compare them by content; std::span has no
// operator==.
Ids ToIds(std::span<const std::uint32_t> ids)
{
   return Ids(ids.begin(), ids.end());
}

// Gives each test two new databases in a directory of its own; where an image is stored, db plays
// the sender and other the receiver. The directory name joins the process id and the test name, so
// test processes running side by side do not share files.
class SettingsTransferTest : public testing::Test
{
protected:
   void SetUp() override
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp"
          / ("settings-transfer-" + std::to_string(::getpid()) + "-"
             + testing::UnitTest::GetInstance()->current_test_info()->name());
      // The fixture does not delete the directory afterwards, and process ids are reused, so
      // leftovers of an earlier run are removed before the databases open.
      fs::remove_all(dir);
      fs::create_directories(dir);
      testing::internal::CaptureStdout();
      db = std::make_unique<vazu::database::Database>(dir / "Tarvo.sqlite");
      other = std::make_unique<vazu::database::Database>(dir / "Other.sqlite");
      testing::internal::GetCapturedStdout();
   }
   fs::path dir;
   std::unique_ptr<vazu::database::Database> db;
   std::unique_ptr<vazu::database::Database> other;
};

TEST(SettingsKeysTest, OnlyAFirstAndASecondDisplayExchangeTheTwentyOneIds)
{
   // Pins the numbers as well as the order. An option id holds its key in the upper 16 bits and 6
   // in the lower: 65542 is 1 << 16 | 6, and 6553606 is 100 << 16 | 6.
   const Ids expected{0,       2,       3,       4,       6,       65542,   131078,  1310726, 1376262, 1441798, 1572870,
                      1638406, 1703942, 1769478, 1835014, 2031622, 2097158, 2162694, 6553606, 6684678, 6815750};
   EXPECT_EQ(ToIds(transfer::MakeKeys(10, false, 28, true)), expected);
   EXPECT_EQ(ToIds(transfer::MakeKeys(28, true, 10, false)), expected);
   // The hardware ids may be equal; it is the slave flags that have to differ.
   EXPECT_EQ(ToIds(transfer::MakeKeys(10, true, 10, false)), expected);
   EXPECT_TRUE(transfer::MakeKeys(10, true, 28, true).empty());
   EXPECT_TRUE(transfer::MakeKeys(10, false, 10, false).empty());
   // Hardware id 3 maps to 0, so differing flags alone do not make a pair.
   EXPECT_TRUE(transfer::MakeKeys(10, false, 3, true).empty());
   EXPECT_EQ(transfer::detail::ToDevice(18, true), 0u);
}

// Runs Transfer with no ids, with two ids and with a push that fails. The push is a lambda that
// records its arguments, so the test needs no bus.
TEST_F(SettingsTransferTest, TransferSendsOneImageAsPush65OrNothing)
{
   int calls = 0;
   Bytes sent;
   std::uint8_t node = 0;
   transfer::PushDii dii;
   const transfer::PushFunction push = [&](std::uint8_t n, transfer::PushDii d, std::span<const std::uint8_t> bytes) {
      ++calls;
      node = n;
      dii = d;
      // The bytes are copied because the span views an image local to Transfer, which is gone once
      // Transfer returns.
      sent.assign(bytes.begin(), bytes.end());
      return true;
   };
   // Two first displays share no ids, so Transfer reports success without calling push.
   EXPECT_TRUE(transfer::Transfer(push, 201, *db, transfer::MakeKeys(10, false, 10, false)));
   EXPECT_EQ(calls, 0);

   const std::uint32_t maps = 100u << 16 | 6u;
   ASSERT_TRUE(db->ImplSetBLOB(maps, Bytes{0xAA, 0xBB, 0x10}));
   testing::internal::CaptureStderr();
   EXPECT_TRUE(transfer::Transfer(push, 201, *db, Ids{4, maps}));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(calls, 1);
   EXPECT_EQ(node, 201);
   EXPECT_EQ(dii.GetRaw(), transfer::PushDii(can::service::push::DId::Options).GetRaw());
   EXPECT_EQ(dii.GetIdNumber(), 65u);
   // Row 4 was never stored, so its record is a bare header. The second record has id 0x00640006
   // as 6, 0, 100, 0, then size 3 and its three bytes: 8 + 8 + 3 = 19 bytes in all.
   EXPECT_EQ(sent, (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 6, 0, 100, 0, 3, 0, 0, 0, 0xAA, 0xBB, 0x10}));

   const transfer::PushFunction fails = [](std::uint8_t, transfer::PushDii, std::span<const std::uint8_t>) {
      return false;
   };
   testing::internal::CaptureStderr();
   // The image for id 4 is not empty, so the push is called and its false has to come back
   // unchanged.
   EXPECT_FALSE(transfer::Transfer(fails, 201, *db, Ids{4}));
   testing::internal::GetCapturedStderr();
}

// Takes SplitBLOB through its limits: a lone header, a run of whole records, tails too short for a
// header, and a record larger than the image.
TEST_F(SettingsTransferTest, SplitKeepsWholeRecordsOnly)
{
   testing::internal::CaptureStderr();
   const Bytes empty = transfer::MakeBLOB(*db, Ids{4});
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(empty.size(), 8u);
   EXPECT_TRUE(transfer::SplitBLOB(empty).empty());
   EXPECT_TRUE(transfer::MakeBLOB(*db, Ids{}).empty());

   Bytes image;
   for (std::uint32_t i = 0; i < 17; ++i) {
      // Records 0 to 15 carry i + 1 bytes and the last carries none, which covers a record whose
      // data would begin exactly at the end of the image.
      const std::uint32_t size = i == 16 ? 0 : i + 1;
      // The headers are written by hand, not by MakeBLOB, so a layout error made on both sides
      // would still show.
      for (std::uint32_t v : {i, size}) {
         for (int b = 0; b < 4; ++b) {
            image.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
         }
      }
      image.insert(image.end(), size, static_cast<std::uint8_t>(i));
   }
   const auto records = transfer::SplitBLOB(image);
   ASSERT_EQ(records.size(), 17u);
   EXPECT_EQ(records[3].id, 3u);
   // With parentheses this is four bytes of value 3, matching record 3: size 3 + 1, filled with
   // its own id.
   EXPECT_EQ(Bytes(records[3].blob.begin(), records[3].blob.end()), Bytes(4, 3));
   EXPECT_TRUE(records[16].blob.empty());

   for (std::size_t tail = 1; tail < 8; ++tail) {
      Bytes cut = image;
      cut.insert(cut.end(), tail, 0xFF);
      EXPECT_EQ(transfer::SplitBLOB(cut).size(), 17u) << tail;
   }
   // A record that claims more than the image holds is not read past it.
   Bytes over = image;
   // Id 9 claims 0xFFFF = 65535 bytes but only two follow; the 17 records before it must survive.
   over.insert(over.end(), {9, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 2});
   testing::internal::CaptureStderr();
   EXPECT_EQ(transfer::SplitBLOB(over).size(), 17u);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("runs past the image"), std::string::npos);
}

// Stores an image of db's rows, plus two records outside the id list, into other. Listed rows must
// then equal the sender's, and unlisted ones must keep what the receiver had.
TEST_F(SettingsTransferTest, AReceiverStoresOnlyTheIdsTheTransferSends)
{
   const auto ids = transfer::MakeKeys(10, false, 28, true);
   const std::uint32_t serialPorts = 30u << 16 | 6u;
   ASSERT_TRUE(db->ImplSetBLOB(2, Bytes{1, 2, 3}));
   ASSERT_TRUE(db->ImplSetBLOB(serialPorts, Bytes{7, 7, 0x11}));
   ASSERT_TRUE(other->ImplSetBLOB(4, Bytes{9})); // the sender has no row 4
   ASSERT_TRUE(other->ImplSetBLOB(serialPorts, Bytes{5, 0x11}));
   ASSERT_TRUE(other->ImplSetBLOB(5, Bytes{8}));

   testing::internal::CaptureStderr();
   Bytes image = transfer::MakeBLOB(*db, ids);
   // A forged record for this display's own wiring and one for the engine-unit backup.
   for (const std::uint32_t forged : {serialPorts, 5u}) {
      // Each record is an id with its low byte first, a size of 1 and the byte 0x42. Both ids are
      // below 1 << 24, so the top id byte is a plain 0: 0x1E0006 becomes 06 00 1E 00.
      image.insert(image.end(), {static_cast<std::uint8_t>(forged), static_cast<std::uint8_t>(forged >> 8),
                                 static_cast<std::uint8_t>(forged >> 16), 0, 1, 0, 0, 0, 0x42});
   }
   const transfer::Received received = transfer::StoreReceived(*other, image, ids);
   const std::string err = testing::internal::GetCapturedStderr();
   // Ids without a row at the sender count too, because MakeBLOB writes a record for each id.
   EXPECT_EQ(received.stored, 21u);
   EXPECT_EQ(received.refused, 2u);
   EXPECT_NE(err.find("record 0x1e0006 refused"), std::string::npos) << err;
   for (const std::uint32_t id : ids) {
      EXPECT_EQ(other->ImplGetBLOB(id), db->ImplGetBLOB(id)) << id;
   }
   EXPECT_TRUE(other->ImplGetBLOB(4).empty()); // reset to its defaults
   EXPECT_EQ(other->ImplGetBLOB(serialPorts), (Bytes{5, 0x11}));
   EXPECT_EQ(other->ImplGetBLOB(5), (Bytes{8}));
}

// The receiver was killed after 8 of the 21 rows of an image: it holds the
// rows of the image before, none of the new one (never a mix of two).
TEST_F(SettingsTransferTest, AReceiverKilledHalfWayThroughAnImageKeepsTheOneBefore)
{
   const auto ids = transfer::MakeKeys(10, false, 28, true);
   for (const std::uint32_t id : ids) {
      // Sender rows are two bytes starting with 0x0B and receiver rows the single byte 0x0A, so
      // one row taken from the new image is enough to fail the check below.
      ASSERT_TRUE(db->ImplSetBLOB(id, Bytes{0x0B, static_cast<std::uint8_t>(id)}));
      ASSERT_TRUE(other->ImplSetBLOB(id, Bytes{0x0A}));
   }
   testing::internal::CaptureStderr();
   const Bytes image = transfer::MakeBLOB(*db, ids);
   testing::internal::GetCapturedStderr();
   // The fixture lets go of Other.sqlite before KillDuringWrite is given the same path; it is
   // opened again below to read what is left on disk.
   other.reset();

   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   const int signal = testsupport::KillDuringWrite(
      dir / "Other.sqlite", 8, [&](vazu::database::Database& d) { transfer::StoreReceived(d, image, ids); });
   testing::internal::GetCapturedStderr();
   other = std::make_unique<vazu::database::Database>(dir / "Other.sqlite");
   testing::internal::GetCapturedStdout();
   // Unchanged rows alone would also be seen if the store had never run, so the signal is checked
   // as well.
   EXPECT_EQ(signal, SIGKILL);
   for (const std::uint32_t id : ids) {
      EXPECT_EQ(other->ImplGetBLOB(id), Bytes{0x0A}) << id;
   }
   // Stored again undisturbed, the image is taken whole; the same image once
   // more changes nothing.
   testing::internal::CaptureStderr();
   // All rows differ the first time. The second call writes them again, but each compares equal to
   // what is already there, so changed is 0.
   EXPECT_EQ(transfer::StoreReceived(*other, image, ids).changed, ids.size());
   EXPECT_EQ(transfer::StoreReceived(*other, image, ids).changed, 0u);
   testing::internal::GetCapturedStderr();
   for (const std::uint32_t id : ids) {
      EXPECT_EQ(other->ImplGetBLOB(id), db->ImplGetBLOB(id)) << id;
   }
}

} // namespace
