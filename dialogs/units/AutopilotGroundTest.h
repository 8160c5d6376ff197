#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/UnitsHost.h"
#include "options/flash/FlashAutopilot.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

namespace menu {
class MenuItemBase;
}

namespace dialog::autopilot {

// The servos' ground test: the mixer from the air-data unit, completed with
// the servos not yet assigned, moves of 5 degrees either way per axis, swap
// and reverse, each change pushed at once. The autopilot runs its
// ground-test operation while the dialog is open and is off after it; the
// servos move only on the ground with every engine stopped.
class GroundTest : public DialogMenuBase
{
public:
   static constexpr float MoveRad = 0.0872665f; // 5 degrees
   static constexpr std::uint8_t OperationOff = 0;
   static constexpr std::uint8_t OperationGroundTest = 2;

   static void Execute(const units::Host& host, QWidget* parent);

   GroundTest(const units::Host& host, std::uint8_t node, QWidget* parent = nullptr);
   // Switches the autopilot off, then stores the mixer when it was changed.
   ~GroundTest() override;

   const std::optional<flash::autopilot::Mixer>& GetMixer() const noexcept { return m_mixer; }
   bool IsChanged() const noexcept { return m_changed; }
   // The test rows: Forward, Backward, Left, Right (null without a mixer).
   menu::MenuItemBase* GetTestRow(int i) const noexcept { return m_rows[static_cast<std::size_t>(i)]; }

   // A move of the axis; refused (with a notice, and the dialog closes) in
   // flight or with an engine running.
   bool Move(vazu::autopilot::Axis axis, float rad);
   void Swap();
   void Reverse(vazu::autopilot::Axis axis);

private:
   std::optional<flash::autopilot::Mixer> PullMixer();
   bool AutoAssignMixer();
   bool PushMixer();
   void Activate(std::uint8_t operation);
   bool SaveToFlash();
   void Refresh();
   // Closes the dialog once the aircraft flies or an engine runs.
   bool StopInFlight();

   units::Host m_host;
   std::uint8_t m_node;
   bool m_changed = false;
   std::optional<flash::autopilot::Mixer> m_mixer;
   std::array<menu::MenuItemBase*, 4> m_rows{};
   QTimer m_flightWatch;
};

} // namespace dialog::autopilot
