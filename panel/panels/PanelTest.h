#pragma once

#include "panel/AbstractPanel.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {
class AbstractVideo;
}

namespace tarvo {
class Model;
}
namespace vazu::extdev {
class AbstractDevice;
}

namespace panel {

class PanelItemSlider;

// The production self-test (role 0): every key pressed a given number of
// times, the knob turned exactly 10 steps each way, two sliders dragged, the
// serial loop-backs checked; a long press of F1, F2 or F3 asks the last
// questions, publishes the result word and restarts the program.
class PanelTest : public AbstractPanel
{
public:
   static constexpr int KnobSteps = 10;
   static constexpr int KeyPresses = 5;
   static constexpr int PortCount = 4;
   static constexpr int MaxPingMs = 10;
   // Port results that are not a time.
   static constexpr int NoLoopBack = -1;
   static constexpr int NotAlive = -2;
   static constexpr int NoDevice = -3;

   // The serial test device of one port as the device thread sees it.
   struct Port
   {
      bool exists = false;
      bool alive = false;
      bool loopBack = false; // a loop-back test device
      int pingMs = 0;        // its last round trip
   };
   // What the panel needs of the application; the program implements it.
   class AbstractHost
   {
   public:
      virtual ~AbstractHost() = default;
      virtual Port GetPort(int index) = 0;
      virtual void SetWarnLight(bool on) = 0;
      // The result word the CAN handler answers to a service tool.
      virtual void PublishResult(std::uint32_t word) = 0;
      virtual void Restart(const QString& message) = 0;
      // A sound of the audio folder, and the player's volume in percent.
      virtual void Play(std::string_view name) = 0;
      virtual void SetVolume(int percent) = 0;
   };
   struct Environment
   {
      tarvo::Model* model = nullptr;
      AbstractHost* host = nullptr; // null: no ports, nothing published (tests)
      core::AbstractVideo* video = nullptr; // the camera; null: no picture
   };

   PanelTest(QSize screen, Environment environment);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleButtons(int key, bool longPress) override;
   bool HandleKnob(bool clockwise) override;
   bool OnKnob(const QPoint& p, int steps) override;
   bool IsSwipeEnabled() const override;

   void ResetKnob() noexcept;
   // The pass bits of what was tested so far and the three answers.
   std::uint32_t GetPassBits(bool video, bool audio, bool warning) const;
   // The word published: 1 when everything passed, else the failed bits.
   static std::uint32_t ToReport(std::uint32_t passBits) noexcept;
   // Asks, posts, publishes and restarts; returns the word.
   std::uint32_t MakeReport();
   // What a port's device shows: none, dead, alive but no loop-back test
   // device, or a loop-back with its last round trip.
   static Port PortOf(const vazu::extdev::AbstractDevice* device);
   // "Port n: ..." and the port's result.
   static std::string FormatPort(int number, const Port& port, int& result);
   // Queries the ports again, as a frame does.
   void UpdatePorts();

   int GetKnobRight() const noexcept { return m_knobRight; }
   int GetKnobLeft() const noexcept { return m_knobLeft; }
   int GetOk() const noexcept { return m_ok; }
   int GetCancel() const noexcept { return m_cancel; }
   std::array<int, 3> GetFunctionKeys() const noexcept { return {m_f1, m_f2, m_f3}; }
   const std::array<int, PortCount>& GetPortResults() const noexcept { return m_ports; }
   PanelItemSlider* GetVerticalSlider() const noexcept { return m_vertical; }
   PanelItemSlider* GetHorizontalSlider() const noexcept { return m_horizontal; }
   int GetPen() const noexcept { return m_pen; }

private:
   void DrawButton(PainterGL* painter, const QRect& rect, const char* label, int count) const;

   Environment m_env;
   int m_knobRight = KnobSteps;
   int m_knobLeft = KnobSteps;
   int m_ok = KeyPresses;
   int m_cancel = KeyPresses;
   int m_f1 = KeyPresses;
   int m_f2 = KeyPresses;
   int m_f3 = KeyPresses;
   std::array<int, PortCount> m_ports{NoDevice, NoDevice, NoDevice, NoDevice};
   std::array<std::string, PortCount> m_portTexts;
   PanelItemSlider* m_vertical = nullptr;
   PanelItemSlider* m_horizontal = nullptr;
   int m_pen = -1;
};

} // namespace panel
