/*
 * Checks the way of a message from posting to the pop-up and the log: its hash, the priority
 * queue, the acknowledge callback, the expiring hash lists and the model that joins them. The
 * model uses one such list for logging and one for showing, keyed by the hash of text, category
 * and behaviour. Alarms take the same way and are tied to their message by its id. Time comes from
 * a fake clock, so a suppression ends when the clock has been advanced and the list updated.
 */
#include "state/message/Message.h"

#include "state/alarms/AbstractAlarm.h"
#include "state/alarms/AbstractAlarmContainer.h"
#include "state/tests/support/TestModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using vazu::message::Acknowledge;
using vazu::message::Behavior;
using vazu::message::Category;
using vazu::message::HashExpire;
using vazu::message::Message;
using vazu::message::Messages;

constexpr Behavior LogShow = Behavior::Log | Behavior::Popup;

Message Make(unsigned short id, Category c, std::string text = "m")
{
   return Message(id, {}, std::move(text), c, LogShow, 1000, nullptr, {});
}

// zlib's CRC-32 of the bytes, computed by the system's Python.
std::string PeerCrc(const std::string& hexBytes)
{
   // An empty result means there is no peer to compare with, because the interpreter is missing or
   // the command could not be started. The caller then skips the test rather than failing it.
   const char* python = "/usr/bin/python3";
   if (!std::filesystem::exists(python)) {
      return {};
   }
   const std::string cmd = std::string(python) + " -c \"import zlib;print(zlib.crc32(bytes.fromhex('" + hexBytes
                         + "')))\"";
   std::string out;
   if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[64];
      while (fgets(buf, sizeof buf, p) != nullptr) {
         out += buf;
      }
      pclose(p);
   }
   // The printed number ends in a newline, which would make the comparison with to_string fail.
   while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
      out.pop_back();
   }
   return out;
}

TEST(MessageHash, IsTheStandardCrcOfTextCategoryAndBehaviour)
{
   // This fixed value needs no interpreter, so the hash is still checked where the comparison
   // below is skipped.
   EXPECT_EQ(Message::MakeHash("abc", Category::Information, LogShow), 0x20C7B2ABu);

   // The hex string spells the hashed bytes: the text without terminator or length, one byte for
   // the category, one for the behaviour. For "abc" the 00 is the category Information and 03 is
   // log (1) plus pop-up (2); the callback bit adds 4 and gives 07.
   const struct
   {
      std::string text;
      Category category;
      Behavior behavior;
      std::string hex;
   } cases[] = {
      {"abc", Category::Information, LogShow,
       "61626300"
       "03"},
      {"Oil temperature high", Category::Warning, LogShow | Behavior::AckCallback,
       "4f696c2074656d70657261747572652068696768"
       "02"
       "07"},
      {"", Category::Caution, Behavior::Log,
       "01"
       "01"},
   };
   for (const auto& c : cases) {
      const std::string peer = PeerCrc(c.hex);
      if (peer.empty()) {
         // This leaves the whole test, so the check after the loop does not run either.
         GTEST_SKIP() << "no /usr/bin/python3";
      }
      EXPECT_EQ(std::to_string(Message::MakeHash(c.text, c.category, c.behavior)), peer) << c.text;
   }
   // Behaviour is part of the identity: log-only and log-and-show differ.
   EXPECT_NE(Message::MakeHash("X", Category::Information, Behavior::Log),
             Message::MakeHash("X", Category::Information, LogShow));
}

TEST(MessageQueue, WarningsFirstThenCautionsThenInformationOldestFirstWithin)
{
   Messages q;
   q.Insert(Make(1, Category::Information));
   q.Insert(Make(2, Category::Caution));
   q.Insert(Make(3, Category::Warning));
   q.Insert(Make(4, Category::Information));
   q.Insert(Make(5, Category::Caution));
   q.Insert(Make(6, Category::Warning));
   std::vector<unsigned short> order;
   while (!q.IsEmpty()) {
      // GetNext also takes the message out of the queue, which is what ends this loop.
      order.push_back(q.GetNext().GetId());
   }
   EXPECT_EQ(order, (std::vector<unsigned short>{3, 6, 2, 5, 1, 4}));
   EXPECT_TRUE(q.GetNext().IsEmpty()); // an empty queue hands out nothing
}

TEST(MessageQueue, EraseTakesTheMessageOutOfTheQueue)
{
   Messages q;
   q.Insert(Make(1, Category::Information, "a"));
   q.Insert(Make(2, Category::Warning, "b"));
   const Message m = q.Erase(2);
   EXPECT_EQ(m.GetText(), "b");
   // An id already erased and one never inserted both give an empty message, so a caller has to
   // ask IsEmpty before using the result.
   EXPECT_TRUE(q.Erase(2).IsEmpty());
   EXPECT_TRUE(q.Erase(9).IsEmpty());
   EXPECT_EQ(q.GetSize(), 1u);
}

// The pop-up shows the category as its title; the logged messages list both.
TEST(MessageTexts, CategoriesAndAcknowledgements)
{
   // Numbers past the last enumerator must still give a text; 5 is the first of them here, and 4
   // among the acknowledgements.
   const std::pair<int, const char*> categories[] = {
      {0, "Information"},
      {1, "Caution"},
      {2, "Warning"},
      {3, "Caution (user disabled)"},
      {4, "Warning (user disabled)"},
      {5, "Unknown"},
      {9, "Unknown"},
   };
   for (const auto& [value, text] : categories) {
      EXPECT_STREQ(Message::GetText(static_cast<Category>(value)), text) << value;
   }
   const std::pair<int, const char*> acknowledgements[] = {
      {0, "Waiting"}, {1, "Explicit acknowledge"}, {2, "Timeout acknowledge"}, {3, "Alarm clear"}, {4, "Unknown"},
      {7, "Unknown"},
   };
   for (const auto& [value, text] : acknowledgements) {
      EXPECT_STREQ(Message::GetText(static_cast<Acknowledge>(value)), text) << value;
   }
}

TEST(MessageAcknowledge, RunsTheCallbackOnlyWithItsBehaviourBit)
{
   int calls = 0;
   unsigned int seen = 0;
   auto callback = [&](const Message&, Acknowledge, unsigned int value) {
      ++calls;
      seen = value;
   };
   // A callback is passed, but the behaviour lacks the AckCallback bit, so the acknowledgement is
   // printed and goes no further.
   const Message plain(7, {}, "t", Category::Caution, LogShow, 1000, callback, {});
   testing::internal::CaptureStderr();
   plain.Acknowledge(Acknowledge::Explicit, 5);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Message::Acknowledge() bool 0, id 7, enum 1\n");
   EXPECT_EQ(calls, 0);

   const Message acked(8, {}, "t", Category::Caution, LogShow | Behavior::AckCallback, 1000, callback, {});
   testing::internal::CaptureStderr();
   acked.Acknowledge(Acknowledge::Timeout, 300000);
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(calls, 1);
   EXPECT_EQ(seen, 300000u);
}

TEST(HashExpireList, KeepsAHashForItsTimeWithoutExtending)
{
   common::FakeMonotonicClock clock(1000);
   HashExpire list;
   // Insert takes the present time from the fake clock: 1000 + 5000 lets hash 11 end at 6000. If
   // the second insert at 4000 extended it, the end would move to 9000.
   EXPECT_TRUE(list.Insert(11, 5000));
   clock.Advance(3000);
   EXPECT_FALSE(list.Insert(11, 5000)); // not extended
   EXPECT_TRUE(list.Insert(12, 1000));
   // Hash 12 ended at 4000 + 1000 = 5000. Hash 11 has 1 ms left at 5999 and goes at exactly 6000,
   // so the end time itself no longer suppresses.
   list.Update(5999);
   EXPECT_TRUE(list.Contains(11));
   EXPECT_FALSE(list.Contains(12));
   list.Update(6000);
   EXPECT_FALSE(list.Contains(11));
   EXPECT_EQ(list.GetSize(), 0u);

   list.Insert(13, 1000);
   list.Erase(13);
   EXPECT_FALSE(list.Contains(13));
}

TEST(HashExpireList, ExpiresAcrossTheClockWrap)
{
   common::FakeMonotonicClock clock(0xFFFFF000u);
   HashExpire list;
   // The clock is 4096 ms short of its wrap, so the end comes out as 10000 - 4096 = 5904. A plain
   // "now >= end" would find the present time far past that and drop the hash at once; the
   // comparison has to allow for the wrap.
   list.Insert(1, 10000); // expires after the wrap
   list.Update(clock.Now() + 100);
   EXPECT_TRUE(list.Contains(1));
   list.Update(clock.Now() + 10000);
   EXPECT_FALSE(list.Contains(1));
}

// Posting through the model.
class PostTest : public testing::Test
{
protected:
   PostTest() { model.SetPopup(&popup); }

   // The bench is declared before the model that is built on its store and feed, so it is also
   // destroyed after it.
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   testmodel::FakePopup popup;
};

TEST_F(PostTest, SameMessageWithinItsSuppressionMakesNothing)
{
   auto first = model.PostInfoMsg("X", 3000, 5000, LogShow);
   // The first part of the pair is true when the message is not shown. The second is the id it was
   // logged under, or 0 when it was not logged.
   EXPECT_EQ(first, std::make_pair(false, static_cast<unsigned short>(1)));
   bench.clock.Advance(900);
   auto second = model.PostInfoMsg("X", 3000, 5000, LogShow);
   // At 900 of 5000 ms both logging and showing are held back, and no id is used up: the next
   // message that is logged gets 2.
   EXPECT_EQ(second, std::make_pair(true, static_cast<unsigned short>(0)));
   EXPECT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(popup.GetMessages().GetSize(), 1u);
   EXPECT_EQ(model.GetMessageCounter(), 1);

   // After the once-a-second update that follows the 5000 ms both work again.
   bench.clock.Advance(4100);
   // 900 + 4100 ms is exactly the suppression time. The expired hashes leave their lists in this
   // update, so advancing the clock alone would not be enough.
   model.Update1s();
   auto third = model.PostInfoMsg("X", 3000, 5000, LogShow);
   EXPECT_EQ(third, std::make_pair(false, static_cast<unsigned short>(2)));
   EXPECT_EQ(model.logged.size(), 2u);
}

TEST_F(PostTest, LogOnlyAndShowAreSeparateMessages)
{
   auto logOnly = model.PostInfoMsg("X", 3000, 5000, Behavior::Log);
   // The flag is true although nothing held the message back, because without the pop-up bit it is
   // not shown.
   EXPECT_EQ(logOnly, std::make_pair(true, static_cast<unsigned short>(1)));
   EXPECT_TRUE(popup.GetMessages().IsEmpty());
   auto shown = model.PostInfoMsg("X", 3000, 5000, LogShow);
   EXPECT_EQ(shown, std::make_pair(false, static_cast<unsigned short>(2)));
   EXPECT_EQ(model.logged.size(), 2u);

   // Suppressed for showing only: still logged, with an id.
   model.GetLogSuppression().Erase(Message::MakeHash("X", Category::Information, LogShow));
   auto again = model.PostInfoMsg("X", 3000, 5000, LogShow);
   EXPECT_EQ(again, std::make_pair(true, static_cast<unsigned short>(3)));
   EXPECT_EQ(model.logged.size(), 3u);
}

TEST_F(PostTest, WarningIsShownBeforeQueuedInformationAndCaution)
{
   // The least urgent message is posted first, so arrival order alone would show "info".
   model.PostInfoMsg("info", 3000, 0, LogShow);
   model.PostCautionMsg("caution", 3000, 0, LogShow);
   model.ProcessMsg("warning", {}, Category::Warning, LogShow, 3000, 0, {});
   popup.ShowIfAny();
   EXPECT_EQ(popup.GetShown().GetText(), "warning");
   // Closing the warning frees the pop-up for the next message in the queue.
   popup.Close(Acknowledge::Timeout, 0);
   popup.ShowIfAny();
   EXPECT_EQ(popup.GetShown().GetText(), "caution");
}

TEST_F(PostTest, WithoutAPopupAMessageIsOnlyLogged)
{
   model.SetPopup(nullptr);
   testing::internal::CaptureStderr();
   auto r = model.PostInfoMsg("X", 3000, 5000, LogShow);
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(r, std::make_pair(true, static_cast<unsigned short>(1)));
   EXPECT_EQ(model.logged.size(), 1u);
   // Not marked as shown: once a pop-up exists it can be shown.
   model.SetPopup(&popup);
   model.GetLogSuppression().Erase(Message::MakeHash("X", Category::Information, LogShow));
   EXPECT_FALSE(model.PostInfoMsg("X", 3000, 5000, LogShow).first);
}

TEST_F(PostTest, TheCounterSkipsZeroWhenItWraps)
{
   for (int i = 0; i < 65535; ++i) {
      model.PostInfoMsg("n", 1, 0, Behavior::Log);
      // With 0 ms of suppression a hash is due as soon as it is inserted, but it stays listed
      // until an update. Without this call the second "n" would be held back as a repeat and the
      // counter would stop at 1.
      model.GetLogSuppression().Update(bench.clock.Now());
   }
   EXPECT_EQ(model.GetMessageCounter(), 65535);
   auto r = model.PostInfoMsg("wrap", 1, 0, Behavior::Log);
   // The counter goes from 65535 straight to 1, because 0 means "no message" both in the returned
   // pair and in an alarm's message id.
   EXPECT_EQ(r.second, 1);
}

TEST_F(PostTest, PostInfoPicksTheTextByTheFlag)
{
   model.PostInfoMsg(false, "on", "off", 1000, 0, Behavior::Log);
   ASSERT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(model.logged[0].text, "off");
}

// An alarm whose properties the test sets.
class TestAlarm : public vazu::alarms::AbstractAlarm
{
public:
   TestAlarm(bool popupStyle, vazu::alarms::Level level, bool enabled, std::string audio)
      : AbstractAlarm(30000, popupStyle), m_level(level), m_enabled(enabled), m_audio(std::move(audio))
   {
   }
   vazu::alarms::Level GetLevel() const override { return m_level; }
   bool IsExternalSignal() const override { return false; }
   std::string GetPanicMsg() const override { return "Oil pressure low"; }
   std::string GetAudio() const override { return m_audio; }
   bool IsEnabled() const override { return m_enabled; }
   bool IsCreatable() const override { return true; }
   bool IsValid() const override { return true; }
   // The condition bit is ignored, so one flag raises and clears the whole alarm.
   bool IsHigh(vazu::alarms::ConditionBit) const override { return high; }
   // Without a delay a pending alarm is raised at the next update.
   unsigned int GetTriggerDelayMS() const override { return 0; }
   bool high = false;

private:
   vazu::alarms::Level m_level;
   bool m_enabled;
   std::string m_audio;
};

TEST_F(PostTest, AnEnabledBandAlarmPopsUpWithDismissOptionsAndChime)
{
   TestAlarm alarm(true, vazu::alarms::Level::Caution, true, "Alarm/OilPressure.mp3");
   model.PostAlarmMsg(alarm);
   // The order matters: the chime for the level comes first, then the alarm's own sound.
   EXPECT_EQ(model.sounds, (std::vector<std::string>{"Base/Caution.mp3", "Alarm/OilPressure.mp3"}));
   EXPECT_EQ(alarm.GetMessageId(), 1);
   popup.ShowIfAny();
   const Message& shown = popup.GetShown();
   EXPECT_EQ(shown.GetCategory(), Category::Caution);
   EXPECT_EQ(shown.GetDisplayMs(), 24000u);
   ASSERT_EQ(shown.GetDismiss().size(), 2u);
   EXPECT_EQ(shown.GetDismiss()[1].label, "Dismiss today");
   EXPECT_EQ(shown.GetAlarm(), &alarm);

   // The pilot picks "Dismiss 5 min": the product hears of it.
   popup.Close(Acknowledge::Explicit, shown.GetDismiss()[0].holdMs);
   ASSERT_EQ(model.acks.size(), 1u);
   EXPECT_EQ(model.acks[0].value, 300000u);
}

TEST_F(PostTest, SpecialAlarmsAndSilentOnes)
{
   // Without the pop-up style the alarm gets no chime and no dismiss choices, and it is shown for
   // 6000 ms instead of 24000.
   TestAlarm special(false, vazu::alarms::Level::Warning, true, "Alarm/Stall.mp3");
   model.PostAlarmMsg(special);
   EXPECT_EQ(model.sounds, (std::vector<std::string>{"Alarm/Stall.mp3"})); // no chime
   popup.ShowIfAny();
   EXPECT_EQ(popup.GetShown().GetCategory(), Category::Warning);
   EXPECT_EQ(popup.GetShown().GetDisplayMs(), 6000u);
   EXPECT_TRUE(popup.GetShown().GetDismiss().empty());

   model.sounds.clear();
   // An empty audio name silences the chime too, but the message is still posted and gets an id.
   TestAlarm mute(true, vazu::alarms::Level::Caution, true, "");
   model.PostAlarmMsg(mute);
   EXPECT_TRUE(model.sounds.empty());
   EXPECT_NE(mute.GetMessageId(), 0);
}

TEST_F(PostTest, ADisabledAlarmIsLoggedAsUserDisabledAndNeverShown)
{
   TestAlarm alarm(true, vazu::alarms::Level::Warning, false, "Alarm/X.mp3");
   model.PostAlarmMsg(alarm);
   ASSERT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(model.logged[0].category, Category::WarningUserDisabled);
   EXPECT_TRUE(popup.GetMessages().IsEmpty());
   EXPECT_TRUE(model.sounds.empty());
   // The alarm keeps id 0 although an entry was logged, as there is no shown or queued message for
   // a revoke to take back.
   EXPECT_EQ(alarm.GetMessageId(), 0);
}

TEST_F(PostTest, RevokingAnAlarmFreesItsSuppressionAtOnce)
{
   TestAlarm alarm(true, vazu::alarms::Level::Warning, true, "");
   model.PostAlarmMsg(alarm);
   popup.ShowIfAny();
   model.RevokeAlarmMsg(alarm);
   // A hash left in either list would hold the alarm back as a repeat if it came again soon.
   EXPECT_EQ(model.GetShowSuppression().GetSize(), 0u);
   EXPECT_EQ(model.GetLogSuppression().GetSize(), 0u);
   // Raised again at once: logged and shown again.
   model.PostAlarmMsg(alarm);
   EXPECT_EQ(model.logged.size(), 2u);
   // The queue holds just the second message; the first had left it when it was shown.
   EXPECT_EQ(popup.GetMessages().GetSize(), 1u);

   // Queued (not shown) messages are erased by the revoke.
   model.RevokeAlarmMsg(alarm);
   EXPECT_TRUE(popup.GetMessages().IsEmpty());

   // An unknown id changes nothing.
   EXPECT_FALSE(popup.Erase(999).has_value());
}

TEST_F(PostTest, AlarmEventsFromTheContainerBecomeMessages)
{
   class Container : public vazu::alarms::AbstractAlarmContainer
   {
   public:
      void CreateAlarms(const vazu::ModelVisible&) override {}
      void SetExternalSignal(bool on) override { signal = on; }
      bool signal = false;
   };
   auto owned = std::make_unique<Container>();
   auto alarm = std::make_unique<TestAlarm>(true, vazu::alarms::Level::Warning, true, "");
   // Taken before the move, since the unique_ptr is empty afterwards. The pointer stays good as
   // long as the model keeps the container that then owns the alarm.
   TestAlarm* a = alarm.get();
   owned->Add(std::move(alarm));
   model.SetAlarmContainer(std::move(owned));

   a->high = true;
   model.Update1s(); // idle -> pending
   model.Update1s(); // pending -> raised
   // An update moves the alarm one state further, so the message appears after the second update
   // and not the first. Clearing takes two as well.
   EXPECT_EQ(popup.GetMessages().GetSize(), 1u);
   a->high = false;
   model.Update1s(); // active -> clearing
   model.Update1s(); // cleared
   EXPECT_TRUE(popup.GetMessages().IsEmpty());
}

} // namespace
