#include "dialogs/base/DialogSpinBox.h"

#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/SpinBoxBase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace dialog {

namespace {

// Defaults for the sectioned boxes, whose rows pass no inactivity time.
constexpr int SectionCancelMs = 10000;

double RoundToStep(double value, double step)
{
   return step > 0 ? std::round(value / step) * step : value;
}

} // namespace

DialogSpinBox::DialogSpinBox(menu::MenuItemSpinBase* row, int autoCancelMs, QWidget* parent, bool readback)
   : AbstractDialog(parent), m_row(row), m_spin(new widget::DoubleSpinBox(row->decimals, this))
{
   SetTitle(row->GetTitle());
   const double step = row->GetNormalizedStep();
   m_spin->setSingleStep(step);
   m_spin->SetSuffix(row->GetSuffix());
   m_spin->SetMinimumText(row->minimumText);
   m_spin->SetMaximumText(row->maximumText);
   const double lo = RoundToStep(row->ConvertToUser(row->lower), step);
   const double hi = RoundToStep(row->ConvertToUser(row->upper), step);
   m_spin->setRange(std::min(lo, hi), std::max(lo, hi));
   m_spin->setWrapping(row->wrap);
   m_spin->setValue(RoundToStep(row->ConvertToUser(row->value), step));

   auto* minus = new QPushButton(QStringLiteral("-"), this);
   auto* plus = new QPushButton(QStringLiteral("+"), this);
   minus->setFocusPolicy(Qt::NoFocus);
   plus->setFocusPolicy(Qt::NoFocus);
   auto* line = new QHBoxLayout();
   line->addWidget(minus);
   line->addWidget(m_spin, 1);
   line->addWidget(plus);
   auto* layout = new QVBoxLayout(this);
   layout->addLayout(line);
   if (readback) {
      m_readback = new QLabel(this);
      layout->addWidget(m_readback);
      auto* poll = new QTimer(this);
      const auto show = [this, step] {
         auto* r = dynamic_cast<menu::MenuItemSpinReadback*>(m_row);
         if (r != nullptr && r->readback)
            m_readback->setText(QString::number(RoundToStep(r->readback(), step), 'f', m_row->decimals)
                                + m_row->GetSuffix());
      };
      connect(poll, &QTimer::timeout, this, show);
      poll->start(250);
      show();
   }
   connect(minus, &QPushButton::clicked, m_spin, [this] { m_spin->HandleKnob(false); });
   connect(plus, &QPushButton::clicked, m_spin, [this] { m_spin->HandleKnob(true); });
   connect(m_spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double v) {
      m_turned = true;
      m_row->ValueChanged(QVariant(static_cast<float>(v)));
      RestartTimer();
   });
   connect(m_spin, &widget::DoubleSpinBox::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::DoubleSpinBox::CancelPressed, this, &QDialog::reject);
   m_timer.setSingleShot(true);
   connect(&m_timer, &QTimer::timeout, this, &QDialog::reject);
   if (autoCancelMs > 0) {
      m_timer.setInterval(autoCancelMs);
      m_timer.start();
   }
   m_spin->setFocus();
}

void DialogSpinBox::RestartTimer()
{
   if (m_timer.interval() > 0)
      m_timer.start();
}

void DialogSpinBox::done(int code)
{
   m_timer.stop();
   if (code == QDialog::Accepted && m_turned)
      m_row->ValueChanged(QVariant(static_cast<float>(m_spin->value())));
   AbstractDialog::done(code);
}

DialogSpinBoxSection::DialogSpinBoxSection(menu::MenuItemSpinBase* row, menu::Dialogs::Spin kind, int autoCancelMs,
                                           QWidget* parent)
   : AbstractDialog(parent), m_row(row)
{
   SetTitle(row->GetTitle());
   if (kind == menu::Dialogs::Spin::Radio)
      m_spin = new widget::RadioSpinBox(row->ConvertToUser(row->lower), row->ConvertToUser(row->upper), this);
   else
      m_spin = new widget::SquawkSpinBox(this);
   m_spin->SetValue(row->ConvertToUser(row->value));
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_spin);
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double v) {
      m_row->ValueChanged(QVariant(static_cast<float>(v)));
      m_timer.start();
   });
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::accept);
   m_timer.setSingleShot(true);
   m_timer.setInterval(autoCancelMs > 0 ? autoCancelMs : SectionCancelMs);
   connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
   m_timer.start();
   m_spin->setFocus();
}

void DialogSpinBoxSection::SetAndClose(float value)
{
   m_spin->SetValue(value);
   m_row->ValueChanged(QVariant(static_cast<float>(m_spin->GetValue())));
   accept();
}

} // namespace dialog
