// The engine unit's configuration record and its backup file ("riloGavo",
// size, CRC): byte layout, round trip, damaged files, old and unknown record
// versions, and saves that cannot be completed.

#include "foundation/checksum/Crc.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "options/rilo/RiloData.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Accepts the first bytes written, then refuses.
class ShortFile : public file::AbstractFile
{
public:
   explicit ShortFile(std::uint32_t room) : m_room(room) {}
   bool Close() override { return true; }
   bool Sync() override { return true; }
   std::uint32_t Read(void*, std::uint32_t) override { return 0; }
   std::uint32_t Write(const void*, std::uint32_t count) override
   {
      // The subtraction is unsigned and relies on m_pos never exceeding m_room. With room 100 and
      // position 90, a write of 16 bytes takes 10 and returns 10, which is how the caller learns
      // that the file is full.
      const std::uint32_t n = std::min(count, m_room - m_pos);
      m_pos += n;
      return n;
   }
   bool Seek(std::uint32_t pos) override
   {
      // Clamping keeps the position within the room; beyond it, the subtraction in Write would
      // wrap to a huge count.
      m_pos = std::min(pos, m_room);
      return true;
   }
   std::uint32_t GetPos() const override { return m_pos; }
   std::uint32_t GetSize() const override { return m_pos; }

private:
   std::uint32_t m_room;
   std::uint32_t m_pos = 0;
};

// Gives every scalar a value other than its default, so a field lost on the way to the file and
// back shows up in the comparison.
rilo::Data MakeData()
{
   rilo::Data data;
   data.channels.SetChannelCount(2);
   // Fills the second of two channels, so finding these words at the right offset also proves the
   // 24-byte stride: six words of 4 bytes.
   data.channels.GetChannel(1)->words = {0x01900102u, 0x64C80001u, 2, 0, 0, 0};
   data.tanks[0].SetCoefficient(1, 1.0f);
   data.tanks[0].SetCoefficient(5, 100.0f);
   data.tanks[0].SetDefaultShape(5000);
   // Word 70 begins at byte 280 and is the last of a 284-byte tank.
   data.tanks[1].GetWords()[70] = 0xA5A5A5A5u; // reserved: kept as it came
   data.engineType = 300;
   data.switchFunction = 1;
   data.startSwitchRpm = 2500;
   data.fuelFlowFactor = 1.25f;
   return data;
}

// Uses EXPECT_TRUE because the fatal ASSERT macros cannot be used in a function that returns a
// value.
QByteArray Save(const rilo::Backup& backup)
{
   file::ByteArrayFile f;
   EXPECT_TRUE(backup.Save(f));
   return f.GetArray();
}

// Copies the bytes because the offsets used, such as 19 and 25, are not aligned for a 32-bit read.
// The value comes out in the byte order of the host.
std::uint32_t U32(const QByteArray& b, int at)
{
   std::uint32_t v = 0;
   std::memcpy(&v, b.constData() + at, 4);
   return v;
}

TEST(RiloBackup, FileLayoutAndRoundTrip)
{
   rilo::Data data;
   const QByteArray bytes = Save(rilo::Backup(0x21, 1234, data));
   // 16-byte header, backup record 2 + 1 + 4, data record 2 + 4 + 4 + channel
   // list 4 + tanks 568 + 4 + 4.
   ASSERT_EQ(bytes.size(), 16 + 7 + 10 + 4 + 568 + 8);
   EXPECT_EQ(bytes.left(8), QByteArray("riloGavo"));
   // The size counts the 16 header bytes too, whereas the CRC below covers only what follows them:
   // 597 of the 613 bytes here.
   EXPECT_EQ(U32(bytes, 8), std::uint32_t(bytes.size()));
   EXPECT_EQ(U32(bytes, 12), common::CRC32::Calc(bytes.constData() + 16, static_cast<std::int32_t>(bytes.size() - 16)));
   EXPECT_EQ(bytes[16], 1);    // backup version
   EXPECT_EQ(bytes[18], 0x21); // hardware version
   EXPECT_EQ(U32(bytes, 19), 1234u);
   // The data record starts at 16 + 7 = 23. Its version takes two bytes, which puts the engine
   // type at 25.
   EXPECT_EQ(bytes[23], 3);                // data version
   EXPECT_EQ(U32(bytes, 25), 0xFFFFFFFFu); // engine type -1

   file::ByteArrayFile f(bytes);
   rilo::Backup loaded;
   ASSERT_TRUE(loaded.Load(f));
   EXPECT_EQ(loaded.GetHardwareVersion(), 0x21);
   EXPECT_EQ(loaded.GetSerial(), 1234u);
   EXPECT_EQ(loaded.GetData().engineType, -1);
   EXPECT_EQ(loaded.GetData().switchFunction, -1);
   EXPECT_EQ(loaded.GetData().startSwitchRpm, -1);
   EXPECT_EQ(loaded.GetData().fuelFlowFactor, 0.0f);
   EXPECT_EQ(loaded.GetData().tanks, data.tanks);
   EXPECT_TRUE(loaded.GetData().channels.IsEmpty());

   // A full configuration comes back whole.
   const rilo::Data full = MakeData();
   file::ByteArrayFile g(Save(rilo::Backup(0x21, 1234, full)));
   // Loads into the object that already holds the default configuration, so every value checked
   // below must have been replaced.
   ASSERT_TRUE(loaded.Load(g));
   EXPECT_EQ(loaded.GetData().channels, full.channels);
   EXPECT_EQ(loaded.GetData().tanks, full.tanks);
   EXPECT_EQ(loaded.GetData().engineType, 300);
   EXPECT_EQ(loaded.GetData().switchFunction, 1);
   EXPECT_EQ(loaded.GetData().startSwitchRpm, 2500);
   EXPECT_EQ(loaded.GetData().fuelFlowFactor, 1.25f);
}

TEST(RiloBackup, DamagedFilesAreRefusedAndChangeNothing)
{
   const QByteArray good = Save(rilo::Backup(0x21, 1234, MakeData()));
   // Differs from both a fresh Backup and the damaged files, so a load that failed halfway would
   // be visible in the checks at the end.
   rilo::Backup kept(0x10, 77, rilo::Data{});

   QByteArray flipped = good;
   // Byte 100 lies behind the header, inside the first tank. Magic and size stay valid, so only
   // the CRC can catch the flipped bit.
   flipped[100] = static_cast<char>(flipped[100] ^ 0x40);
   file::ByteArrayFile f(flipped);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(kept.Load(f));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("MemoryFile CRC failure."), std::string::npos) << log;

   QByteArray magic = good;
   magic[0] = 'R';
   // One byte short, so the size in the header no longer matches the data.
   QByteArray cut = good.left(good.size() - 1);
   for (const QByteArray& bad : {magic, cut, QByteArray()}) {
      file::ByteArrayFile b(bad);
      // GoogleTest allows one stderr capture at a time, so each must be fetched before the next
      // pass starts another.
      testing::internal::CaptureStderr();
      EXPECT_FALSE(kept.Load(b));
      testing::internal::GetCapturedStderr();
   }
   EXPECT_EQ(kept.GetHardwareVersion(), 0x10);
   EXPECT_EQ(kept.GetSerial(), 77u);
   EXPECT_EQ(kept.GetData().engineType, -1);
}

// The data record at versions 1 to 4 over a record of the current one.
TEST(RiloBackup, DataRecordVersions)
{
   file::MemoryFile memory(4096);
   ASSERT_TRUE(memory.Open(0));
   ASSERT_TRUE(MakeData().Write(memory));
   const std::uint32_t size = memory.GetPos();
   std::vector<std::uint8_t> record(memory.GetData(), memory.GetData() + size);
   // Version, engine type, fuel-flow factor, channel list (version, count,
   // 24 bytes a channel), both tanks, start-switch RPM, switch function.
   const auto at = [&](std::size_t pos) {
      std::uint32_t v = 0;
      std::memcpy(&v, record.data() + pos, 4);
      return v;
   };
   ASSERT_EQ(size, 2u + 4 + 4 + (4 + 2 * 24) + 568 + 4 + 4);
   EXPECT_EQ(record[0] | record[1] << 8, 3);
   EXPECT_EQ(at(2), 300u);
   EXPECT_EQ(at(6), std::bit_cast<std::uint32_t>(1.25f));
   // The version fills the low half of the word and the count the high half, giving 0x00020001.
   EXPECT_EQ(at(10), 1u | 2u << 16); // channel list version 1, two channels
   EXPECT_EQ(at(10 + 4 + 24), 0x01900102u);
   EXPECT_EQ(at(62 + 4), std::bit_cast<std::uint32_t>(1.0f)); // tank 1's c1
   // The tanks start at 10 + 4 + 48 = 62. The second begins 284 bytes later, and its word 70
   // another 280 bytes on.
   EXPECT_EQ(at(62 + 284 + 280), 0xA5A5A5A5u);                // tank 2's reserved word
   EXPECT_EQ(at(62 + 568), 2500u);
   EXPECT_EQ(at(62 + 568 + 4), 1u);

   // Changes only the version and leaves the layout of the current record, so an older version
   // shows which trailing fields it does not read. Replacing the low byte is enough, as the high
   // byte of version 3 is zero.
   const auto read = [&](std::uint16_t version, rilo::Data& into) {
      std::vector<std::uint8_t> bytes = record;
      bytes[0] = static_cast<std::uint8_t>(version);
      file::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      return into.Read(in);
   };
   rilo::Data v1;
   ASSERT_TRUE(read(1, v1));
   EXPECT_EQ(v1.engineType, 300);
   EXPECT_EQ(v1.startSwitchRpm, -1);
   EXPECT_EQ(v1.switchFunction, -1);
   rilo::Data v2;
   ASSERT_TRUE(read(2, v2));
   // Version 2 takes in the start-switch RPM, which is stored first; the switch function behind it
   // is read from version 3 on.
   EXPECT_EQ(v2.startSwitchRpm, 2500);
   EXPECT_EQ(v2.switchFunction, -1);
   rilo::Data v4;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(read(4, v4));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("rilo::Data: Invalid version 4 > 3."), std::string::npos) << log;
   EXPECT_EQ(v4.engineType, -1);
   EXPECT_TRUE(v4.channels.IsEmpty());

   // A record cut inside the tanks is not read as complete.
   rilo::Data cut;
   // Leaves 538 of 638 bytes. The tanks span 62 to 630, so the data ends inside the second one.
   file::MemoryFile in(record.data(), size - 100);
   EXPECT_FALSE(cut.Read(in));
}

TEST(RiloBackup, ASaveThatCannotBeCompletedReportsIt)
{
   const rilo::Backup backup(0x21, 1234, MakeData());
   // The complete file would need 16 + 7 + 638 = 661 bytes, so 100 are bound to run out during the
   // save.
   ShortFile room(100);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(backup.Save(room));
   testing::internal::GetCapturedStderr();

   const fs::path dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "rilo-backup";
   // Clears what an earlier run may have left, so the file checked below can only come from this
   // save.
   fs::remove_all(dir);
   fs::create_directories(dir);
   const std::string name = (dir / "Rilo.bak").string();
   ASSERT_TRUE(backup.Save(name));
   {
      file::MemoryFile check(1 << 20);
      EXPECT_NE(check.LoadMagicSizeCrc(name, rilo::Backup::Magic), 0u);
   }
   testing::internal::CaptureStderr();
   // The parent directory does not exist. Save has to report the failure and must not create the
   // directory on the way.
   EXPECT_FALSE(backup.Save((dir / "missing" / "Rilo.bak").string()));
   testing::internal::GetCapturedStderr();
   EXPECT_FALSE(fs::exists(dir / "missing"));
   fs::remove_all(dir);
}

} // namespace
