#pragma once

// Helpers for the option block tests: the stored form decoded by flatc with
// the block's schema (the peer), JSON compared field by field, and the
// damaged forms every reader must refuse.

#include "foundation/compress/Blob.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "options/OptionSerialize.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

inline std::filesystem::path TestDir(const std::string& topic)
{
   const auto* info = testing::UnitTest::GetInstance()->current_test_info();
   const std::filesystem::path dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / topic
                                   / (std::string(info->test_suite_name()) + "." + info->name());
   std::filesystem::remove_all(dir);
   std::filesystem::create_directories(dir);
   return dir;
}

inline std::string Shell(const std::string& line)
{
   std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((line + " 2>&1").c_str(), "r"), ::pclose);
   std::string out;
   char buffer[256];
   while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
      out += buffer;
   }
   return out;
}

// The table inside a stored form as flatc decodes it with the schema
// options/<schema>.fbs; fields left out of the table are absent.
inline QJsonObject FlatcJson(const std::string& schema, const Bytes& stored)
{
   const common::UnpackedBLOB opened = common::UnpackBLOB(stored);
   EXPECT_TRUE(opened.ok);
   const auto payload = opened.Payload();
   const std::filesystem::path dir = TestDir("options-flatc");
   const std::filesystem::path bin = dir / "block.bin";
   {
      std::ofstream f(bin, std::ios::binary);
      f.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
   }
   const std::string out = Shell("flatc --json --strict-json --raw-binary -o " + dir.string() + " " + TARVO_SOURCE_DIR
                                 + "/options/" + schema + ".fbs -- " + bin.string());
   std::ifstream json(dir / "block.json");
   EXPECT_TRUE(json.good()) << out;
   const std::string text((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
   return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Numbers compare to six significant digits, as flatc prints floats.
inline bool JsonEqual(const QJsonValue& a, const QJsonValue& b)
{
   if (a.isDouble() && b.isDouble()) {
      const double x = a.toDouble();
      const double y = b.toDouble();
      return std::fabs(x - y) <= 5e-6 * std::max(std::fabs(x), std::fabs(y));
   }
   if (a.isObject() && b.isObject()) {
      const QJsonObject x = a.toObject();
      const QJsonObject y = b.toObject();
      if (x.keys() != y.keys()) {
         return false;
      }
      for (const QString& k : x.keys()) {
         if (!JsonEqual(x[k], y[k])) {
            return false;
         }
      }
      return true;
   }
   if (a.isArray() && b.isArray()) {
      const QJsonArray x = a.toArray();
      const QJsonArray y = b.toArray();
      if (x.size() != y.size()) {
         return false;
      }
      for (int i = 0; i < x.size(); ++i) {
         if (!JsonEqual(x[i], y[i])) {
            return false;
         }
      }
      return true;
   }
   return a == b;
}

inline void ExpectJson(const QJsonObject& actual, const char* expected)
{
   const QJsonObject want = QJsonDocument::fromJson(QByteArray(expected)).object();
   EXPECT_TRUE(JsonEqual(actual, want)) << "flatc gave " << QJsonDocument(actual).toJson().toStdString() << "expected "
                                        << QJsonDocument(want).toJson().toStdString();
}

// The damaged forms of a good stored form: cut inside the payload, an
// unknown compression nibble, and a table whose root offset points outside
// (the verifier's case), each in the block's own envelope.
struct Damaged
{
   const char* what;
   Bytes bytes;
};

inline std::vector<Damaged> DamagedForms(const Bytes& good)
{
   // A form without its info byte or payload has nothing to damage.
   if (good.empty()) {
      return {};
   }
   const common::UnpackedBLOB opened = common::UnpackBLOB(good);
   const auto payload = opened.Payload();
   if (payload.size() < 2) {
      return {};
   }
   const std::uint8_t info = good.back();
   const auto compression = static_cast<common::BLOBCompression>(info & 0x0F);

   std::vector<Damaged> forms;
   Bytes cut(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(payload.size() / 2));
   forms.push_back({"cut", common::PackBLOB(common::BLOBFormat::FlatBuffers, compression, cut)});
   Bytes nibble(good.begin(), good.end() - 1);
   nibble.push_back(static_cast<std::uint8_t>((info & 0xF0) | 0x03));
   forms.push_back({"wrong nibble", nibble});
   Bytes root(payload.begin(), payload.end());
   root[0] = 0xF0;
   root[1] = 0xFF;
   forms.push_back({"root outside", common::PackBLOB(common::BLOBFormat::FlatBuffers, compression, root)});
   Bytes raw = good; // a stored (not coded) form cut at its end, info byte kept
   if (compression == common::BLOBCompression::None && raw.size() > 8) {
      raw.erase(raw.end() - 5, raw.end() - 1);
      forms.push_back({"cut envelope", raw});
   }
   return forms;
}

// Every damaged form of the block's stored form leaves a block with its
// defaults untouched (also its dirty flag) and writes a line; none crashes.
template <class Block, class Serializer>
void ExpectDamagedKeepDefaults(const Block& changed)
{
   Serializer s;
   const Bytes good = s.Pack(changed);
   const Bytes defaults = s.Pack(Block{});
   for (const Damaged& d : DamagedForms(good)) {
      SCOPED_TRACE(d.what);
      Block block;
      block.SetDirty(true);
      CaptureOutput capture;
      EXPECT_FALSE(s.Unpack(d.bytes, block));
      const std::string err = capture.Err();
      EXPECT_NE(err.find("refused"), std::string::npos) << err;
      EXPECT_EQ(s.Pack(block), defaults);
      EXPECT_TRUE(block.IsDirty());
   }
}

// Pack, unpack into a fresh block, pack again: the same bytes, a clean block.
template <class Block, class Serializer>
Block RoundTrip(const Block& block)
{
   Serializer s;
   const Bytes packed = s.Pack(block);
   Block back;
   back.SetDirty(true);
   EXPECT_TRUE(s.Unpack(packed, back));
   EXPECT_FALSE(back.IsDirty());
   EXPECT_EQ(s.Pack(back), packed);
   return back;
}

// A stored form of an arbitrary finished table, in the given envelope.
inline Bytes Stored(const flatbuffers::FlatBufferBuilder& fbb,
                    common::BLOBCompression compression = common::BLOBCompression::None)
{
   return option::PackStoredForm(fbb, compression);
}

} // namespace testsupport
