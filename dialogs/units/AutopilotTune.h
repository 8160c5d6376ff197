#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"
#include "options/flash/FlashAutopilot.h"

#include <QTimer>

#include <cstdint>

namespace menu {
class MenuItemToggle;
template <typename T>
class MenuItemSpin;
} // namespace menu

namespace widget {
class WidgetChart;
}

namespace dialog::autopilot {

// Live tuning of one control loop in flight: the loop runs in its tuning
// operation, the reference goes to the air-data unit every tick and its
// answer is plotted against it; each gain edited is sent at once. Closing
// switches the loop's axis off, then stores what was sent.
class Tune : public DialogMenuBase
{
public:
   static constexpr std::uint8_t OperationOff = 0;
   static constexpr std::uint8_t OperationTune = 3;
   // How long the toggle shows the pilot's choice before the unit's mode.
   static constexpr std::uint32_t ToggleHoldMs = 1200;

   // The codes of the values sent while tuning: a loop's term, or a value
   // of the parameters by its position.
   static constexpr std::uint16_t TermPayload(vazu::autopilot::Loop loop, int term) noexcept
   {
      return static_cast<std::uint16_t>(0x001 + 0x1000 * term + 0x100 * static_cast<int>(loop));
   }
   static constexpr std::uint16_t RollBacklashPayload = 0x0700;
   static constexpr std::uint16_t RollRateGainPayload = 0x0A00;

   // The loop list.
   static void Execute(const units::Host& host, QWidget* parent);
   // Reads the blocks and runs one loop's tuning.
   static void ExecuteLoop(const units::Host& host, vazu::autopilot::Loop loop, QWidget* parent);

   Tune(const units::Host& host, vazu::autopilot::Loop loop, std::uint8_t node,
        const flash::autopilot::Parameters& parameters, const flash::autopilot::Loops& loops,
        QWidget* parent = nullptr);
   ~Tune() override;

   static vazu::autopilot::Axis AxisOf(vazu::autopilot::Loop loop) noexcept
   {
      return loop == vazu::autopilot::Loop::Pitch ? vazu::autopilot::Axis::Pitch : vazu::autopilot::Axis::Roll;
   }
   bool IsOperationTune() const;
   void SetOperation(std::uint8_t operation, vazu::autopilot::Axis axis) const;
   void SetTuneParameter(std::uint16_t payload, float value);
   // One tick: the reference out, the answer into the chart, the toggle
   // following the unit once the pilot's choice is old enough.
   void SetReferenceTimeout();
   bool SaveToFlash();

   widget::WidgetChart* GetChart() const noexcept { return m_chart; }
   menu::MenuItemToggle* GetToggle() const noexcept { return m_toggle; }
   menu::MenuItemSpin<float>* GetReferenceRow() const noexcept { return m_referenceRow; }
   float GetReference() const noexcept { return m_reference; }
   int GetTickMs() const noexcept { return m_timer.interval(); }
   bool IsRateMode() const noexcept { return m_rateMode; }

private:
   units::Host m_host;
   std::uint8_t m_node;
   vazu::autopilot::Loop m_loop;
   bool m_changed = false;
   bool m_rateMode = false;
   bool m_ticking = false; // a tick waiting for its answer
   widget::WidgetChart* m_chart = nullptr;
   float m_reference = 0.0f;
   menu::MenuItemToggle* m_toggle = nullptr;
   menu::MenuItemSpin<float>* m_referenceRow = nullptr;
   std::uint32_t m_toggleMs = 0;
   QTimer m_timer;
};

} // namespace dialog::autopilot
