// Routes and checklists offered by the cloud link wait for the ground with
// the engine stopped; the pilot is then asked once for the newest of each,
// one question at a time.

#include "app/CloudOffers.h"
#include "can/tests/support/UnitRig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <string>
#include <vector>

namespace {

using vazu::navigation::Route;

Route MakeRoute(const std::string& name)
{
   return Route(name, {vazu::navigation::Waypoint("A", map::Coordinate3D(0.2f, 0.8f, 0.0f)),
                       vazu::navigation::Waypoint("B", map::Coordinate3D(0.21f, 0.81f, 0.0f))});
}

// Qt's events until the condition holds (or a generous limit passed).
template <class Fn>
bool Until(Fn done)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
   while (!done() && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
   }
   return done();
}

struct Rig
{
   bool flying = true;
   bool engine = true;
   std::vector<std::string> asked;
   int open = 0;
   int deepest = 0;
   std::function<void()> whileAsked;
   core::CloudOffers offers{[this] { return !flying && !engine; },
                            [this](const Route& r) { Ask("route " + r.name); },
                            [this](const QString& title, const QByteArray& json) {
                               Ask("checklist " + title.toStdString() + " " + json.toStdString());
                            }};

   void Ask(std::string what)
   {
      asked.push_back(std::move(what));
      deepest = std::max(deepest, ++open);
      if (whileAsked) {
         auto then = std::move(whileAsked);
         whileAsked = nullptr;
         then();
      }
      --open;
   }
};

TEST(CloudOffers, InFlightNothingIsAskedThenOnceForTheNewestOfEach)
{
   cantest::App();
   Rig rig;
   for (int i = 1; i <= 50; ++i) {
      rig.offers.Offer(MakeRoute("R" + std::to_string(i)));
   }
   rig.offers.Offer("Old", "{1}");
   rig.offers.Offer("New", "{2}");
   EXPECT_TRUE(rig.asked.empty());
   // On the ground with the engine running, or stopped in the air: still
   // nothing.
   for (const auto& [flying, engine] : {std::pair{false, true}, std::pair{true, false}}) {
      rig.flying = flying;
      rig.engine = engine;
      QCoreApplication::processEvents();
      EXPECT_TRUE(rig.asked.empty());
      EXPECT_TRUE(rig.offers.IsWaiting());
   }
   rig.flying = false;
   ASSERT_TRUE(Until([&] { return !rig.offers.IsWaiting(); }));
   EXPECT_EQ(rig.asked, (std::vector<std::string>{"route R50", "checklist New {2}"}));

   // On the ground an offer is asked at once.
   rig.offers.Offer(MakeRoute("Now"));
   EXPECT_EQ(rig.asked.back(), "route Now");
}

TEST(CloudOffers, WhatComesDuringAQuestionFollowsItAndTheEngineStopsTheRest)
{
   cantest::App();
   Rig rig;
   rig.flying = false;
   rig.engine = false;
   // While the first question is open a newer route and a checklist come,
   // and the engine starts: neither is asked over it nor after it.
   rig.whileAsked = [&] {
      rig.offers.Offer(MakeRoute("Second"));
      rig.offers.Offer("List", "{}");
      rig.engine = true;
   };
   rig.offers.Offer(MakeRoute("First"));
   EXPECT_EQ(rig.asked, std::vector<std::string>{"route First"});
   EXPECT_EQ(rig.deepest, 1);
   EXPECT_TRUE(rig.offers.IsWaiting());
   rig.engine = false;
   ASSERT_TRUE(Until([&] { return !rig.offers.IsWaiting(); }));
   EXPECT_EQ(rig.asked, (std::vector<std::string>{"route First", "route Second", "checklist List {}"}));
   EXPECT_EQ(rig.deepest, 1);
}

} // namespace
