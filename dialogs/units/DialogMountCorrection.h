#pragma once

#include "can/Id.h"
#include "can/service/DataIds.h"
#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/UnitsHost.h"
#include "options/flash/FlashCalibrateFields.h"

#include <optional>

class QTimer;

namespace can {
class UnitInfoPemo;
}

namespace menu {
class MenuItemCallback;
template <typename T>
class MenuItemSpin;
} // namespace menu

namespace dialog {

class DialogProgress;

// "AHRS level": the air-data unit's small mounting correction. Each edit of
// yaw, roll or pitch goes to the unit at once; "Auto adjust" zeroes roll and
// pitch, follows the unit's attitude for 20 s and takes the result. While
// the dialog is open the unit's user pitch correction is off; closing
// restores it and stores the correction when it was changed.
class DialogMountCorrection : public DialogSettingsTable
{
public:
   static constexpr int ApplyTick = 200;
   static constexpr int LastTick = 300;
   static constexpr int AdjustMs = 100;
   static constexpr int AttitudeMs = 250;

   explicit DialogMountCorrection(units::Host host, QWidget* parent = nullptr);
   ~DialogMountCorrection() override;

   bool SendMountCorrection(const flash::calibrate::RollPitchYaw& rpy, bool store);
   void OnYawChanged(float x);
   void OnRollChanged(float x);
   void OnPitchChanged(float x);
   void OnUpdateAttitude();
   void Adjust();
   void OnAdjustTimer();
   void StopAdjust();

   // Into [-pi, pi).
   static float Wrap(float a) noexcept;

   // False when the correction could not be read: the dialog then shows
   // only its title and sends nothing.
   bool HasCorrection() const noexcept { return m_serial != 0; }
   bool IsAdjusting() const;
   bool CanAdjust() const noexcept { return m_userPitch.has_value(); }
   const flash::calibrate::RollPitchYaw& GetCorrection() const noexcept { return m_correction.value; }
   DialogProgress* GetProgress() const { return m_progress; }

private:
   void Edited(float flash::calibrate::RollPitchYaw::*angle, float x);
   // The unit's commands through the model, which tells a failure.
   bool Execute(can::service::execute::DId id, std::uint32_t timeoutMs, can::Register argument);
   bool SetUserPitch(can::Register pitch);

   units::Host m_host;
   std::uint32_t m_serial = 0; // 0: the correction could not be read
   std::uint8_t m_node = 0;    // where the correction came from
   menu::MenuItemCallback* m_adjustRow = nullptr;
   menu::MenuItemSpin<float>* m_roll = nullptr;
   menu::MenuItemSpin<float>* m_pitch = nullptr;
   DialogProgress* m_progress = nullptr; // a child, while adjusting
   QTimer* m_adjustTimer = nullptr;
   int m_ticks = 0;
   flash::calibrate::CorrectionRecord m_correction;
   // The unit's user pitch correction as found; none when it was never
   // heard, so nothing is switched off or restored.
   std::optional<std::uint32_t> m_userPitch;
   bool m_changed = false;
};

} // namespace dialog
