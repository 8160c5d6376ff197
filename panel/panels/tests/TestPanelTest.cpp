// The production test panel: key and knob counters, the sliders, the
// serial loop-back over a pseudo-terminal with cat on the other end, the
// result word, and the counter boxes' outline pen found by its name.

#include "panel/panels/PanelTest.h"

#include "app/Question.h"
#include "app/TarvoModel.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "devices/extdev/SerialTest.h"
#include "devices/serial/SerialLinux.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "gl/tests/support/GlContext.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/video/PanelItemVideo.h"
#include "panel/panels/PanelItemSlider.h"
#include "panel/panels/tests/support/KeptImageFolders.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace {

using panel::PanelItemSlider;
using panel::PanelTest;

class TestPanelTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
   }

   std::unique_ptr<PanelTest> Make(std::function<PanelTest::Port(int)> port = {})
   {
      host.port = std::move(port);
      PanelTest::Environment env;
      env.model = model.get();
      env.host = &host;
      return std::make_unique<PanelTest>(QSize(800, 600), env);
   }

   // Everything but the ports and the questions done.
   static void PassKeysKnobAndSliders(PanelTest& p)
   {
      for (int i = 0; i < 6; ++i) {
         p.HandleOk();
         p.HandleCancel();
         for (int key = 0; key < 3; ++key) {
            p.HandleButtons(key, false);
         }
      }
      for (int i = 0; i < 10; ++i) {
         p.OnKnob(QPoint(), 1);
      }
      for (int i = 0; i < 10; ++i) {
         p.OnKnob(QPoint(), -1);
      }
      for (PanelItemSlider* s : {p.GetHorizontalSlider(), p.GetVerticalSlider()}) {
         Drag(*s, panel::Commons::GetPixel(15));
         ASSERT_TRUE(s->IsInTarget());
      }
   }

   // A finger from the start zone to the far end in steps.
   static void Drag(PanelItemSlider& s, int step)
   {
      const QPoint start = s.GetStartZone().center();
      const bool horizontal = s.GetWidth() > s.GetHeight();
      s.OnTouchStart(start);
      const int end = horizontal ? s.GetWidth() - 1 : s.GetHeight() - 1;
      for (int at = horizontal ? start.x() : start.y(); at < end;) {
         at = std::min(end, at + step);
         s.OnPan(start, horizontal ? QPoint(at, start.y()) : QPoint(start.x(), at));
      }
   }

   paneltest::KeptImageFolders images; // a case that draws its pictures sets them
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   // The application's side as the program gives it.
   class Host final : public PanelTest::AbstractHost
   {
   public:
      Host(std::vector<std::uint32_t>& published, std::vector<std::string>& restarts)
         : m_published(published), m_restarts(restarts)
      {
      }
      PanelTest::Port GetPort(int index) override { return port ? port(index) : PanelTest::Port{}; }
      void SetWarnLight(bool) override {}
      void PublishResult(std::uint32_t word) override { m_published.push_back(word); }
      void Restart(const QString& m) override { m_restarts.push_back(m.toStdString()); }
      void Play(std::string_view name) override { played.emplace_back(name); }
      void SetVolume(int percent) override { volume = percent; }
      std::function<PanelTest::Port(int)> port;
      std::vector<std::string> played;
      int volume = -1;

   private:
      std::vector<std::uint32_t>& m_published;
      std::vector<std::string>& m_restarts;
   };

   std::vector<std::string> questions;
   std::vector<std::uint32_t> published;
   std::vector<std::string> restarts;
   bool yes = true;
   Host host{published, restarts};
   // The questions as asked, with where their focus started.
   class Question final : public core::AbstractQuestion
   {
   public:
      explicit Question(TestPanelTest& test) : m_test(test) { core::InstallQuestion(this); }
      ~Question() override { core::InstallQuestion(nullptr); }
      bool AskYesNo(const QString& text, QWidget*, bool focusYes) override
      {
         m_test.questions.push_back(text.toStdString());
         m_test.focusYes.push_back(focusYes);
         return m_test.yes;
      }

   private:
      TestPanelTest& m_test;
   };
   std::vector<bool> focusYes;
   Question question{*this};
};

TEST_F(TestPanelTest, CountersStopAtZeroAndTheKnobMustGoExactlyTenEachWay)
{
   auto p = Make();
   EXPECT_EQ(model->GetOptions().tarvoMisc.videoInput, option::TarvoMisc::NTSC);
   EXPECT_FALSE(p->IsSwipeEnabled());
   for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(p->HandleOk());
   }
   EXPECT_EQ(p->GetOk(), 0);
   EXPECT_EQ(p->GetCancel(), 5);
   EXPECT_TRUE(p->HandleButtons(1, false));
   EXPECT_FALSE(p->HandleButtons(3, false));
   EXPECT_EQ(p->GetFunctionKeys(), (std::array<int, 3>{5, 4, 5}));

   for (int i = 0; i < 10; ++i) {
      p->HandleKnob(true);
   }
   for (int i = 0; i < 10; ++i) {
      p->HandleKnob(false);
   }
   EXPECT_EQ(p->GetKnobRight(), 0);
   EXPECT_EQ(p->GetKnobLeft(), 0);
   p->HandleKnob(false); // one too many
   EXPECT_EQ(p->GetKnobRight(), 10);
   EXPECT_EQ(p->GetKnobLeft(), 10);
   // Back before ten clockwise restarts too; so does an 11th clockwise.
   p->HandleKnob(true);
   p->HandleKnob(false);
   EXPECT_EQ(p->GetKnobRight(), 10);
   for (int i = 0; i < 11; ++i) {
      p->HandleKnob(true);
   }
   EXPECT_EQ(p->GetKnobRight(), 10);
}

// The sound and the camera are tested on the panel itself: a touch on the
// voice icon plays the test sound at half volume, a touch on the camera
// picture grows it and a second one shrinks it.
TEST_F(TestPanelTest, TheVoiceIconPlaysTheTestSoundAndTheCameraPictureGrows)
{
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   auto p = Make();
   EXPECT_EQ(host.volume, 50);

   panel::AbstractItem* icon = p->FindItem(QPoint(51, 251));
   ASSERT_NE(icon, nullptr);
   EXPECT_EQ(icon->GetGeometry().topLeft(), QPoint(50, 250));
   EXPECT_EQ(icon->GetGeometry().size(), pixmap::Pixmaps::GetImage(pixmap::Id::Voice).size());
   EXPECT_TRUE(host.played.empty());
   EXPECT_TRUE(p->OnTouch(QPoint(52, 252)));
   EXPECT_EQ(host.played, std::vector<std::string>{"Base/Test12345.mp3"});

   // The picture 400 x 300 at the top right, 704 x 480 when grown.
   auto* video = dynamic_cast<panel::PanelItemVideo*>(p->FindItem(QPoint(800 - 405, 15)));
   ASSERT_NE(video, nullptr);
   EXPECT_EQ(video->GetGeometry(), QRect(800 - 410, 10, 400, 300));
   EXPECT_EQ(video->GetFullGeometry(), QRect(800 - 760, 20, 704, 480));
   EXPECT_TRUE(p->OnTouch(QPoint(800 - 200, 150)));
   EXPECT_TRUE(video->IsFull());
   EXPECT_TRUE(p->OnTouch(QPoint(800 - 200, 150)));
   EXPECT_FALSE(video->IsFull());

   // Drawn in this order: the icon, the two sliders, the picture on top.
   const auto& c = p->GetChildren();
   ASSERT_GE(c.size(), 4U);
   EXPECT_EQ(c[c.size() - 4].get(), icon);
   EXPECT_EQ(c[c.size() - 3].get(), p->GetHorizontalSlider());
   EXPECT_EQ(c[c.size() - 2].get(), p->GetVerticalSlider());
   EXPECT_EQ(c[c.size() - 1].get(), video);
}

TEST_F(TestPanelTest, SliderNeedsASteadyDrag)
{
   auto p = Make();
   PanelItemSlider& s = *p->GetHorizontalSlider();
   const int g = s.GetHeight();
   EXPECT_EQ(s.GetStartZone(), QRect(QPoint(3, 3), QPoint(g - 4, g - 4)));
   EXPECT_EQ(s.GetHandle(), QRect(QPoint(6, 6), QPoint(g - 7, g - 7)));
   // A jump of more than 15 design pixels sends it home.
   Drag(s, panel::Commons::GetPixel(15) + 5);
   EXPECT_FALSE(s.IsInTarget());
   EXPECT_EQ(s.GetHandle().center().x(), s.GetStartZone().center().x());
   Drag(s, panel::Commons::GetPixel(15));
   EXPECT_TRUE(s.IsInTarget());
   EXPECT_EQ(s.GetHandle().center().x(), s.GetTargetZone().center().x());
   // Leaving the item sends it home; a pan not from the start zone does nothing.
   s.OnPan(s.GetStartZone().center(), QPoint(-5, 5));
   EXPECT_FALSE(s.IsInTarget());
   const QRect home = s.GetHandle();
   s.OnPan(QPoint(s.GetWidth() / 2, 5), QPoint(s.GetWidth() / 2 + 3, 5));
   EXPECT_EQ(s.GetHandle(), home);
}

TEST_F(TestPanelTest, ReportWordAndPortResults)
{
   int ping = 4;
   auto p = Make([&ping](int i) {
      PanelTest::Port port;
      port.exists = i < 3;
      port.alive = i < 2 || i == 3;
      port.loopBack = true;
      port.pingMs = ping;
      return port;
   });
   PassKeysKnobAndSliders(*p);
   p->UpdatePorts();
   EXPECT_EQ(p->GetPortResults(), (std::array<int, 4>{4, 4, -2, -3}));
   // Ports 3 and 4 fail: bits 12 and 13.
   EXPECT_EQ(p->MakeReport(), (1U << 12) | (1U << 13));
   EXPECT_EQ(questions, (std::vector<std::string>{"Is video OK?", "Is audio OK?", "Is warning blinking?"}));
   // The tester confirms with OK: the focus starts on Yes.
   EXPECT_EQ(focusYes, (std::vector<bool>{true, true, true}));
   EXPECT_EQ(restarts, std::vector<std::string>{"Test finished"});

   const struct
   {
      int ping;
      std::uint32_t word;
   } cases[] = {{10, 1}, {11, 1U << 11}, {0, 1}};
   // Port 2 at the given time, the others at 3 ms.
   for (const auto& c : cases) {
      auto all = Make([&c](int i) { return PanelTest::Port{true, true, true, i == 1 ? c.ping : 3}; });
      PassKeysKnobAndSliders(*all);
      all->UpdatePorts();
      EXPECT_EQ(all->MakeReport(), c.word) << c.ping;
   }
   EXPECT_EQ(published.back(), 1U);
   // A No fails its bit; a long press makes the report.
   yes = false;
   auto no = Make([](int) { return PanelTest::Port{true, true, true, 3}; });
   PassKeysKnobAndSliders(*no);
   no->UpdatePorts();
   EXPECT_TRUE(no->HandleButtons(0, true));
   EXPECT_EQ(published.back(), (1U << 14) | (1U << 15) | (1U << 16));

   int result = 0;
   EXPECT_EQ(PanelTest::FormatPort(2, {true, true, false, 0}, result), "Port 2: N/A");
   EXPECT_EQ(result, PanelTest::NoLoopBack);
   EXPECT_EQ(PanelTest::FormatPort(1, {}, result), "Port 1: Invalid");
}

// A device of another kind on a port (a PC's or another board's serial
// devices) reads "N/A" while it lives and "Fault" when dead, not "Invalid".
TEST_F(TestPanelTest, EachKindOfDeviceOnAPortHasItsText)
{
   struct Device : vazu::extdev::AbstractDevice
   {
      explicit Device(bool a) : alive(a) {}
      bool IsAlive() const override { return alive; }
      void Process() override {}
      bool alive;
   };
   const Device live(true);
   const Device dead(false);
   // A loop-back test whose jig never answered.
   const vazu::extdev::SerialTest silent(std::make_unique<serial::SerialLinux>("/dev/ttyNone"), 1);
   const std::pair<const vazu::extdev::AbstractDevice*, std::string> cases[] = {
      {nullptr, "Port 1: Invalid"}, {&live, "Port 1: N/A"}, {&dead, "Port 1: Fault"}, {&silent, "Port 1: Fault"}};
   for (const auto& [device, text] : cases) {
      int result = 0;
      EXPECT_EQ(PanelTest::FormatPort(1, PanelTest::PortOf(device), result), text);
   }
}

// A bus that times the round trip of what it sends: from a write to the
// first byte back.
class TimedBus : public serial::AbstractBus
{
public:
   explicit TimedBus(std::unique_ptr<serial::AbstractBus> bus) : m_bus(std::move(bus)) {}
   bool Open() override { return m_bus->Open(); }
   void Close() override { m_bus->Close(); }
   int GetDescriptor() const noexcept override { return m_bus->GetDescriptor(); }
   int Write(std::span<const std::uint8_t> bytes) override
   {
      m_sent = std::chrono::steady_clock::now();
      m_wait = true;
      return m_bus->Write(bytes);
   }
   int Read(std::span<std::uint8_t> buffer) override
   {
      const int n = m_bus->Read(buffer);
      if (n > 0 && m_wait) {
         m_wait = false;
         ping = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_sent).count());
      }
      return n;
   }
   bool SetSpeed(std::uint32_t bps) override { return m_bus->SetSpeed(bps); }
   const std::string& GetName() const noexcept override { return m_bus->GetName(); }

   std::atomic<int> ping{-1};

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   std::chrono::steady_clock::time_point m_sent;
   bool m_wait = false;
};

TEST_F(TestPanelTest, SerialLoopBackOverAPseudoTerminal)
{
   if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) {
      GTEST_SKIP() << "socat is not installed";
   }
   // The port's name as the program gives it, below the root of absolute paths.
   const std::string root = common::GetRoot();
   QTemporaryDir dir(root.empty() ? QDir::tempPath() + QStringLiteral("/ptyXXXXXX")
                                  : QString::fromStdString(root) + QStringLiteral("/ptyXXXXXX"));
   ASSERT_TRUE(dir.isValid());
   const std::string link = dir.filePath(QStringLiteral("ttyS4")).toStdString();
   const std::string name = link.substr(root.size());
   QProcess cat;
   cat.start(QStringLiteral("socat"), {QStringLiteral("PTY,raw,echo=0,link=%1").arg(QString::fromStdString(link)),
                                       QStringLiteral("EXEC:stdbuf -o0 tr a-s b-t")});
   ASSERT_TRUE(cat.waitForStarted());
   // socat and the ping's echo through it: up to a minute on a busy machine.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (!std::filesystem::exists(link) && std::chrono::steady_clock::now() < deadline) {
      QTest::qWait(10);
   }
   ASSERT_TRUE(std::filesystem::exists(link));

   auto timed = std::make_unique<TimedBus>(std::make_unique<serial::SerialLinux>(name));
   TimedBus* bus = timed.get();
   ASSERT_TRUE(bus->Open());
   vazu::extdev::SerialTest device(std::move(timed), 1);
   auto p = Make([&](int i) {
      if (i != 0) {
         return PanelTest::Port{};
      }
      return PanelTest::Port{true, device.IsAlive(), true, bus->ping.load()};
   });
   while (!device.IsAlive() && std::chrono::steady_clock::now() < deadline) {
      device.Process();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   ASSERT_TRUE(device.IsAlive());
   p->UpdatePorts();
   int result = 0;
   const std::string text = PanelTest::FormatPort(1, PanelTest::Port{true, true, true, bus->ping.load()}, result);
   EXPECT_EQ(text.rfind("Port 1: OK, Ping ", 0), 0U) << text;
   EXPECT_GE(p->GetPortResults()[0], 0);
   EXPECT_EQ(p->GetPortResults()[1], PanelTest::NoDevice);
   cat.kill();
   cat.waitForFinished();
}

TEST_F(TestPanelTest, CounterBoxesUseTheOutlineImageByName)
{
   if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   gltest::GlContext gl(64, 64);
   ASSERT_TRUE(gl.IsValid());
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   QImage red(8, 8, QImage::Format_RGBA8888);
   red.fill(Qt::red);
   ASSERT_EQ(painter.GetAtlas().AddImage(red, "something else"), 1);
   auto p = Make();
   p->PrepareDraw(&painter);
   EXPECT_NE(p->GetPen(), 1);
   EXPECT_EQ(p->GetPen(), painter.GetAtlas().FindId("Outline"));
}

TEST_F(TestPanelTest, TheRestingHandleIsAmberAndTurnsGreenInTheTarget)
{
   if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   constexpr int W = 200;
   constexpr int H = 60;
   gltest::GlContext gl(W, H);
   ASSERT_TRUE(gl.IsValid());
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   painter.SetScreenHeight(H);
   QMatrix4x4 projection;
   projection.ortho(0, W, 0, H, -1, 1);
   PanelItemSlider slider(QRect(0, 0, W, H));
   slider.PrepareDraw(&painter);
   const auto frame = [&] {
      gl.Gl()->glClearColor(0, 0, 0, 1);
      gl.Gl()->glClear(GL_COLOR_BUFFER_BIT);
      painter.Begin();
      slider.Draw(&painter);
      painter.RenderGlobal(projection);
      return gl.Read().convertToFormat(QImage::Format_RGB32); // rows from the top
   };
   // Inside the handle, clear of its outline and of the "OK" text.
   const auto fill = [&slider] { return slider.GetHandle().topLeft() + QPoint(8, 8); };
   const QColor resting = frame().pixelColor(fill());
   EXPECT_EQ(resting, QColor(0x82, 0x64, 0x0A)) << resting.name().toStdString();

   // Dragged home in small steps: green.
   const QPoint start = slider.GetHandle().center();
   slider.OnTouchStart(start);
   for (int x = start.x(); x <= slider.GetTargetZone().center().x(); x += 5) {
      slider.OnPan(start, QPoint(x, start.y()));
   }
   ASSERT_TRUE(slider.IsInTarget());
   EXPECT_EQ(frame().pixelColor(fill()), QColor(0x28, 0xA0, 0x28));
}

} // namespace
