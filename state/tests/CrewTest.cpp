/*
 * Tests the crew record: the rules on its names and its stored form. cfbs::MakeBLOB turns a Crew
 * into a packed FlatBuffers table followed by one byte for format and compression, and
 * cfbs::MakeCrew reads it back, giving the default crew when it cannot. Payload unpacks a blob to
 * look at the bare table, and Quiet reads one with stderr held back. The last test exchanges
 * tables with flatc in both directions.
 */
#include "foundation/compress/Blob.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "state/crew/Crew.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <random>

using vazu::crew::Crew;
using vazu::crew::CrewMember;
namespace cfbs = vazu::crew::fbs;

namespace {

Crew Sample(bool copilotInUse)
{
   return Crew("Ann", "Bob", {{"Ann"}, {"Bob"}, {"Čeněk Dvořák"}}, copilotInUse);
}

// Returns a copy, so the bytes do not depend on the local unpacked object.
std::vector<std::uint8_t> Payload(const std::vector<std::uint8_t>& blob)
{
   const auto unpacked = common::UnpackBLOB(blob);
   const auto p = unpacked.Payload();
   return {p.begin(), p.end()};
}

Crew Quiet(std::span<const std::uint8_t> blob)
{
   testing::internal::CaptureStderr();
   Crew c = cfbs::MakeCrew(blob);
   testing::internal::GetCapturedStderr();
   return c;
}

} // namespace

// The seat set last keeps the name and the other one is emptied. In the constructor the pilot
// wins.
TEST(Crew, PilotAndCopilotNeverShareAName)
{
   Crew crew("", "Ann", {}, true);
   crew.SetPilot("Ann");
   EXPECT_EQ(crew.GetPilot(), "Ann");
   EXPECT_EQ(crew.GetCopilot(), "");
   crew.SetCopilot("Ann");
   EXPECT_EQ(crew.GetPilot(), "");
   EXPECT_EQ(crew.GetCopilot(), "Ann");
   crew.SetPilot("");
   EXPECT_EQ(crew.GetCopilot(), "Ann"); // an empty pilot clears nothing
   EXPECT_EQ(Crew("Ann", "Ann", {}, true).GetCopilot(), "");
}

TEST(Crew, MembersAddAndDelete)
{
   Crew crew("Ann", "", {{"Ann"}, {"Bob"}, {"Ann"}}, false); // an older store listed Ann twice
   EXPECT_FALSE(crew.Add({"Bob"}));
   EXPECT_EQ(crew.GetMembers().size(), 3u);
   EXPECT_TRUE(crew.Add({"Eve"}));
   // Removes both entries named Ann in one call. The pilot's seat holds its own name and keeps it.
   EXPECT_TRUE(crew.Delete("Ann"));
   EXPECT_EQ(crew.GetMembers(), (std::vector<CrewMember>{{"Bob"}, {"Eve"}}));
   EXPECT_EQ(crew.GetPilot(), "Ann");
   EXPECT_FALSE(crew.Delete("Zed"));
}

TEST(Crew, BlobRoundTrip)
{
   // Covers both flag values and crews with no names at all.
   for (const Crew& crew : {Sample(true), Sample(false), Crew{}, Crew("", "", {}, false)}) {
      const auto blob = cfbs::MakeBLOB(crew);
      ASSERT_FALSE(blob.empty());
      EXPECT_EQ(blob.back(), 0x11); // FlatBuffers, zero-run
      EXPECT_EQ(cfbs::MakeCrew(blob), crew);
   }
   // Without a stored crew: nobody, both seats in use.
   const Crew none = cfbs::MakeCrew({});
   EXPECT_TRUE(none.GetPilot().empty());
   EXPECT_TRUE(none.GetMembers().empty());
   EXPECT_TRUE(none.IsCopilotInUse());
}

// FlatBuffers leaves out a scalar equal to its default, so a false flag takes no space and reads
// back as false.
TEST(Crew, FlagIsStoredOnlyWhenSet)
{
   for (bool inUse : {false, true}) {
      const auto payload = Payload(cfbs::MakeBLOB(Sample(inUse)));
      const auto* root = cfbs::GetCrewFB(payload.data());
      // The generated class inherits Table privately, so the cast is needed to reach CheckField,
      // which tells an absent field from a stored one.
      const auto* table = reinterpret_cast<const flatbuffers::Table*>(root);
      EXPECT_EQ(table->CheckField(cfbs::CrewFB::VT_COPILOT_IN_USE), inUse);
      // Pilot, copilot and members are always written, empty or not.
      const auto emptyPayload = Payload(cfbs::MakeBLOB(Crew("", "", {}, inUse)));
      const auto* empty = cfbs::GetCrewFB(emptyPayload.data());
      // A null pointer would mean that the field was left out; an empty string still gives a
      // pointer.
      EXPECT_NE(empty->pilot(), nullptr);
      EXPECT_NE(empty->copilot(), nullptr);
      ASSERT_NE(empty->members(), nullptr);
      EXPECT_EQ(empty->members()->size(), 0u);
   }
}

TEST(Crew, ForeignAndDamagedBlobsGiveTheDefaultCrew)
{
   const auto good = cfbs::MakeBLOB(Sample(false));
   auto otherFormat = good;
   // 0x21 differs from the good 0x11 in the high digit, the format; 0x13 below differs in the low
   // digit, the compression.
   otherFormat.back() = 0x21;
   EXPECT_EQ(Quiet(otherFormat), Crew{});
   auto unknownCompression = good;
   unknownCompression.back() = 0x13;
   EXPECT_EQ(Quiet(unknownCompression), Crew{}); // no exception out of the loader
   const std::vector<std::uint8_t> plainGarbage{1, 2, 3, 4, 5, 6, 7, 8, 0x10};
   EXPECT_EQ(Quiet(plainGarbage), Crew{});

   // Cut and flipped bytes never crash and never give half a crew.
   std::mt19937 rng(3126);
   // The generator has a fixed seed, so a failing round fails again in the next run.
   for (int i = 0; i < 2000; ++i) {
      auto bad = good;
      if (i % 2 == 0) {
         // The new length runs from 0 to one less than the full size, so the blob can end up empty
         // and has no last byte to set.
         bad.resize(rng() % good.size());
         if (!bad.empty()) {
            // Without a valid closing byte the cut blob would already be refused for its format,
            // and the table behind it would go untested.
            bad.back() = 0x11;
         }
      } else {
         // Flips one bit anywhere but in the closing byte, which the size minus one keeps out of
         // the draw.
         bad[rng() % (bad.size() - 1)] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      }
      const Crew c = Quiet(bad);
      // A flip inside a name can leave a valid table, so a changed crew is accepted here, but not
      // one with more than the original three members.
      EXPECT_TRUE(c == Crew{} || c.GetMembers().size() <= 3u);
   }
}

TEST(Crew, FlatcReadsAndWritesTheSameTable)
{
   if (!peer::Available("flatc")) {
      GTEST_SKIP() << "flatc not installed";
   }
   const auto dir = scratch::MakeDir();
   const std::string schema = std::string(TARVO_SOURCE_DIR) + "/state/crew/Crew.fbs";

   // Ours to JSON.
   scratch::WriteAll(dir / "crew.bin", Payload(cfbs::MakeBLOB(Sample(false))));
   QProcess toJson;
   toJson.setWorkingDirectory(QString::fromStdString(dir.string()));
   // --raw-binary makes flatc accept a table without a file identifier, and the "--" separates the
   // schema from the data file.
   toJson.start("flatc", {"--json", "--strict-json", "--raw-binary", QString::fromStdString(schema), "--", "crew.bin"});
   ASSERT_TRUE(toJson.waitForFinished(30000));
   ASSERT_EQ(toJson.exitCode(), 0) << toJson.readAllStandardError().toStdString();
   const auto json = scratch::ReadAll(dir / "crew.json");
   const std::string text(json.begin(), json.end());
   EXPECT_NE(text.find("\"pilot\": \"Ann\""), std::string::npos) << text;
   EXPECT_NE(text.find("\"copilot\": \"Bob\""), std::string::npos) << text;
   // flatc prints only stored fields, so the false flag must not appear.
   EXPECT_EQ(text.find("copilot_in_use"), std::string::npos) << text;
   EXPECT_NE(text.find("\"name\": \"Bob\""), std::string::npos) << text;

   // flatc's to ours.
   const std::string in = R"({"pilot": "Eve", "copilot": "", "copilot_in_use": true,
                              "members": [{"name": "Eve"}, {"name": "Max"}]})";
   scratch::WriteAll(dir / "in.json", std::vector<std::uint8_t>(in.begin(), in.end()));
   QProcess toBinary;
   toBinary.setWorkingDirectory(QString::fromStdString(dir.string()));
   toBinary.start("flatc", {"--binary", QString::fromStdString(schema), "in.json"});
   ASSERT_TRUE(toBinary.waitForFinished(30000));
   ASSERT_EQ(toBinary.exitCode(), 0) << toBinary.readAllStandardError().toStdString();
   const auto binary = scratch::ReadAll(dir / "in.bin");
   // flatc writes the bare table, so it is packed here to give it the closing byte that MakeCrew
   // reads.
   const auto blob = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros, binary);
   EXPECT_EQ(cfbs::MakeCrew(blob), Crew("Eve", "", {{"Eve"}, {"Max"}}, true));
}
