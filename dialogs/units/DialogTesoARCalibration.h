#pragma once

#include "can/compass/AngularRateCalibration.h"
#include "can/service/DataIds.h"
#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/UnitsHost.h"
#include "options/flash/FlashCalibrateFields.h"

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QTimer;
class WidgetTesoView;

namespace can {
class UnitInfoTeso;
}

namespace menu {
class MenuItemCallback;
template <typename T>
class MenuItemSpin;
} // namespace menu

namespace dialog {

// "Compass Calibration": the compass unit's heading error fitted from a
// full turn on the ground. Every 500 ms of a recording the unit takes a
// snapshot, which goes with the air-data unit's yaw rate into the fit; the
// fitted coefficients are used at once. The heading offset, "Revert" (to
// the coefficients as opened) and "Revert to factory" are at hand; closing
// stores the coefficients in the unit when they differ from those opened.
// Until the unit's coefficients were read, only "Revert to factory" (which
// reads them again) can be used and nothing is sent or stored.
class DialogTesoARCalibration : public DialogSettingsTable
{
public:
   static constexpr int IdleMs = 200;
   static constexpr int RecordingMs = 500;
   // Reply time-outs of the unit's commands and of its store command.
   static constexpr std::uint32_t CommandMs = 150;
   static constexpr std::uint32_t SaveMs = 350;
   using Coefficients = std::array<float, 5>;

   explicit DialogTesoARCalibration(units::Host host, QWidget* parent = nullptr);
   ~DialogTesoARCalibration() override;

   void StartRecording();
   void StopRecording();
   void Revert();
   void RevertToFactory();
   void SetOffset(float x);
   void UseNewCalibration();
   std::optional<Coefficients> PullUserCalibration();
   void OnTimer();

   bool IsRecording() const noexcept { return m_recording; }
   bool IsPulled() const noexcept { return m_pulled; }
   const Coefficients& GetInitial() const noexcept { return m_initial; }
   const Coefficients& GetCurrent() const noexcept { return m_current.value; }
   QString GetStatus() const;
   const teso::AngularRateCalibration& GetCalibration() const noexcept { return m_calibration; }
   WidgetTesoView* GetView() const noexcept { return m_view; }
   QTimer* GetTimer() const noexcept { return m_timer; }

private:
   void Enable();
   // The compass by its serial, looked up at each use: it may leave the
   // list (and its object go) while the dialog is open.
   can::UnitInfoTeso* Unit() const;
   // The compass's node while it is listed and there is a model.
   std::optional<std::uint8_t> Node() const;
   // Transfers through the model, which tells a failed one.
   bool Execute(can::service::execute::DId id, std::uint32_t timeoutMs);
   std::optional<std::vector<std::uint8_t>> Pull(can::service::pull::DId id);

   units::Host m_host;
   std::uint32_t m_serial = 0;
   QTimer* m_timer = nullptr;
   QLabel* m_status = nullptr;
   WidgetTesoView* m_view = nullptr;
   menu::MenuItemSpin<float>* m_offset = nullptr;
   menu::MenuItemCallback* m_start = nullptr;
   menu::MenuItemCallback* m_revert = nullptr;
   teso::AngularRateCalibration m_calibration;
   Coefficients m_initial{};
   flash::teso::UserCalibrationRecord m_current;
   bool m_recording = false;
   bool m_pulled = false;
   bool m_inTick = false;
};

} // namespace dialog
