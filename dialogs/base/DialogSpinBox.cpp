/*
 * Edits a row's number with a box and a slider that follow each other, and adds two variants with
 * an extra line below. The box holds the value: a slider move is snapped and set on the box, and
 * the box's change signal reaches OnValueChanged, which passes the value to the row and moves the
 * slider silently. Every way of closing ends in done. The readback variant polls a function on its
 * own timer, while the QNH variant overrides OnValueChanged to work out its line again from shared
 * parameters, which must be set before the dialog is built.
 */
#include "dialogs/base/DialogSpinBox.h"

#include "can/Id.h"
#include "dialogs/base/IdleTimer.h"
#include "dialogs/base/LayoutPlusSpinMinus.h"
#include "foundation/units/Unit.h"
#include "panel/Commons.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/DoubleSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

// The slider moves in thousandths of the box's value.
int ToSlider(double value)
{
   // 1013.25 becomes 1013250; digits beyond the thousandths are dropped towards zero.
   return static_cast<int>(std::trunc(value * 1000.0));
}

parameter::ParameterContainer* g_parameters = nullptr;

} // namespace

double SnapToStep(double value, double step)
{
   // Written as a negated comparison so that a NaN step also returns the value unchanged.
   if (!(step > 0.0)) {
      return value;
   }
   // With a step of 0.25, 1.1 gives 4.4 steps, rounded to 4, so the result is 1.0.
   return step * std::round(value / step); // std::round takes halves away from zero
}

DialogSpinBox::DialogSpinBox(menu::MenuItemSpinBase* row, int autoCancelMs, QWidget* parent)
   : AbstractDialog(parent),
     m_row(row),
     m_spin(new widget::DoubleSpinBox(row->decimals, this)),
     m_slider(new QSlider(Qt::Horizontal, this)),
     m_layout(new QVBoxLayout(this))
{
   SetTitle(row->GetTitle());
   setMinimumWidth(panel::Commons::GetPixel(300));
   // The box is built in single precision, as the row holds its values.
   const float step = row->GetNormalizedStep();
   // Snaps in double and then narrows to float, so the limits and the opening value are rounded in
   // the same way.
   const auto snap = [step](float v) { return static_cast<double>(static_cast<float>(SnapToStep(v, step))); };
   m_spin->setSingleStep(step);
   m_spin->SetSuffix(row->GetSuffix());
   m_spin->SetMinimumText(row->minimumText);
   m_spin->SetMaximumText(row->maximumText);
   const double lo = snap(row->ConvertToUser(row->lower));
   const double hi = snap(row->ConvertToUser(row->upper));
   // The limits are ordered after conversion and snapping, so the range stays valid even if the
   // user's unit runs opposite to the row's.
   m_spin->setRange(std::min(lo, hi), std::max(lo, hi));
   m_spin->setWrapping(row->wrap);
   m_spin->setValue(snap(row->ConvertToUser(row->value)));
   m_spin->setFocusPolicy(Qt::StrongFocus);

   auto* line = new QHBoxLayout();
   const auto [minus, plus] = LayoutPlusSpinMinus(line, m_spin);
   m_layout->addLayout(line);

   // The slider never takes the focus, so the keys stay with the box.
   m_slider->setFocusPolicy(Qt::NoFocus);
   m_slider->setTracking(true);
   m_slider->setRange(ToSlider(m_spin->minimum()), ToSlider(m_spin->maximum()));
   m_slider->setValue(ToSlider(m_spin->value()));
   // A step below one thousandth would truncate to 0, so the slider moves by at least 1.
   m_slider->setSingleStep(std::max(1, ToSlider(m_spin->singleStep())));
   m_layout->addWidget(m_slider);

   // The signals are connected only after the range and the opening value are set, so building the
   // dialog sends nothing to the row and leaves m_turned false.
   connect(m_slider, &QSlider::valueChanged, this, [this](int v) { OnSliderChange(v); });
   connect(m_slider, &QSlider::sliderReleased, this, [this] { m_spin->setFocus(); });
   connect(minus, &QPushButton::clicked, m_spin, [this] { m_spin->stepDown(); });
   connect(plus, &QPushButton::clicked, m_spin, [this] { m_spin->stepUp(); });
   connect(m_spin, &widget::DoubleSpinBox::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::DoubleSpinBox::CancelPressed, this, &QDialog::reject);
   connect(m_spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) { OnValueChanged(v); });
   if (autoCancelMs > 0) {
      m_timer = new QTimer(this);
      m_timer->setSingleShot(true);
      m_timer->setInterval(autoCancelMs);
      ConnectIdle(*m_timer, this, [this] { reject(); });
      m_timer->start();
   }
   m_spin->setFocus();
}

void DialogSpinBox::RestartTimer()
{
   if (m_timer != nullptr) {
      m_timer->start();
   }
}

// Reached through the box's signal for typed, stepped and slider changes alike. The call is
// virtual, so a derived dialog sees each change too.
void DialogSpinBox::OnValueChanged(double value)
{
   RestartTimer();
   m_turned = true;
   m_row->ValueChanged(QVariant(static_cast<float>(value)));
   // Without the blocker the slider's own signal would call OnSliderChange, which would set the
   // box again from a position cut to thousandths.
   const QSignalBlocker quiet(m_slider);
   m_slider->setValue(ToSlider(value));
}

// Goes to the row by way of the box, not directly. With a step of 0.05, position 1237 is 1.237, or
// 24.74 steps, so the box gets 25 steps, 1.25, and OnValueChanged then puts the slider at 1250.
void DialogSpinBox::OnSliderChange(int position)
{
   RestartTimer();
   m_spin->setValue(SnapToStep(position / 1000.0, m_spin->singleStep()));
}

// accept and reject both end here, so the timer is stopped in one place. m_turned keeps OK on an
// untouched box from replacing the row's value with the snapped one the box opened with.
void DialogSpinBox::done(int code)
{
   if (m_timer != nullptr) {
      m_timer->stop();
   }
   // Cancel and the idle time keep what was turned, as OK does: one rule
   // for every way an editor closes.
   if (code == QDialog::Accepted && m_turned) {
      m_row->ValueChanged(QVariant(static_cast<float>(m_spin->value())));
   }
   AbstractDialog::done(code);
}

DialogSpinBoxReadback::DialogSpinBoxReadback(menu::MenuItemSpinReadback* row, int autoCancelMs, QWidget* parent)
   : DialogSpinBox(row, autoCancelMs, parent), m_readback(row->readback), m_suffix(row->GetSuffix())
{
   // Without a reading there is no line and no timer: m_value stays null and the dialog works as
   // the plain one.
   if (!m_readback) {
      return;
   }
   auto* line = new QHBoxLayout();
   line->addWidget(new QLabel(QStringLiteral("Sensor"), this));
   m_value = new QLabel(this);
   line->addWidget(m_value);
   GetLayout()->addLayout(line);
   m_refresh = new QTimer(this);
   m_refresh->setInterval(250);
   connect(m_refresh, &QTimer::timeout, this, &DialogSpinBoxReadback::OnRefresh);
   m_refresh->start();
   // Fills the label at once; the timer's first tick comes only after 250 ms.
   OnRefresh();
}

void DialogSpinBoxReadback::OnRefresh()
{
   if (!m_readback || m_value == nullptr) {
      return;
   }
   const widget::DoubleSpinBox* box = GetSpinBox();
   // The reading is rounded to the box's step and shown with its decimals and suffix, so it
   // compares directly with the value being set.
   const double value = SnapToStep(m_readback(), box->singleStep());
   m_value->setText(QString::number(value, 'f', box->decimals()) + m_suffix);
}

// Keeps the pointer without owning it. A dialog looks its parameters up once, in its constructor,
// so a later call affects only dialogs built after it.
void DialogSpinBoxQNH::SetParameters(parameter::ParameterContainer* parameters) noexcept
{
   g_parameters = parameters;
}

// Works in four pressure ranges: a constant, a logarithm from 54.749 to 226.321 hPa, and two
// fitted quotients above that. The pieces meet: the logarithm gives 11000 m at 226.321 and about
// 20000 m at 54.749. The last quotient gives about 0 m at 1013.25 hPa and 111 m at 1000 hPa.
float DialogSpinBoxQNH::PressureAltitude(float p)
{
   // NaN and pressures below the table's end read as its top.
   if (!(p >= 54.749f)) {
      return 20000.0f;
   }
   if (p >= 600.0f) {
      return (20311.637f + p * (5.4592423f - 0.025171746f * p)) / (1.0f + p * (0.0036165747f + 7.8664249e-07f * p));
   }
   if (p >= 226.321f) {
      return (23753.018f + p * (60.450562f - 0.082478575f * p)) / (1.0f + p * (0.0080552017f + 3.826482e-06f * p));
   }
   return 11000.0f - 6341.6167f * std::log(p / 226.321f);
}

DialogSpinBoxQNH::DialogSpinBoxQNH(menu::MenuItemSpinBase* row, int autoCancelMs, QWidget* parent)
   : DialogSpinBox(row, autoCancelMs, parent), m_qfe(new QLabel(this))
{
   // Without a container the three pointers stay null, and UpdateQFE leaves the line empty.
   if (g_parameters != nullptr) {
      m_baroCorrection = g_parameters->Find(can::Id::BaroCorrection);
      m_correctedAltitude = g_parameters->Find(can::Id::BaroCorrectedAltitude);
      m_staticPressure = g_parameters->Find(can::Id::StaticPressure);
   }
   setMinimumWidth(panel::Commons::GetPixel(390));
   m_qfe->setFont(panel::Commons::GetFont(panel::FontSize::Normal));
   auto* line = new QHBoxLayout();
   line->addStretch(10);
   line->addWidget(m_qfe, 4);
   line->addStretch(10);
   GetLayout()->addLayout(line);
   // Opening shows the line for the setting shown; it sends nothing.
   UpdateQFE(GetSpinBox()->value());
}

// The row gets the value first, then the line is worked out for the same value.
void DialogSpinBoxQNH::OnValueChanged(double value)
{
   DialogSpinBox::OnValueChanged(value);
   UpdateQFE(value);
}

void DialogSpinBoxQNH::UpdateQFE(double value)
{
   if (m_baroCorrection == nullptr) {
      return;
   }
   m_staticPressure->ForceValue();
   const float p = m_staticPressure->GetValueSystem();
   // Only a static pressure measured now gives the field's height: without
   // one (no air-data unit, a stale or marker value) the line stays empty.
   if (!m_staticPressure->IsFresh() || parameter::IsSpecial(p) || !(p > 0.0f)) {
      m_qfe->clear();
      return;
   }
   // The box's value is in the user's unit, while PressureAltitude takes hPa.
   const float q = unit::Convert(static_cast<float>(value), m_baroCorrection->GetUserUnit(), unit::key::hPa);
   // A static pressure of 1000 hPa with a setting of 1013.25 gives about 111 - 0 = 111 m; a
   // setting equal to the static pressure gives 0.
   const float d = PressureAltitude(p) - PressureAltitude(q);
   m_qfe->setText(QStringLiteral("QFE ")
                  + QString::fromStdString(
                     vazu::format::ToStringFromSystemUnit(*m_correctedAltitude, d, unit::FormatType::SpaceText)));
}

} // namespace dialog
