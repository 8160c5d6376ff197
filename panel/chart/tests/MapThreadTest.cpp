#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/FakeMapLayers.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer: the end of a QThread (its finished
// flag under Qt's own futex mutex, then the wake-up of waiters) is invisible
// to it, so the thread object's condition variable seems destroyed while the
// ended thread still signals it. Only that teardown inside Qt is excused.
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

} // namespace
