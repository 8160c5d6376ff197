#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <QTimer>

#include <functional>

class QLabel;
class QVBoxLayout;
class QSlider;

namespace menu {
class MenuItemSpinBase;
class MenuItemSpinReadback;
} // namespace menu
namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter
namespace widget {
class DoubleSpinBox;
} // namespace widget

namespace dialog {

// s x n with n the integer nearest to v / s, halves away from zero; v itself
// for a step of 0 or less.
double SnapToStep(double value, double step);

// The numeric value dialog of the menu rows: the box between "-" and "+",
// and a slider in thousandths below. Every change goes to the row (a live
// row passes it on at once) and restarts the inactivity timer, after which
// the dialog rejects itself. OK passes the final value once more when
// something was turned; cancel and the time-out keep what was turned (the
// row has had every change) and send nothing further.
class DialogSpinBox : public AbstractDialog
{
public:
   // autoCancelMs: no time-out when 0 or less.
   DialogSpinBox(menu::MenuItemSpinBase* row, int autoCancelMs, QWidget* parent = nullptr);

   widget::DoubleSpinBox* GetSpinBox() const noexcept { return m_spin; }
   QSlider* GetSlider() const noexcept { return m_slider; }
   void done(int code) override;

protected:
   virtual void OnValueChanged(double value);
   virtual void OnSliderChange(int position);
   QVBoxLayout* GetLayout() const noexcept { return m_layout; }

private:
   void RestartTimer();

   menu::MenuItemSpinBase* m_row;
   widget::DoubleSpinBox* m_spin;
   QSlider* m_slider;
   QTimer* m_timer = nullptr;
   QVBoxLayout* m_layout;
   bool m_turned = false;
};

// The value dialog with the live reading of the sensor beside it (the
// offsets of the engine unit's inputs), refreshed every 250 ms.
class DialogSpinBoxReadback : public DialogSpinBox
{
public:
   DialogSpinBoxReadback(menu::MenuItemSpinReadback* row, int autoCancelMs, QWidget* parent = nullptr);

   // Null when the row has no reading.
   QLabel* GetReadback() const noexcept { return m_value; }
   void OnRefresh();

private:
   std::function<float()> m_readback;
   QString m_suffix;
   QTimer* m_refresh = nullptr;
   QLabel* m_value = nullptr;
};

// The baro correction with a "QFE " line: the height above the field the
// setting shows, from the static pressure measured now; empty while there
// is no such pressure.
class DialogSpinBoxQNH : public DialogSpinBox
{
public:
   DialogSpinBoxQNH(menu::MenuItemSpinBase* row, int autoCancelMs, QWidget* parent = nullptr);

   // Where the dialogs find the three parameters (the model's); without one
   // the line stays empty.
   static void SetParameters(parameter::ParameterContainer* parameters) noexcept;

   QLabel* GetQFE() const noexcept { return m_qfe; }

   // The pressure altitude (m) of a pressure (hPa) in the standard
   // atmosphere; 20000 m below 54.749 hPa.
   static float PressureAltitude(float hPa);

protected:
   void OnValueChanged(double value) override;

private:
   void UpdateQFE(double value);

   QLabel* m_qfe;
   parameter::Parameter* m_baroCorrection = nullptr;
   parameter::Parameter* m_correctedAltitude = nullptr;
   parameter::Parameter* m_staticPressure = nullptr;
};

} // namespace dialog
