/*
 * Runs the hardware test as a set of countdowns: keys and knob steps lower their counters, and
 * zero means passed. Draw shows the counters and queries the ports each frame, which also
 * refreshes the port results used for the verdict. A long press leads to MakeReport, which asks
 * three questions, has GetPassBits gather everything into one word and lets ToReport turn that
 * into the failed bits. Model and host are optional and are tested for null before each use.
 */
#include "panel/panels/PanelTest.h"

#include "app/Question.h"
#include "app/TarvoModel.h"
#include "devices/extdev/SerialTest.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/List.h"
#include "panel/PainterGL.h"
#include "panel/chart/items/Icon.h"
#include "panel/items/video/PanelItemVideo.h"
#include "panel/panels/PanelItemSlider.h"
#include "state/message/Message.h"

#include <QPointF>

#include <array>

namespace panel {

namespace {

constexpr unsigned int MessageMs = 6000;
constexpr unsigned int SuppressMs = 5000;
constexpr int TestVolume = 50;
constexpr std::string_view TestSound = "Base/Test12345.mp3";

} // namespace

PanelTest::PanelTest(QSize screen, Environment environment)
   : AbstractPanel(Role::Test, screen), m_env(std::move(environment))
{
   if (m_env.model != nullptr) {
      // The test's camera is the 480-line one.
      m_env.model->GetOptions().tarvoMisc.SetVideoInput(::option::TarvoMisc::NTSC);
   }
   if (m_env.host != nullptr) {
      m_env.host->SetVolume(TestVolume);
   }
   const int w = screen.width();
   const int h = screen.height();
   // The voice icon plays the test sound.
   auto voice = std::make_unique<chart::items::IconCallback>(pixmap::Id::Voice, [host = m_env.host] {
      if (host != nullptr) {
         host->Play(TestSound);
      }
   });
   voice->Move(QPoint(50, 250), false);
   AddItem(voice.release());
   const int margin = Commons::GetPixel(20);
   const int side = Commons::GetPixel(50);
   // The -1 terms are there because a QRect made of two points includes both corners. The slider
   // is then exactly side pixels high, with the same margin at its left and right.
   auto horizontal = std::make_unique<PanelItemSlider>(
      QRect(QPoint(margin, 350), QPoint(w - margin - 1, 350 + side - 1)));
   auto vertical = std::make_unique<PanelItemSlider>(
      QRect(QPoint(280, margin), QPoint(280 + side - 1, h - margin - 1)));
   // Kept for GetPassBits, which later asks both sliders whether they are in their target.
   m_horizontal = horizontal.get();
   m_vertical = vertical.get();
   AddItem(horizontal.release());
   AddItem(vertical.release());
   // The camera picture; a touch grows it and shrinks it again.
   auto video = std::make_unique<PanelItemVideo>(m_env.video);
   video->SetGeometry(QRect(w - 410, 10, 400, 300));
   video->SetFullGeometry(QRect(w - 760, 20, 704, 480));
   AddItem(video.release());
   ResetKnob();
}

void PanelTest::ResetKnob() noexcept
{
   m_knobRight = KnobSteps;
   m_knobLeft = KnobSteps;
}

bool PanelTest::HandleOk()
{
   // The counter stops at zero, so extra presses cannot undo a passed key.
   if (m_ok > 0) {
      --m_ok;
   }
   return true;
}

bool PanelTest::HandleCancel()
{
   if (m_cancel > 0) {
      --m_cancel;
   }
   return true;
}

bool PanelTest::HandleButtons(int key, bool longPress)
{
   // Tested before the key number, so a long press starts the report whichever key sent it and
   // does not count as a press.
   if (longPress) {
      MakeReport();
      return true;
   }
   int* counter = key == 0 ? &m_f1 : key == 1 ? &m_f2 : key == 2 ? &m_f3 : nullptr;
   if (counter == nullptr) {
      return false;
   }
   if (*counter > 0) {
      --*counter;
   }
   return true;
}

bool PanelTest::HandleKnob(bool clockwise)
{
   // Exactly 10 steps clockwise, then exactly 10 back; any other step
   // starts the sequence again.
   if (clockwise) {
      // Ten clockwise steps take m_knobRight from 10 to 0, and only then do steps back lower
      // m_knobLeft. After 4 steps right, a step left finds m_knobRight at 6 and resets both. The
      // step that causes a reset is not counted itself: an eleventh clockwise step leaves 10, not
      // 9. With both at zero the test is passed, but one more step either way starts it again.
      if (m_knobRight > 0) {
         --m_knobRight;
      } else {
         ResetKnob();
      }
   } else if (m_knobRight > 0 || m_knobLeft == 0) {
      ResetKnob();
   } else {
      --m_knobLeft;
   }
   return true;
}

bool PanelTest::OnKnob(const QPoint&, int steps)
{
   HandleKnob(steps > 0);
   return true;
}

bool PanelTest::IsSwipeEnabled() const
{
   return false;
}

PanelTest::Port PanelTest::PortOf(const vazu::extdev::AbstractDevice* device)
{
   Port port;
   if (device == nullptr) {
      return port;
   }
   port.exists = true;
   port.alive = device->IsAlive();
   // The device's type tells a loop-back tester from other devices; for those pingMs stays 0 and
   // loopBack stays false.
   if (const auto* test = dynamic_cast<const vazu::extdev::SerialTest*>(device)) {
      port.loopBack = true;
      port.pingMs = test->GetPing();
   }
   return port;
}

std::string PanelTest::FormatPort(int number, const Port& port, int& result)
{
   std::string text;
   // The tests run from the worst state to the best, so the first that applies sets both text and
   // result. A live loop-back on port 2 with a 4 ms ping gives result 4 and "Port 2: OK, Ping 4
   // ms".
   if (!port.exists) {
      result = NoDevice;
      text = "Invalid";
   } else if (!port.alive) {
      result = NotAlive;
      text = "Fault";
   } else if (!port.loopBack) {
      result = NoLoopBack;
      text = "N/A";
   } else {
      result = port.pingMs;
      text = "OK, Ping " + std::to_string(port.pingMs) + " ms";
   }
   return "Port " + std::to_string(number) + ": " + text;
}

void PanelTest::UpdatePorts()
{
   for (int i = 0; i < PortCount; ++i) {
      // Without a host a default Port is used, which FormatPort reports as NoDevice.
      const Port port = m_env.host != nullptr ? m_env.host->GetPort(i) : Port{};
      m_portTexts[static_cast<std::size_t>(i)] = FormatPort(i + 1, port, m_ports[static_cast<std::size_t>(i)]);
   }
}

std::uint32_t PanelTest::GetPassBits(bool video, bool audio, bool warning) const
{
   // Bit 0 is set from the start and stands for no test. This keeps it out of the failed bits, so
   // ToReport can use the value 1 for success.
   std::uint32_t bits = 1;
   const auto pass = [&bits](int bit, bool passed) {
      if (passed) {
         bits |= 1U << bit;
      }
   };
   pass(1, m_knobRight == 0);
   pass(2, m_knobLeft == 0);
   pass(3, m_ok == 0);
   pass(4, m_cancel == 0);
   pass(5, m_f1 == 0);
   pass(6, m_f2 == 0);
   pass(7, m_f3 == 0);
   pass(8, m_horizontal != nullptr && m_horizontal->IsInTarget());
   pass(9, m_vertical != nullptr && m_vertical->IsInTarget());
   for (int i = 0; i < PortCount; ++i) {
      // The negative codes are large as unsigned and fail.
      pass(10 + i, static_cast<unsigned>(m_ports[static_cast<std::size_t>(i)]) <= MaxPingMs);
   }
   pass(14, video);
   pass(15, audio);
   pass(16, warning);
   // The mask covers bits 0 to 16. Setting bits 17 to 31 as passed makes them zero once ToReport
   // inverts the word.
   return bits | ~((1U << 17) - 1);
}

std::uint32_t PanelTest::ToReport(std::uint32_t passBits) noexcept
{
   // If only the OK key is unfinished, bit 3 is clear and the word is 8. With everything passed
   // the inversion gives 0, which is replaced by 1.
   const std::uint32_t failed = ~passBits;
   return failed != 0 ? failed : 1;
}

std::uint32_t PanelTest::MakeReport()
{
   // The tester confirms what worked with OK: the focus starts on Yes.
   const auto ask = [](const char* question) { return core::AskYesNo(QString::fromLatin1(question), nullptr, true); };
   const bool video = ask("Is video OK?");
   const bool audio = ask("Is audio OK?");
   const bool warning = ask("Is warning blinking?");
   // The port results are those of the last UpdatePorts call; they are not queried again here.
   const std::uint32_t word = ToReport(GetPassBits(video, audio, warning));
   if (m_env.model != nullptr) {
      m_env.model->PostInfoMsg(word == 1 ? "Test completed" : "Test FAILED", MessageMs, SuppressMs,
                               vazu::message::Behavior::Popup);
   }
   if (m_env.host != nullptr) {
      // The result is published before the restart is requested, while this run can still hand it
      // over.
      m_env.host->PublishResult(word);
      m_env.host->Restart(QStringLiteral("Test finished"));
   }
   return word;
}

// m_pen is -1 until this has run, and DrawButton needs it, so it has to come before the first
// Draw.
void PanelTest::PrepareDraw(PainterGL* painter)
{
   AbstractPanel::PrepareDraw(painter);
   // By name: whatever else the atlas holds, this is the outline.
   m_pen = item::GetOutlinePen(painter);
}

void PanelTest::DrawButton(PainterGL* painter, const QRect& r, const char* label, int count) const
{
   // The first corner is repeated as the fifth point to close the outline.
   const std::array<QPointF, 5> points{QPointF(r.left(), r.top()), QPointF(r.right(), r.top()),
                                       QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom()),
                                       QPointF(r.left(), r.top())};
   painter->AddPolyline(points, m_pen, 4, true, 0);
   painter->AddText(label, QRectF(r), 0.5f, 0.1f);
   painter->AddText(std::to_string(count), QRectF(r), 0.5f, 0.9f);
}

void PanelTest::Draw(PainterGL* painter)
{
   AbstractPanel::Draw(painter);
   if (m_env.host != nullptr) {
      // The light follows the clock: on for times 0 to 999, off for 1000 to 1999, and so on. It is
      // set only when a frame is drawn.
      m_env.host->SetWarnLight((common::GetTime() / 1000) % 2 == 0);
   }
   painter->SetFont(18, QColor(Qt::white), 1.0f, QColor(Qt::black), 0.2f);
   const int h = GetHeight();
   // top and bottom are distances from the lower edge, so top is the larger. With h = 600, 115 and
   // 71 become y 485 and 529.
   const auto row = [h](int x1, int x2, int top, int bottom) {
      return QRect(QPoint(x1, h - top), QPoint(x2, h - bottom));
   };
   DrawButton(painter, row(720, 789, 115, 71), "Right", m_knobRight);
   DrawButton(painter, row(640, 709, 115, 71), "Left", m_knobLeft);
   DrawButton(painter, row(680, 749, 60, 16), "OK", m_ok);
   DrawButton(painter, row(540, 609, 60, 16), "ESC", m_cancel);
   // The three function keys are not shown in key order: User is key 1, Pager key 0 and Extern key
   // 2.
   DrawButton(painter, row(450, 519, 60, 16), "User", m_f2);
   DrawButton(painter, row(360, 429, 60, 16), "Pager", m_f1);
   DrawButton(painter, row(50, 119, 60, 16), "Extern", m_f3);
   UpdatePorts();
   for (int i = 1; i <= PortCount; ++i) {
      painter->AddText(m_portTexts[static_cast<std::size_t>(i - 1)], QRectF(50, 70 + 30 * i, 80, 30), 0.0f, 0.5f);
   }
}

} // namespace panel
