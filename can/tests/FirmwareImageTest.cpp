#include "can/firmware/EspImage.h"
#include "can/firmware/SuperFastHash.h"
#include "can/firmware/UnitProgrammer.h"
#include "can/tests/support/FirmwareFiles.h"
#include "can/tests/support/TestFolder.h"
#include "foundation/file/QtFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using cantest::MakeHashImage;
using cantest::PutWord;
using cantest::WriteFile;

// The hash written out step by step from its description, byte by byte, to
// cross-check the chunked one on groups and every tail length.
std::uint32_t ReferenceHash(const std::vector<std::uint8_t>& d)
{
   std::uint32_t h = 0;
   std::size_t i = 0;
   for (; i + 4 <= d.size(); i += 4) {
      h += d[i] + (static_cast<std::uint32_t>(d[i + 1]) << 8);
      const std::uint32_t t = ((d[i + 2] + (static_cast<std::uint32_t>(d[i + 3]) << 8)) << 11) ^ h;
      h = (h << 16) ^ t;
      h += h >> 11;
   }
   switch (d.size() - i) {
   case 3:
      h += d[i] + (static_cast<std::uint32_t>(d[i + 1]) << 8);
      h ^= h << 16;
      h ^= static_cast<std::uint32_t>(d[i + 2]) << 18;
      h += h >> 11;
      break;
   case 2:
      h += d[i] + (static_cast<std::uint32_t>(d[i + 1]) << 8);
      h ^= h << 11;
      h += h >> 17;
      break;
   case 1:
      h += d[i];
      h ^= h << 10;
      h += h >> 1;
      break;
   default: break;
   }
   h ^= h << 3;
   h += h >> 5;
   h ^= h << 4;
   h += h >> 17;
   h ^= h << 25;
   h += h >> 6;
   return h;
}

TEST(FirmwareImageTest, SuperFastHashVariant)
{
   const std::uint8_t abc[] = {'a', 'b', 'c'};
   EXPECT_EQ(firmware::sfh::Hash(abc), 0xE5186B3Au);

   // High bytes in the tail are taken unsigned; chunks may split groups.
   std::vector<std::uint8_t> data(1029);
   for (std::size_t i = 0; i < data.size(); ++i) {
      data[i] = static_cast<std::uint8_t>(0xF7 - i * 13);
   }
   for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 7u, 1029u}) {
      const std::vector<std::uint8_t> part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_EQ(firmware::sfh::Hash(part), ReferenceHash(part)) << n;
   }
   firmware::sfh::Hasher chunked;
   for (std::size_t at = 0; at < data.size(); at += 5) {
      chunked.Add(std::span<const std::uint8_t>(data).subspan(at, std::min<std::size_t>(5, data.size() - at)));
   }
   EXPECT_EQ(chunked.Finish(), ReferenceHash(data));
}

class FirmwareFileTest : public ::testing::Test
{
protected:
   std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
   {
      const std::string path = folder.Path() + "/" + name;
      WriteFile(path, bytes);
      return path;
   }
   bool Check(const std::string& path, can::UnitProgrammer::BinType type, firmware::BinInfo* info = nullptr)
   {
      file::FileQt f;
      if (!f.Open(path, file::FileQt::Mode::Read)) {
         return false;
      }
      return can::UnitProgrammer::ReadBin(f, type, info);
   }

   cantest::TestFolder folder{"firmware-image"};
};

TEST_F(FirmwareFileTest, HashImageIsCheckedAndIdentified)
{
   const std::string path = Write("good.bin", MakeHashImage(3000, 0x37, 0x21, 4711));
   firmware::BinInfo info;
   ASSERT_TRUE(Check(path, can::UnitProgrammer::BinType::Hash, &info));
   EXPECT_EQ(info, (firmware::BinInfo{0x37, 4711, 0x21, 0x4000}));
}

TEST_F(FirmwareFileTest, DamagedOrShortHashImagesAreRefused)
{
   std::vector<std::uint8_t> image = MakeHashImage(3000, 0x37, 0x21, 4711);
   std::vector<std::uint8_t> flipped = image;
   flipped[0x4000 + 2000] ^= 0x10;
   EXPECT_FALSE(Check(Write("flipped.bin", flipped), can::UnitProgrammer::BinType::Hash));
   // A flip in the head, which is never sent, does not matter.
   std::vector<std::uint8_t> head = image;
   head[100] ^= 0xFF;
   EXPECT_TRUE(Check(Write("head.bin", head), can::UnitProgrammer::BinType::Hash));
   // Cut: the end offset no longer matches and the last bytes are missing.
   const std::vector<std::uint8_t> cut(image.begin(), image.end() - 10);
   EXPECT_FALSE(Check(Write("cut.bin", cut), can::UnitProgrammer::BinType::Hash));
   EXPECT_FALSE(Check(Write("tiny.bin", std::vector<std::uint8_t>(0x4008)), can::UnitProgrammer::BinType::Hash));
}

TEST_F(FirmwareFileTest, CheckedRangeIsTakenFromTheFileAndMustHoldBytes)
{
   // Real images may check a range that starts after the identity words or
   // ends before padding: accepted, the bytes outside are logged once.
   struct Case
   {
      const char* name;
      std::uint32_t start;
      std::uint32_t end; // 0: the end of the file
      bool accepted;
   };
   const std::vector<Case> cases = {
      {"whole.bin", 0x400C, 0, true},       {"padding.bin", 0x400C, 0x4100, true},
      {"late.bin", 0x40A4, 0, true},        {"checkwords.bin", 0x4000, 0, false}, // would hash its own expected value
      {"words.bin", 0x4004, 0, true},       {"head.bin", 0x0100, 0x0200, false},  // nothing that is sent
      {"empty.bin", 0x4100, 0x4100, false}, {"backwards.bin", 0x4100, 0x4010, false},
   };
   for (const Case& c : cases) {
      std::vector<std::uint8_t> image = MakeHashImage(3000, 0x37, 0x21, 4711);
      const std::uint32_t end = c.end != 0 ? c.end : static_cast<std::uint32_t>(image.size());
      PutWord(image, 0x4004, c.start);
      PutWord(image, 0x4008, end);
      if (c.start < end) {
         PutWord(image, 0x4000,
                 firmware::sfh::Hash(std::span<const std::uint8_t>(image.data() + c.start, end - c.start)));
      }
      EXPECT_EQ(Check(Write(c.name, image), can::UnitProgrammer::BinType::Hash), c.accepted) << c.name;
   }
   // Beyond the end of the file: refused.
   std::vector<std::uint8_t> past = MakeHashImage(3000, 0x37, 0x21, 4711);
   PutWord(past, 0x4008, static_cast<std::uint32_t>(past.size() + 4));
   EXPECT_FALSE(Check(Write("past.bin", past), can::UnitProgrammer::BinType::Hash));
}

TEST_F(FirmwareFileTest, BytesOutsideTheCheckedRangeAreLoggedOncePerImage)
{
   // An image of its own (the same image was logged by the test before).
   std::vector<std::uint8_t> image = MakeHashImage(3100, 0x37, 0x21, 4712);
   PutWord(image, 0x4004, 0x40A4);
   PutWord(image, 0x4000,
           firmware::sfh::Hash(std::span<const std::uint8_t>(image.data() + 0x40A4, image.size() - 0x40A4)));
   const std::string path = Write("logged.bin", image);
   testing::internal::CaptureStderr();
   EXPECT_TRUE(Check(path, can::UnitProgrammer::BinType::Hash));
   EXPECT_TRUE(Check(path, can::UnitProgrammer::BinType::Hash));
   const std::string log = testing::internal::GetCapturedStderr();
   const std::string line = "Firmware image: 152 sent bytes lie outside the checked range";
   const auto first = log.find(line);
   ASSERT_NE(first, std::string::npos) << log;
   EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST(FirmwareEspTest, VersionText)
{
   firmware::BinInfo info;
   ASSERT_TRUE(firmware::esp::ParseVersionText("2.1,345,2.0", &info));
   EXPECT_EQ(info, (firmware::BinInfo{0x21, 345, 0x20, 0}));
   EXPECT_FALSE(firmware::esp::ParseVersionText("2.1.0,345,2.0", &info));
   EXPECT_FALSE(firmware::esp::ParseVersionText("2.1,345", &info));
   EXPECT_FALSE(firmware::esp::ParseVersionText("2,345,2.0", &info));
   ASSERT_TRUE(firmware::esp::ParseVersionText("x.1,abc,2.", &info)); // not numbers: 0
   EXPECT_EQ(info, (firmware::BinInfo{0x01, 0, 0x20, 0}));
}

// An ESP32 image: version text at 48, the SHA-256 of everything before the
// digest appended as `sha256sum` computes it.
class EspFileTest : public FirmwareFileTest
{
protected:
   std::vector<std::uint8_t> MakeBody(const std::string& version, std::size_t size = 4133)
   {
      std::vector<std::uint8_t> body(size);
      for (std::size_t i = 0; i < body.size(); ++i) {
         const bool text = i >= 48 && i < 80;
         const std::size_t t = i - 48;
         body[i] = text ? (t < version.size() ? static_cast<std::uint8_t>(version[t]) : 0)
                        : static_cast<std::uint8_t>(i * 31 + 5);
      }
      return body;
   }
   // The digest from the sha256sum program, or empty when it is not there.
   std::vector<std::uint8_t> Sha256Sum(const std::string& path)
   {
      const std::string command = "sha256sum '" + path + "' 2>/dev/null";
      std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
      std::array<char, 65> hex{};
      if (!pipe || std::fread(hex.data(), 1, 64, pipe.get()) != 64) {
         return {};
      }
      std::vector<std::uint8_t> digest;
      for (int i = 0; i < 64; i += 2) {
         digest.push_back(static_cast<std::uint8_t>(std::stoul(std::string(hex.data() + i, 2), nullptr, 16)));
      }
      return digest;
   }
};

TEST_F(EspFileTest, DigestAgreesWithSha256sum)
{
   std::vector<std::uint8_t> image = MakeBody("2.1,345,2.0");
   const std::vector<std::uint8_t> digest = Sha256Sum(Write("body.bin", image));
   if (digest.empty()) {
      GTEST_SKIP() << "sha256sum not available";
   }
   image.insert(image.end(), digest.begin(), digest.end());
   firmware::BinInfo info;
   ASSERT_TRUE(Check(Write("esp.bin", image), can::UnitProgrammer::BinType::Esp, &info));
   EXPECT_EQ(info, (firmware::BinInfo{0x21, 345, 0x20, 0}));

   std::vector<std::uint8_t> damaged = image;
   damaged[1000] ^= 1;
   EXPECT_FALSE(Check(Write("damaged.bin", damaged), can::UnitProgrammer::BinType::Esp));
   EXPECT_FALSE(Check(Write("short.bin", std::vector<std::uint8_t>(image.end() - 32, image.end())),
                      can::UnitProgrammer::BinType::Esp));
}

TEST_F(EspFileTest, LongVersionTextIsCutAt15Characters)
{
   std::vector<std::uint8_t> image = MakeBody("12.10,123456,2.0");
   const std::vector<std::uint8_t> digest = Sha256Sum(Write("body.bin", image));
   if (digest.empty()) {
      GTEST_SKIP() << "sha256sum not available";
   }
   image.insert(image.end(), digest.begin(), digest.end());
   firmware::BinInfo info;
   ASSERT_TRUE(Check(Write("long.bin", image), can::UnitProgrammer::BinType::Esp, &info));
   EXPECT_EQ(info.softwareVersion, 0xCAu);
   EXPECT_EQ(info.build, 123456u);
   EXPECT_EQ(info.requiredHardwareVersion, 0x20u);
}

TEST(FirmwareProgrammerTest, KindsAndFileNames)
{
   using can::UnitProgrammer;
   for (std::uint8_t id : {10, 18, 28, 101}) {
      EXPECT_FALSE(UnitProgrammer::IsProgrammable(id)) << int(id);
   }
   EXPECT_TRUE(UnitProgrammer::IsProgrammable(2));
   EXPECT_EQ(UnitProgrammer::GetBinType(7, 0x10), UnitProgrammer::BinType::Esp);
   EXPECT_EQ(UnitProgrammer::GetBinType(25, 0x1F), UnitProgrammer::BinType::Hash);
   EXPECT_EQ(UnitProgrammer::GetBinType(25, 0x20), UnitProgrammer::BinType::Esp);
   EXPECT_EQ(UnitProgrammer::GetBinType(2, 0x30), UnitProgrammer::BinType::Hash);

   UnitProgrammer programmer("/fw/");
   EXPECT_EQ(programmer.GetFileName(2, 0x1F), "/fw/Rilo.bin");
   EXPECT_EQ(programmer.GetFileName(2, 0x20), "/fw/Rilo_v2.bin");
   EXPECT_EQ(programmer.GetFileName(3, 0x35), "/fw/Pemo_v3.bin");
   char cut[8];
   programmer.GetFileName(3, 0x35, cut, sizeof(cut));
   EXPECT_STREQ(cut, "/fw/Pem");
   // No file is even looked for.
   firmware::BinInfo info;
   EXPECT_FALSE(programmer.ReadBin(10, 0x10, &info));
   EXPECT_FALSE(programmer.GetBinInfo(2, 0x10, &info)); // no such file
}

} // namespace
