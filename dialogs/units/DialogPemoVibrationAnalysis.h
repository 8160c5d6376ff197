#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "dialogs/units/UnitsHost.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace can {
class UnitInfoPemo;
}

namespace menu {
class MenuItemBase;
class TreeMenu;
} // namespace menu

namespace flash::pemo {
struct Sampler;
}

namespace dialog {

class WidgetFFTMagnitude;

// "Vibration Analysis": one of the air-data unit's six sensor axes is
// recorded by the unit on request, pulled and shown as its magnitude
// spectrum. Each row chosen runs one measurement; a failed step leaves the
// last spectrum and says where it failed.
class DialogPemoVibrationAnalysis : public AbstractDialog
{
public:
   static constexpr std::uint32_t StartTimeoutMs = 150;
   static constexpr int SamplingMs = 2500;

   DialogPemoVibrationAnalysis(units::Host host, can::UnitInfoPemo* unit, QWidget* parent = nullptr);

   // The tree's click: one measurement of the row's axis.
   void OnClick(menu::MenuItemBase* row);
   // The measurement of an axis (1 to 3 accelerometer, 4 to 6 gyroscope).
   void Measure(int axis);
   // The fixed top of the y scale of the axis, 0 to scale to the data.
   float GetMaxY(int axis) const;
   // The magnitudes of the lower half of a burst's spectrum, each divided
   // by half the sample count; nothing for a burst the transform cannot
   // take (its length no power of two).
   static std::optional<std::vector<float>> Magnitudes(flash::pemo::Sampler& sampler);

   menu::TreeMenu* GetTree() const noexcept { return m_tree; }
   WidgetFFTMagnitude* GetPlot() const noexcept { return m_plot; }
   QLabel* GetStatus() const noexcept { return m_status; }
   // How the dialog gives the unit its recording time (SamplingMs): by
   // default a wait that processes events; tests see the time and shorten it.
   using Wait = std::function<void(int ms)>;
   void SetWait(Wait wait) { m_wait = std::move(wait); }

private:
   units::Host m_host;
   can::UnitInfoPemo* m_unit;
   std::uint32_t m_serial;
   WidgetFFTMagnitude* m_plot;
   QLabel* m_status;
   menu::TreeMenu* m_tree;
   Wait m_wait;
};

} // namespace dialog
