#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "gl/tests/support/GlContext.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/Zone.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/FakeMapLayers.h"
#include "tools/airgen/AirspaceGenerator.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: the end of a QThread (here the xcb
// platform's event reader of the drawing test) is invisible to it, so a
// thread object's condition variable can seem destroyed while the ended
// thread still signals it. Only that teardown inside Qt is excused; the
// map's own passes are std::threads, joined where it sees the join.
extern "C" const char* __tsan_default_suppressions()
{
   return "race:QWaitCondition::~QWaitCondition\n";
}
#endif

namespace {

using panel::chart::PanelItemMap;

// Waits (yielding) until the condition holds; false after a generous limit.
template <typename Condition>
bool WaitForMap(Condition condition)
{
   const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (!condition()) {
      if (std::chrono::steady_clock::now() > end) {
         return false;
      }
      std::this_thread::yield();
   }
   return true;
}

// What the layers saw of the passes, kept by the test beyond the layers'
// life.
struct PassRecord
{
   std::atomic<int> inPass{0};
   std::atomic<int> most{0};
   std::mutex mutex;
   std::set<std::string> threadNames;
   std::atomic<bool> layersGone{false};
};

class RecordingLayers final : public maptest::FakeMapLayers
{
public:
   explicit RecordingLayers(PassRecord& record) : m_record(record) {}
   ~RecordingLayers() override { m_record.layersGone = true; }

   void UpdateGlobal(const map::Coordinate3D& camera) override
   {
      const int now = ++m_record.inPass;
      int most = m_record.most;
      while (now > most && !m_record.most.compare_exchange_weak(most, now)) {
      }
      char name[16] = {};
      prctl(PR_GET_NAME, name, 0, 0, 0);
      {
         std::lock_guard lock(m_record.mutex);
         m_record.threadNames.insert(name);
      }
      FakeMapLayers::UpdateGlobal(camera);
      --m_record.inPass;
   }

private:
   PassRecord& m_record;
};

// Requests, notifications and decisions on the GUI thread while passes run
// on the map thread: one pass at a time, on the thread "map", and every
// pass sees a whole decision.
TEST(MapThread, PassesRunOneAtATimeOnTheMapThread)
{
   PassRecord record;
   auto map = std::make_unique<PanelItemMap>(panel::PanelHost{});
   map->SetGeometry(QRect(0, 0, 400, 300));
   map->PrepareDraw(nullptr);
   auto layers = std::make_unique<RecordingLayers>(record);
   RecordingLayers* fake = layers.get();
   fake->global = true; // every decision runs a pass
   map->UseLayers(std::move(layers));

   int decided = 0;
   while (fake->globals < 20) {
      map->Notify(PanelItemMap::NotifyTerrainChange);
      map->Notify(PanelItemMap::NotifyVectorRepaint);
      map->SetAltitude(map->GetTargetCamera().altitude * 1.01f);
      map->RequestUpdateView(0);
      if (map->UpdateView() && !map->GetViewUpdate().IsPending()) {
         ++decided;
      }
      map->UpdateGeometry();
      ASSERT_LT(decided, 100000);
   }
   ASSERT_TRUE(WaitForMap([&] { return !map->IsPassRunning(); }));
   EXPECT_EQ(record.most, 1);
   EXPECT_EQ(record.threadNames, std::set<std::string>{"map"});
   EXPECT_GE(fake->spheres, 1);
   EXPECT_GE(fake->vectors, 1);
}

// The item's destructor waits for a running pass before it deletes the
// layers the pass is using.
TEST(MapThread, TheDestructorWaitsForTheRunningPass)
{
   PassRecord record;
   auto map = std::make_unique<PanelItemMap>(panel::PanelHost{});
   auto layers = std::make_unique<RecordingLayers>(record);
   std::atomic<bool> entered{false};
   std::atomic<bool> goneWhileRunning{false};
   const PanelItemMap* watched = map.get();
   layers->global = true;
   layers->during = [&](const std::string& step) {
      if (step != "global") {
         return;
      }
      entered = true;
      // Holds the pass until the owner is being destroyed.
      WaitForMap([&] { return watched->GetViewUpdate().IsClosing(); });
      goneWhileRunning = record.layersGone.load();
   };
   map->UseLayers(std::move(layers));
   map->RequestUpdateView(0);
   ASSERT_TRUE(map->UpdateView());
   ASSERT_TRUE(WaitForMap([&] { return entered.load(); }));
   map.reset();
   EXPECT_FALSE(goneWhileRunning);
   EXPECT_TRUE(record.layersGone);
}

// Map passes over the real layers read only what the decision copied: the
// GUI thread replaces the map options and the airspace filter and moves the
// GNSS fix between passes and while they run. Under ThreadSanitizer
// (build/tsan) any read of those by the map thread is reported.
class MapThreadOfModel : public testing::Test
{
protected:
   static constexpr float Lon = 14.5f;
   static constexpr float Lat = 46.5f;

   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<gltest::GlContext>(64, 64);
      ASSERT_TRUE(m_gl->IsValid());
      m_model = std::make_unique<tarvo::Model>(79, m_store);
      // Zones around the aircraft, so that every pass filters them.
      const std::filesystem::path air = m_root.Get() / "air";
      const std::filesystem::path wpt = m_root.Get() / "wpt";
      std::filesystem::create_directories(air);
      std::filesystem::create_directories(wpt);
      std::vector<vazu::airspace::Zone> zones;
      using vazu::airspace::AltAttr;
      for (std::uint32_t i = 0; i < 4; ++i) {
         const float west = Lon - 0.2f + 0.1f * static_cast<float>(i);
         zones.emplace_back(i + 1, "Z" + std::to_string(i), Square(west, Lat - 0.05f, 0.1f), vazu::airspace::Type::TMA,
                            vazu::airspace::Class::C, AltAttr::MeanSeaLevel, 500.0f * static_cast<float>(i),
                            AltAttr::MeanSeaLevel, 3000, 0);
      }
      const std::vector<std::uint8_t> bytes = airgen::MakeFile(zones);
      std::ofstream(air / "All-V3.asp", std::ios::binary)
         .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ASSERT_TRUE(m_model->GetNavigationStore().Load(air, wpt, [](const std::string&) {}).empty());
      ASSERT_EQ(m_model->GetAirspace().GetCount(), zones.size());
      m_model->GetLastKnownCoordinate().Initialize(
         map::Coordinate3D(Lon * map::DegToRad, Lat * map::DegToRad, 1500.0f));
   }
   void TearDown() override
   {
      m_model.reset();
      m_gl.reset();
   }

   static std::vector<map::Coordinate2D> Square(float lon, float lat, float side)
   {
      const auto at = [](float x, float y) { return map::Coordinate2D(x * map::DegToRad, y * map::DegToRad); };
      return {at(lon, lat), at(lon, lat + side), at(lon + side, lat + side), at(lon + side, lat)};
   }
   // A GNSS fix in bank 0, fresh now, as the CAN thread stores it; the
   // model's GUI-thread update takes it into the bank.
   void PutFix(float lon, float lat)
   {
      const std::uint32_t now = common::GetTime();
      const auto put = [&](can::Id id, can::Register value) { m_store.Store(id, 0, can::StampedRegister(value, now)); };
      put(can::Id::GnssStatus, can::Register::FromU32(3u << 16 | 9u));
      put(can::Id::GnssGroundSpeed, can::Register::FromFloat(50.0f));
      put(can::Id::GnssTrueTrack, can::Register::FromFloat(1.0f));
      put(can::Id::UtcTime, can::Register::FromFloat(43200.0f));
      put(can::Id::UtcDate, can::Register::FromI32(2461000));
      put(can::Id::GnssLongitude, can::Register::FromFloat(lon * map::DegToRad));
      put(can::Id::GnssLatitude, can::Register::FromFloat(lat * map::DegToRad));
      put(can::Id::GnssAltitudeMSL, can::Register::FromFloat(1200.0f));
      m_model->GetGNSS().Update(m_store);
   }

   scratch::Folder m_root{"map-thread"};
   std::unique_ptr<gltest::GlContext> m_gl;
   can::DirectNOD m_store;
   std::unique_ptr<tarvo::Model> m_model;
};

TEST_F(MapThreadOfModel, PassesReadTheirCopiesWhileTheGuiThreadChangesOptionsAndFix)
{
   auto map = std::make_unique<PanelItemMap>(panel::PanelHost{m_model.get(), nullptr});
   map->SetGeometry(QRect(0, 0, 400, 300));
   map->PrepareDraw(nullptr);
   map->Initialize(nullptr); // the real layers, made in this context
   ASSERT_TRUE(WaitForMap([&] { return !map->IsPassRunning(); }));

   tarvo::Options& options = m_model->GetOptions();
   int passes = 0;
   for (int step = 0; passes < 20; ++step) {
      // Whole blocks replaced, as a settings dialog stores them.
      option::Maps maps = options.maps;
      maps.heliports = static_cast<std::uint8_t>(step % 3);
      maps.layers[0].shown = step % 2 == 0;
      maps.GetDisVec(option::Maps::Type::Approach).assign(static_cast<std::size_t>(step % 5), 7u);
      maps.GetDisVec(option::Maps::Type::Raster).assign(static_cast<std::size_t>(step % 4), 9u);
      options.maps = maps;
      option::AirspaceFilter filter = options.airspaceFilter;
      options.airspaceFilter = filter;
      PutFix(Lon + 0.001f * static_cast<float>(step % 50), Lat);
      map->Notify(PanelItemMap::NotifyVectorRepaint);
      // A decision asked for a vector rebuild starts a pass.
      const bool pending = map->GetViewUpdate().IsPending();
      if (map->UpdateView() && pending) {
         ++passes;
      }
      map->UpdateGeometry();
      ASSERT_LT(step, 10000000);
   }
   ASSERT_TRUE(WaitForMap([&] { return !map->IsPassRunning(); }));
   map.reset();
}

} // namespace
