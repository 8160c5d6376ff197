// The evdev reader on recorded input: `struct input_event` records of this
// platform in a file under the root's /dev/input, the device's name where
// sysfs keeps it.

#include "app/GuiWait.h"
#include "app/input/InputRoad.h"
#include "app/input/KeyHandlerEvdev.h"
#include "foundation/tests/support/OwnApplication.h"
#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/input.h>
#include <thread>
#include <vector>

namespace {

// Feeds recorded input files to the evdev key handler and compares the key events that reach a
// QObject sink. The fixture points TARVO_ROOT at a scratch folder, so a test writes its device
// files and names there before the handler starts. The handler's readers run on their own while
// the test waits for them to end; the keys they post reach the sink only when the test then
// delivers Qt's events. One test polls a GUI wait meanwhile and checks that the keys are held
// until the polling stops.
struct Key
{
   QEvent::Type type;
   int key;
   bool operator==(const Key&) const = default;
};

class KeySink : public QObject
{
public:
   // Qt hands posted events to this method, so key events are noted here in arrival order and
   // reported as handled; other events keep the default treatment.
   bool event(QEvent* e) override
   {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
         keys.push_back({e->type(), static_cast<QKeyEvent*>(e)->key()});
         return true;
      }
      return QObject::event(e);
   }
   std::vector<Key> keys;
};

class EvdevReaderTest : public ::testing::Test
{
protected:
   EvdevReaderTest()
   {
      // The members are constructed before this body runs, so root already names the scratch
      // folder. The handler is built later, inside the tests, when the variable is set.
      std::filesystem::create_directories(root / "dev/input");
      ::setenv("TARVO_ROOT", root.c_str(), 1);
   }
   // The environment belongs to the whole process, so the variable must not outlive the test that
   // set it.
   ~EvdevReaderTest() override { ::unsetenv("TARVO_ROOT"); }

   // Creates both halves of a device: the raw records under dev/input and the name under
   // sys/class/input, with the line end that sysfs adds. The streams are closed by the time this
   // returns, so a reader started afterwards finds complete files.
   void Device(const std::string& entry, const std::string& name, const std::vector<input_event>& events)
   {
      std::ofstream out(root / "dev/input" / entry, std::ios::binary);
      out.write(reinterpret_cast<const char*>(events.data()),
                static_cast<std::streamsize>(events.size() * sizeof(input_event)));
      std::filesystem::create_directories(root / "sys/class/input" / entry / "device");
      std::ofstream(root / "sys/class/input" / entry / "device/name") << name << "\n";
   }

   static input_event Ev(std::uint16_t type, std::uint16_t code, std::int32_t value)
   {
      // Zeroing first leaves the time stamp at zero, so only type, code and value differ between
      // records.
      input_event e{};
      e.type = type;
      e.code = code;
      e.value = value;
      return e;
   }

   // Runs the readers to the end of their files and takes the keys they
   // posted; waits (generously) for the readers to end, not a fixed time.
   std::vector<Key> Read(std::size_t expectedReaders)
   {
      // The handler lives only for this call, but the sink belongs to the fixture: a second call
      // in one test would return the earlier keys as well.
      core::KeyHandlerV3A20_evdev handler(core::KeyTarget{}, &sink);
      handler.Start();
      EXPECT_EQ(handler.GetReaderCount(), expectedReaders);
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // With zero expected readers the condition is false at once, so the call does not wait for
      // anything.
      while (handler.GetEndedReaderCount() < expectedReaders && std::chrono::steady_clock::now() < limit) {
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_EQ(handler.GetEndedReaderCount(), expectedReaders);
      // Delivered only after the readers have ended, so their keys are all in the queue; passing
      // the sink limits delivery to events meant for it.
      QCoreApplication::sendPostedEvents(&sink);
      return sink.keys;
   }

   // The order of these members matters: root is initialised from folder, and the application
   // exists before the sink and outlives it.
   scratch::Folder folder{"evdev"};
   std::filesystem::path root = folder.Get();
   testsupport::OwnApplication app;
   KeySink sink;
};

TEST_F(EvdevReaderTest, TheRecordIsThePlatformsInputEvent)
{
   // Records laid out by hand as the 64-bit kernel writes them: a time
   // stamp of 16 bytes, type and code of 16 bits, a signed 32-bit value.
   if (sizeof(void*) != 8) {
      GTEST_SKIP() << "the record below is the 64-bit one";
   }
   std::vector<unsigned char> bytes;
   const auto record = [&bytes](std::uint16_t type, std::uint16_t code, std::int32_t value) {
      // The bytes run from 0xA0 to 0xAF, none of them zero, so a reader that took type or code
      // from the wrong offset would not find the expected values.
      for (int i = 0; i < 16; ++i) {
         bytes.push_back(static_cast<unsigned char>(0xA0 + i)); // any time stamp
      }
      // Made unsigned so that the shifts below are plain bit moves: -1 becomes 0xFFFFFFFF and is
      // written as four 0xFF bytes.
      const auto u = static_cast<std::uint32_t>(value);
      const std::uint32_t t = type;
      const std::uint32_t c = code;
      // Low byte first, as on a little-endian machine: code 28 is written as 0x1C 0x00.
      for (const std::uint32_t b :
           {t & 0xFFu, t >> 8u, c & 0xFFu, c >> 8u, u & 0xFFu, (u >> 8u) & 0xFFu, (u >> 16u) & 0xFFu, u >> 24u}) {
         bytes.push_back(static_cast<unsigned char>(b));
      }
   };
   record(EV_KEY, 28, 1); // OK down
   record(EV_KEY, 28, 0); // OK up
   record(EV_REL, 7, -1); // knob one detent back (REL_DIAL)
   record(EV_KEY, 60, 1); // F2 down
   record(EV_KEY, 60, 0); // F2 up
   // Each record is 16 + 2 + 2 + 4 = 24 bytes, and five were written.
   ASSERT_EQ(bytes.size(), 5u * 24u);
   {
      std::ofstream out(root / "dev/input/event6", std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   }
   std::filesystem::create_directories(root / "sys/class/input/event6/device");
   std::ofstream(root / "sys/class/input/event6/device/name") << "zav-keys\n";
   // Five records give six key events, because the single knob record yields both a press and a
   // release of Up.
   EXPECT_EQ(Read(1), (std::vector<Key>{{QEvent::KeyPress, Qt::Key_Return},
                                        {QEvent::KeyRelease, Qt::Key_Return},
                                        {QEvent::KeyPress, Qt::Key_Up},
                                        {QEvent::KeyRelease, Qt::Key_Up},
                                        {QEvent::KeyPress, Qt::Key_F2},
                                        {QEvent::KeyRelease, Qt::Key_F2}}));
}

TEST_F(EvdevReaderTest, AKnobTurnOfThreeIsOneStepAndKeysMapByTheTable)
{
   // The turn of 3 gives one Down pair, not three, and the turn of -1 one Up pair. The sync record
   // and the turn of 0 give nothing, so eight records end as eight key events.
   Device("event2", "zav-keys",
          {Ev(EV_REL, REL_DIAL, 3), Ev(EV_SYN, 0, 0), Ev(EV_REL, REL_DIAL, -1), Ev(EV_REL, REL_DIAL, 0),
           Ev(EV_KEY, 28, 1), Ev(EV_KEY, 28, 0), Ev(EV_KEY, 1, 1), Ev(EV_KEY, 1, 0)});
   EXPECT_EQ(Read(1), (std::vector<Key>{{QEvent::KeyPress, Qt::Key_Down},
                                        {QEvent::KeyRelease, Qt::Key_Down},
                                        {QEvent::KeyPress, Qt::Key_Up},
                                        {QEvent::KeyRelease, Qt::Key_Up},
                                        {QEvent::KeyPress, Qt::Key_Return},
                                        {QEvent::KeyRelease, Qt::Key_Return},
                                        {QEvent::KeyPress, Qt::Key_Escape},
                                        {QEvent::KeyRelease, Qt::Key_Escape}}));
}

// The board's keys read while the GUI thread waits (a bus transfer, a stick
// step) act once the wait is over: all of them, in their order.
TEST_F(EvdevReaderTest, KeysReadDuringAWaitActAfterIt)
{
   // Two keys, each pressed and released, make the four held events that the loops below count to.
   Device("event2", "zav-keys", {Ev(EV_KEY, 28, 1), Ev(EV_KEY, 28, 0), Ev(EV_KEY, 1, 1), Ev(EV_KEY, 1, 0)});
   core::KeyHandlerV3A20_evdev handler(core::KeyTarget{}, &sink);
   core::InputRoad road(nullptr, {});
   road.Install();
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   handler.Start();
   // The wait: polled until the reader has read its file and the keys are in.
   while ((handler.GetEndedReaderCount() < 1 || wait.GetHeldCount() < 4) && std::chrono::steady_clock::now() < limit) {
      // Polling stands for the wait itself. Once the loop stops calling it the wait is over, and
      // the ordinary event processing further down may hand the keys on.
      wait.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   EXPECT_EQ(wait.GetHeldCount(), 4u);
   EXPECT_TRUE(sink.keys.empty()) << "a key acted inside the wait";
   // Shares the time limit of the first loop, so both phases together have 60 seconds.
   while (sink.keys.size() < 4 && std::chrono::steady_clock::now() < limit) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   EXPECT_EQ(sink.keys, (std::vector<Key>{{QEvent::KeyPress, Qt::Key_Return},
                                          {QEvent::KeyRelease, Qt::Key_Return},
                                          {QEvent::KeyPress, Qt::Key_Escape},
                                          {QEvent::KeyRelease, Qt::Key_Escape}}));
}

TEST_F(EvdevReaderTest, AnUnknownKeyIsReportedAndSentAsSpace)
{
   // Code 30 has no entry in the key table, so press and release both fall back to Space instead
   // of being dropped.
   Device("event0", "zav-knob", {Ev(EV_KEY, 30, 1), Ev(EV_KEY, 30, 0)});
   ::testing::internal::CaptureStderr();
   const std::vector<Key> keys = Read(1);
   const std::string err = ::testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("Invalid key 30 used."), std::string::npos) << err;
   EXPECT_EQ(keys, (std::vector<Key>{{QEvent::KeyPress, Qt::Key_Space}, {QEvent::KeyRelease, Qt::Key_Space}}));
}

TEST_F(EvdevReaderTest, TheKernelsRepeatIsNoRelease)
{
   // Cancel held: press, three repeats, release.
   Device("event1", "zav-keys",
          {Ev(EV_KEY, 1, 1), Ev(EV_KEY, 1, 2), Ev(EV_KEY, 1, 2), Ev(EV_KEY, 1, 2), Ev(EV_KEY, 1, 0)});
   // In evdev, value 1 is a press, 0 a release and 2 an automatic repeat. The three repeats add
   // nothing, so the held key stays one press and one release.
   EXPECT_EQ(Read(1), (std::vector<Key>{{QEvent::KeyPress, Qt::Key_Escape}, {QEvent::KeyRelease, Qt::Key_Escape}}));
}

TEST_F(EvdevReaderTest, OnlyEventEntriesOfTheMakersDevicesAreRead)
{
   // Each rejected device fails on one point only: event3 has another maker's name, mouse0 has a
   // fitting name but not an event entry. Both hold a Return press, so reading either would show
   // up in the reader count and in the keys.
   Device("event3", "gpio-keys", {Ev(EV_KEY, 28, 1)});
   Device("mouse0", "zav-mouse", {Ev(EV_KEY, 28, 1)});
   Device("event4", "zav-keys", {Ev(EV_KEY, 59, 1), Ev(EV_KEY, 59, 0)});
   EXPECT_EQ(Read(1), (std::vector<Key>{{QEvent::KeyPress, Qt::Key_F1}, {QEvent::KeyRelease, Qt::Key_F1}}));
}

TEST_F(EvdevReaderTest, ARecordCutShortEndsTheReaderWithoutAKey)
{
   const input_event e = Ev(EV_KEY, 28, 1);
   {
      std::ofstream out(root / "dev/input/event5", std::ios::binary);
      // Leaving off the last four bytes removes exactly the value; type and code are complete, yet
      // no key may be made from them.
      out.write(reinterpret_cast<const char*>(&e), sizeof e - 4);
   }
   std::filesystem::create_directories(root / "sys/class/input/event5/device");
   std::ofstream(root / "sys/class/input/event5/device/name") << "zav-keys\n";
   EXPECT_TRUE(Read(1).empty());
}

TEST_F(EvdevReaderTest, WithoutTheFolderNothingStarts)
{
   // Undoes what the fixture's constructor created, so the handler meets a missing folder rather
   // than an empty one.
   std::filesystem::remove_all(root / "dev/input");
   EXPECT_TRUE(Read(0).empty());
}

} // namespace
