// Routes, checklists and messages sent by the cloud link wait until the
// aircraft is parked; the pilot is then asked once for the newest of each,
// one question at a time, and a question open when the aircraft stops
// being parked is withdrawn and asked again on the ground.

#include "app/CloudOffers.h"
#include "can/tests/support/UnitRig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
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
   bool moving = false;
   std::vector<std::string> asked;
   std::vector<std::string> shown;
   int open = 0;
   int deepest = 0;
   std::function<void()> whileAsked;
   core::Answer answer = core::Answer::Yes;
   core::CloudOffers offers{[this] { return !flying && !engine && !moving; },
                            [this](const Route& r, const std::function<bool()>& keepAsking) {
                               return Ask("route " + r.name, keepAsking);
                            },
                            [this](const QString& title, const QByteArray& json,
                                   const std::function<bool()>& keepAsking) {
                               return Ask("checklist " + title.toStdString() + " " + json.toStdString(), keepAsking);
                            },
                            [this](const core::CloudOffers::Message& m) { shown.push_back(m.text); }};

   // As the dialog answers: withdrawn when the ground test failed while it
   // was open.
   core::Answer Ask(std::string what, const std::function<bool()>& keepAsking)
   {
      asked.push_back(std::move(what));
      deepest = std::max(deepest, ++open);
      if (whileAsked) {
         auto then = std::move(whileAsked);
         whileAsked = nullptr;
         then();
      }
      --open;
      return keepAsking() ? answer : core::Answer::NotNow;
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

// Each question is open while the ground test holds: the engine starting
// or the aircraft rolling withdraws it, and it comes back once on the
// ground (unless a newer offer of its kind came meanwhile).
TEST(CloudOffers, AnOpenQuestionIsWithdrawnOffTheGroundAndAskedOnceOnItAgain)
{
   cantest::App();
   struct Case
   {
      const char* what;
      std::function<void(Rig&)> leave;
   };
   const Case cases[] = {
      {"engine starts", [](Rig& r) { r.engine = true; }},
      {"aircraft moves", [](Rig& r) { r.moving = true; }},
      {"flying", [](Rig& r) { r.flying = true; }},
   };
   for (const Case& c : cases) {
      Rig rig;
      rig.flying = false;
      rig.engine = false;
      rig.whileAsked = [&] { c.leave(rig); };
      rig.offers.Offer(MakeRoute("First"));
      EXPECT_EQ(rig.asked, std::vector<std::string>{"route First"}) << c.what;
      EXPECT_TRUE(rig.offers.IsWaiting()) << c.what;
      // Not asked again while off the ground.
      for (int i = 0; i < 3; ++i) {
         QCoreApplication::processEvents(QEventLoop::AllEvents, core::CloudOffers::WaitMs / 2);
      }
      EXPECT_EQ(rig.asked.size(), 1u) << c.what;
      rig.flying = false;
      rig.engine = false;
      rig.moving = false;
      ASSERT_TRUE(Until([&] { return !rig.offers.IsWaiting(); })) << c.what;
      EXPECT_EQ(rig.asked, (std::vector<std::string>{"route First", "route First"})) << c.what;
   }

   // A checklist withdrawn while a newer one came waits as the newer one.
   Rig rig;
   rig.flying = false;
   rig.engine = false;
   rig.whileAsked = [&] {
      rig.offers.Offer("Newer", "{2}");
      rig.moving = true;
   };
   rig.offers.Offer("Older", "{1}");
   rig.moving = false;
   ASSERT_TRUE(Until([&] { return !rig.offers.IsWaiting(); }));
   EXPECT_EQ(rig.asked, (std::vector<std::string>{"checklist Older {1}", "checklist Newer {2}"}));
}

// Pop-up messages wait while taxiing like the questions, in order, the
// newest few of them.
TEST(CloudOffers, MessagesWaitWhileTaxiingAndShowInOrderOnTheGround)
{
   cantest::App();
   Rig rig;
   rig.flying = false;
   rig.engine = true;
   rig.moving = true;
   for (std::size_t i = 0; i < core::CloudOffers::MaxWaitingMessages + 2; ++i) {
      rig.offers.Show({"M" + std::to_string(i), 10000, 5000});
   }
   QCoreApplication::processEvents();
   EXPECT_TRUE(rig.shown.empty());
   rig.engine = false;
   QCoreApplication::processEvents(QEventLoop::AllEvents, core::CloudOffers::WaitMs / 2);
   EXPECT_TRUE(rig.shown.empty()); // still rolling
   rig.moving = false;
   ASSERT_TRUE(Until([&] { return !rig.offers.IsWaiting(); }));
   ASSERT_EQ(rig.shown.size(), core::CloudOffers::MaxWaitingMessages);
   EXPECT_EQ(rig.shown.front(), "M2");
   EXPECT_EQ(rig.shown.back(), "M" + std::to_string(core::CloudOffers::MaxWaitingMessages + 1));
   // On the ground one shows at once.
   rig.offers.Show({"Now", 10000, 5000});
   EXPECT_EQ(rig.shown.back(), "Now");
}

// A flood of offers in flight writes a few lines that count the rest, not
// one line each.
TEST(CloudOffers, AFloodOfOffersLogsAFewLinesThatCountTheRest)
{
   cantest::App();
   Rig rig;
   testing::internal::CaptureStderr();
   testing::internal::CaptureStdout();
   for (int i = 1; i <= 10000; ++i) {
      rig.offers.Offer(MakeRoute("R" + std::to_string(i)));
      rig.offers.Offer("C" + QString::number(i), "{}");
   }
   const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
   int lines = 0;
   for (const char ch : printed) {
      lines += ch == '\n' ? 1 : 0;
   }
   EXPECT_LE(lines, 3) << printed;
   EXPECT_NE(printed.find("replaced by"), std::string::npos) << printed;
   rig.flying = false;
   rig.engine = false;
   ASSERT_TRUE(Until([&] { return !rig.offers.IsWaiting(); }));
   EXPECT_EQ(rig.asked, (std::vector<std::string>{"route R10000", "checklist C10000 {}"}));
}

} // namespace
