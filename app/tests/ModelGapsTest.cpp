// The product model's weather downloads against a local HTTP server, and the
// height above ground it computes.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/time/MonotonicClock.h"
#include "state/parameter/Parameter.h"

#include "app/tests/support/PythonServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A plain HTTP file server on 127.0.0.1 serving folder; every request line
// goes to requestLog. Stopped with the object.
class HttpServer
{
public:
   static std::string Script()
   {
      return "import http.server,sys,functools\n"
             "class H(http.server.SimpleHTTPRequestHandler):\n"
             "  def log_message(self,f,*a):\n"
             "    open(sys.argv[2],'a').write(self.command+' '+self.path+'\\n')\n"
             "h=functools.partial(H,directory=sys.argv[1])\n"
             "s=http.server.HTTPServer(('127.0.0.1',0),h)\n"
             "print(s.server_address[1],flush=True)\n"
             "s.serve_forever()\n";
   }

   HttpServer(const fs::path& folder, const fs::path& requestLog)
      : m_server(Script(), {folder.string(), requestLog.string()})
   {
   }
   int Port() const { return m_server.Port(); }

private:
   apptest::PythonServer m_server;
};

void Write(const fs::path& file, const std::string& text)
{
   std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file)
{
   std::ifstream in(file);
   return {std::istreambuf_iterator<char>(in), {}};
}

class ModelDownloadTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      cantest::App();
      Write(root / "metars.txt", "KJFK 121251Z 31012KT 10SM FEW250 M04/M17 A3022\n");
      Write(root / "radar.png", "\x89PNG first");
      ASSERT_GT(server.Port(), 0);
      const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
      model.GetOptions().tarvoMisc.SetMetarUrl(base + "metars.txt");
      model.GetOptions().tarvoMisc.SetRadarUrl(base + "radar.png");
      tarvo::Model::ApplicationHooks hooks;
      hooks.networkAvailable = [this] { return network; };
      model.SetHooks(std::move(hooks));
      model.Initialize(nullptr);
   }

   // One downloader pass at start + ms, then the replies run to their end.
   void PassAt(std::uint32_t ms)
   {
      model.UpdateDownloads(start + ms);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      const auto busy = [this] {
         for (const auto& file : model.GetDownloads().GetFiles()) {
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
   fs::path log = root / "requests.log";
   HttpServer server{root, log};
   std::uint32_t start = 7000000;
   common::FakeMonotonicClock clock{start};
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   bool network = true;
};

TEST_F(ModelDownloadTest, BothFilesAreWatchedWithTheirOwnPeriods)
{
   const auto& files = model.GetDownloads().GetFiles();
   ASSERT_EQ(files.size(), 2u);
   EXPECT_EQ(files[0]->GetPeriodMs(), 119027u);
   EXPECT_NE(files[0]->GetUrl().toString().toStdString().find("metars.txt"), std::string::npos);
   EXPECT_EQ(files[1]->GetPeriodMs(), 120997u);
   EXPECT_NE(files[1]->GetUrl().toString().toStdString().find("radar.png"), std::string::npos);
}

TEST_F(ModelDownloadTest, AFileIsFetchedOnlyWhenItsLastModifiedTimeChanges)
{
   // Nothing before 10 s, whatever the period.
   PassAt(9000);
   EXPECT_EQ(Requests(), "");
   PassAt(15000);
   EXPECT_EQ(Requests(), "HEAD /metars.txt\nHEAD /radar.png\n");
   // Newer than any copy: fetched at the next pass.
   PassAt(20000);
   EXPECT_EQ(Requests(), "HEAD /metars.txt\nHEAD /radar.png\nGET /metars.txt\nGET /radar.png\n");
   ASSERT_TRUE(model.GetMetar().Get("KJFK"));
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
   EXPECT_EQ(Requests(), "HEAD /metars.txt\nHEAD /radar.png\n");

   // The radar image changes: fetched once more, the new body reaches the model.
   Write(root / "radar.png", "\x89PNG second");
   fs::last_write_time(root / "radar.png", fs::file_time_type::clock::now() + std::chrono::hours(1));
   std::ofstream(log, std::ios::trunc).close();
   const std::uint32_t next = 20000 + 120997 + 10000 + 120997;
   PassAt(next);
   PassAt(next + 5000);
   EXPECT_EQ(Requests(), "HEAD /metars.txt\nHEAD /radar.png\nGET /radar.png\n");
   EXPECT_EQ(std::string(model.GetEUWeatherImage().bytes.begin(), model.GetEUWeatherImage().bytes.end()),
             "\x89PNG second");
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

TEST(ModelAboveGroundTest, HeightIsAltitudeOverTerrainAndNeverNegative)
{
   can::DirectNOD nod;
   tarvo::Model model{4242, nod};
   float terrain = 100.0f;
   tarvo::Model::ApplicationHooks hooks;
   hooks.terrainElevation = [&terrain](const map::Coordinate3D&) { return std::optional<float>(terrain); };
   model.SetHooks(std::move(hooks));
   model.Initialize(nullptr);
   nod.Store(static_cast<can::Id>(320), 0, can::StampedRegister(can::Register::FromFloat(350.0f), common::GetTime()));
   EXPECT_FLOAT_EQ(model.GetAboveGroundLevel().value, 250.0f);
   // No valid position in this rig: the value is there but stale.
   EXPECT_FALSE(model.GetAboveGroundLevel().IsFresh());
   terrain = 400.0f;
   EXPECT_FLOAT_EQ(model.GetAboveGroundLevel().value, 0.0f);
}

} // namespace
