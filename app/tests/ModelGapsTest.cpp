// The product model's weather downloads against a local HTTPS server, and the
// height above ground it computes.

#include "app/TarvoModel.h"
#include "app/tests/support/RecordingModelHost.h"
#include "can/DirectNOD.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/time/MonotonicClock.h"
#include "state/parameter/Parameter.h"
#include "tools/terraingen/TerrainGenerator.h"

#include "app/HttpFetcher.h"
#include "foundation/tests/support/CaptureOutput.h"

#include "app/tests/support/TlsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text)
{
   std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file)
{
   std::ifstream in(file);
   return {std::istreambuf_iterator<char>(in), {}};
}

// The weather files on a local HTTPS server whose CA the model's downloads
// trust: the bulk METAR file in the aviation weather CSV form, made with
// gzip, and a radar image.
class ModelDownloadTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      cantest::App();
      ASSERT_TRUE(apptest::MakeTestCertificates(root));
      fs::create_directories(www);
      WriteMetars("KJFK 121251Z 31012KT 10SM FEW250 M04/M17 A3022", "EGLL 121250Z 24015KT 9999 FEW030 12/08 Q1013");
      Write(www / "radar.png", "\x89PNG first");
      server = std::make_unique<apptest::TlsServer>(www, root / "srv.pem", root / "srv.key", log);
      ASSERT_GT(server->Port(), 0);
      const std::string base = "https://127.0.0.1:" + std::to_string(server->Port()) + "/";
      model.GetOptions().tarvoMisc.SetMetarUrl(base + "metars.csv.gz");
      model.GetOptions().tarvoMisc.SetRadarUrl(base + "radar.png");
      network = true;
      model.SetHost(&host);
      model.Initialize(nullptr);
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString((root / "ca.pem").string())));
      ASSERT_NE(model.GetFetcher(), nullptr);
      model.GetFetcher()->SetTlsConfiguration(tls);
   }

   // metars.csv.gz with a header and one quoted and one raw line; cut to
   // its first keep bytes with head -c when keep is given.
   void WriteMetars(const std::string& quoted, const std::string& raw, std::size_t keep = 0)
   {
      Write(root / "metars.csv", "No errors\nNo warnings\n5 ms\ndata source=metars\n2 results\n"
                                 "raw_text,station_id,observation_time\n\"METAR "
                                    + quoted + "\"," + quoted.substr(0, 4) + ",2026-03-12T12:51:00Z\n" + raw + ","
                                    + raw.substr(0, 4) + ",2026-03-12T12:50:00Z\n");
      std::string gz(1, '\'');
      gz += (root / "metars.csv.gz").string();
      gz += '\'';
      ASSERT_EQ(std::system(("gzip -c '" + (root / "metars.csv").string() + "' > " + gz).c_str()), 0);
      const std::string cut = keep > 0 ? "head -c " + std::to_string(keep) + " " : "cat ";
      ASSERT_EQ(std::system((cut + gz + " > '" + (www / "metars.csv.gz").string() + "'").c_str()), 0);
   }

   // A newer file on the server.
   void Touch(const fs::path& file, int hours)
   {
      fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(hours));
   }

   // One downloader pass at start + ms, then the replies run to their end.
   void PassAt(std::uint32_t ms)
   {
      model.UpdateDownloads(start + ms);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      const auto busy = [this] {
         for (const auto& file : model.GetWeather().GetFiles()) {
            if (file->IsBusy()) {
               return true;
            }
         }
         return false;
      };
      while (busy() && std::chrono::steady_clock::now() < deadline) {
         QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      ASSERT_FALSE(busy());
   }

   std::string Requests() const { return Read(log); }

   cantest::TestFolder folder{"modelgaps"};
   fs::path root = folder.Path();
   fs::path www = root / "www";
   fs::path log = root / "requests.log";
   std::unique_ptr<apptest::TlsServer> server;
   std::uint32_t start = 7000000;
   common::FakeMonotonicClock clock{start};
   can::DirectNOD nod;
   apptest::RecordingModelHost host;
   tarvo::Model model{4242, nod};
   bool& network = host.network;
};

TEST_F(ModelDownloadTest, BothFilesAreWatchedWithTheirOwnPeriods)
{
   const auto& files = model.GetWeather().GetFiles();
   ASSERT_EQ(files.size(), 2u);
   EXPECT_EQ(files[0]->GetPeriodMs(), 119027u);
   EXPECT_NE(files[0]->GetUrl().find("metars.csv.gz"), std::string::npos);
   EXPECT_EQ(files[1]->GetPeriodMs(), 120997u);
   EXPECT_NE(files[1]->GetUrl().find("radar.png"), std::string::npos);
}

TEST_F(ModelDownloadTest, AFileIsFetchedOnlyWhenItsLastModifiedTimeChanges)
{
   // Nothing before 10 s, whatever the period.
   PassAt(9000);
   EXPECT_EQ(Requests(), "");
   PassAt(15000);
   EXPECT_EQ(Requests(), "HEAD /metars.csv.gz\nHEAD /radar.png\n");
   // Newer than any copy: fetched at the next pass, and the bulk file fills
   // the store, one report per station.
   testsupport::CaptureOutput capture;
   PassAt(20000);
   EXPECT_NE(capture.Out().find("Metar count 2, processed in"), std::string::npos);
   EXPECT_EQ(Requests(), "HEAD /metars.csv.gz\nHEAD /radar.png\nGET /metars.csv.gz\nGET /radar.png\n");
   EXPECT_EQ(model.GetMetar().Get("KJFK"), "METAR KJFK 121251Z 31012KT 10SM FEW250 M04/M17 A3022");
   EXPECT_EQ(model.GetMetar().Get("EGLL"), "EGLL 121250Z 24015KT 9999 FEW030 12/08 Q1013");
   EXPECT_EQ(model.GetMetar().GetCount(), 2u);
   EXPECT_EQ(std::string(model.GetEUWeatherImage().bytes.begin(), model.GetEUWeatherImage().bytes.end()),
             "\x89PNG first");
   EXPECT_GT(model.GetEUWeatherImage().time.ms + model.GetEUWeatherImage().time.date.GetValue(), 0);

   // Unchanged on the server: headers only, one look per period.
   std::ofstream(log, std::ios::trunc).close();
   PassAt(25000);
   PassAt(20000 + 119027);
   PassAt(20000 + 119027 + 5000);
   PassAt(20000 + 120997 + 5000);
   PassAt(20000 + 120997 + 10000);
   EXPECT_EQ(Requests(), "HEAD /metars.csv.gz\nHEAD /radar.png\n");

   // The radar image changes: fetched once more, the new body reaches the model.
   Write(www / "radar.png", "\x89PNG second");
   Touch(www / "radar.png", 1);
   std::ofstream(log, std::ios::trunc).close();
   const std::uint32_t next = 20000 + 120997 + 10000 + 120997;
   PassAt(next);
   PassAt(next + 5000);
   EXPECT_EQ(Requests(), "HEAD /metars.csv.gz\nHEAD /radar.png\nGET /radar.png\n");
   EXPECT_EQ(std::string(model.GetEUWeatherImage().bytes.begin(), model.GetEUWeatherImage().bytes.end()),
             "\x89PNG second");
}

TEST_F(ModelDownloadTest, ACutBulkFileKeepsTheStoreUntilAWholeOneComes)
{
   PassAt(15000);
   PassAt(20000);
   ASSERT_EQ(model.GetMetar().GetCount(), 2u);
   model.StoreFISBText(std::vector<std::string>{"METAR KSFO 121256Z 28010KT 10SM CLR 14/06 A3001"});
   ASSERT_EQ(model.GetMetar().GetCount(), 3u);

   // A newer file cut short on the server (a download that broke off).
   WriteMetars("KJFK 121351Z 30010KT 10SM FEW250 M03/M17 A3020", "LOWW 121350Z 30005KT 9999 SCT040 08/02 Q1020", 200);
   Touch(www / "metars.csv.gz", 1);
   std::uint32_t at = 20000 + 119027;
   std::ofstream(log, std::ios::trunc).close();
   testsupport::CaptureOutput cut;
   PassAt(at);
   PassAt(at + 5000);
   EXPECT_NE(cut.Err().find("the stored reports are kept"), std::string::npos);
   EXPECT_NE(Requests().find("GET /metars.csv.gz"), std::string::npos);
   EXPECT_EQ(model.GetMetar().GetCount(), 3u);
   EXPECT_EQ(model.GetMetar().Get("KJFK"), "METAR KJFK 121251Z 31012KT 10SM FEW250 M04/M17 A3022");

   // The whole file next time: it replaces the store, FIS-B report included.
   WriteMetars("KJFK 121351Z 30010KT 10SM FEW250 M03/M17 A3020", "LOWW 121350Z 30005KT 9999 SCT040 08/02 Q1020");
   Touch(www / "metars.csv.gz", 2);
   at += 5000 + 119027;
   PassAt(at);
   PassAt(at + 5000);
   EXPECT_EQ(model.GetMetar().GetCount(), 2u);
   EXPECT_EQ(model.GetMetar().Get("KJFK"), "METAR KJFK 121351Z 30010KT 10SM FEW250 M03/M17 A3020");
   EXPECT_EQ(model.GetMetar().Get("LOWW"), "LOWW 121350Z 30005KT 9999 SCT040 08/02 Q1020");
   EXPECT_EQ(model.GetMetar().Get("KSFO"), "");
}

TEST_F(ModelDownloadTest, NothingIsAskedWithoutANetworkRoute)
{
   network = false;
   PassAt(15000);
   PassAt(30000);
   EXPECT_EQ(Requests(), "");
   EXPECT_TRUE(model.GetEUWeatherImage().bytes.empty());
}

TEST(ModelAboveGroundTest, WithoutTerrainTheHeightIsNotAvailableNeverZero)
{
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   model.Initialize(nullptr);
   nod.Store(static_cast<can::Id>(320), 0, can::StampedRegister(can::Register::FromFloat(350.0f), common::GetTime()));
   const parameter::Parameter* agl = model.GetParameters().Find(static_cast<can::Id>(1766));
   ASSERT_NE(agl, nullptr);
   const common::StampedValue<float> value = agl->GetStampedValueSystem();
   EXPECT_EQ(value.value, parameter::NotConnected);
   EXPECT_FALSE(value.IsFresh());
}

// Level-8 terrain of 100 m in a small square around a place.
int MakeFlatTerrainAround(const std::filesystem::path& map, const map::Coordinate3D& at)
{
   terraingen::Options options;
   options.relief = [](double, double) { return 100.0f; };
   options.area = {at.longitude - 0.01, at.latitude - 0.01, at.longitude + 0.01, at.latitude + 0.01};
   options.minLevel = options.maxLevel = 8;
   return terraingen::MakeTerrain(map, options);
}

TEST(ModelAboveGroundTest, HeightIsAltitudeOverTheInstalledTerrain)
{
   cantest::TestFolder map("agl-map");
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   // Terrain of 100 m around where the model places the aircraft, with a
   // tile of that area holding no data.
   const map::Coordinate3D at = model.GetCoordinate().first;
   ASSERT_GT(MakeFlatTerrainAround(map.Get(), at), 0);
   tarvo::Model::DataFolders folders;
   folders.mapRoot = map.Get();
   model.Initialize(nullptr, folders);
   nod.Store(static_cast<can::Id>(320), 0, can::StampedRegister(can::Register::FromFloat(350.0f), common::GetTime()));
   const parameter::Parameter* agl = model.GetParameters().Find(static_cast<can::Id>(1766));
   EXPECT_FLOAT_EQ(agl->GetStampedValueSystem().value, 250.0f);
   EXPECT_FLOAT_EQ(model.GetAboveGroundLevel().value, 250.0f);
   // No valid position in this rig: the value is there but stale.
   EXPECT_FALSE(model.GetAboveGroundLevel().IsFresh());
   nod.Store(static_cast<can::Id>(320), 0, can::StampedRegister(can::Register::FromFloat(60.0f), common::GetTime()));
   EXPECT_FLOAT_EQ(model.GetAboveGroundLevel().value, 0.0f);

   // A tile without data is unknown terrain, not sea level: "NC".
   const qxz::Id id(8, at);
   ASSERT_TRUE(terraingen::WriteTile(map.Get(), id, std::vector<std::uint16_t>(512 * 512, terraingen::NoDataSample)));
   model.GetElevationWorld().ClearCache();
   EXPECT_EQ(model.GetAboveGroundLevel().value, parameter::NotConnected);
   qxz::Id::s_ssPath.clear();
}

TEST(ModelAboveGroundTest, TheLocalGridFollowsThePositionAlsoBeforeAFix)
{
   cantest::TestFolder map("agl-local-grid");
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   // No fix: the position is the last known one, marked not valid.
   const auto [at, valid] = model.GetCoordinate();
   ASSERT_FALSE(valid);
   ASSERT_GT(MakeFlatTerrainAround(map.Get(), at), 0);
   tarvo::Model::DataFolders folders;
   folders.mapRoot = map.Get();
   model.Initialize(nullptr, folders);
   qez::WorldLocal& local = model.GetElevationWorld().local;
   EXPECT_EQ(local.GetElevation(at), qez::NotCovered);
   model.Update1s();
   local.Wait();
   EXPECT_FALSE(local.GetCovered().IsNull());
   EXPECT_FLOAT_EQ(local.GetElevation(at), 100.0f);
   qxz::Id::s_ssPath.clear();
}

TEST(ModelAboveGroundTest, TerrainInstalledWhileRunningIsSeenOnceMapsChange)
{
   cantest::TestFolder map("agl-late-map");
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   tarvo::Model::DataFolders folders;
   folders.mapRoot = map.Get();
   testing::internal::CaptureStderr();
   model.Initialize(nullptr, folders); // no terrain yet
   testing::internal::GetCapturedStderr();
   nod.Store(static_cast<can::Id>(320), 0, can::StampedRegister(can::Register::FromFloat(350.0f), common::GetTime()));
   EXPECT_EQ(model.GetAboveGroundLevel().value, parameter::NotConnected);

   const map::Coordinate3D at = model.GetCoordinate().first;
   ASSERT_GT(MakeFlatTerrainAround(map.Get(), at), 0);
   model.OnMapFilesChanged();
   EXPECT_FLOAT_EQ(model.GetAboveGroundLevel().value, 250.0f);
   qxz::Id::s_ssPath.clear();
}

} // namespace
