/*
 * Builds three editors from the same parts: a line with the box between its step buttons, and a
 * single-shot idle timer that closes the dialog. The radio and degree dialogs pass each change to
 * their row as it happens, so all their ways of closing accept. The squawk dialog only restarts
 * its timer on a change and sends the code from Confirm, which OK and the presets share.
 */
#include "dialogs/base/DialogSpinBoxSection.h"

#include "dialogs/base/LayoutPlusSpinMinus.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/SpinBoxBase.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialog {

namespace {

// "-", the box, "+": the buttons step the highlighted section.
QHBoxLayout* MakeSpinLine(widget::SpinBoxBase* box)
{
   // The line is returned without a parent; the caller must add it to a layout or install it on
   // the dialog.
   auto* line = new QHBoxLayout();
   const auto [minus, plus] = LayoutPlusSpinMinus(line, box);
   QObject::connect(minus, &QPushButton::clicked, box, &widget::SpinBoxBase::Decrease);
   QObject::connect(plus, &QPushButton::clicked, box, &widget::SpinBoxBase::Increase);
   return line;
}

// The caller picks the outcome of the time-out by passing accept or reject. Being single-shot, the
// timer closes once, and each start() on a change begins the full interval again.
void StartIdle(QTimer& timer, QDialog* dialog, void (QDialog::*close)())
{
   timer.setSingleShot(true);
   timer.setInterval(SectionIdleMs);
   QObject::connect(&timer, &QTimer::timeout, dialog, close);
   timer.start();
}

} // namespace

DialogSpinBoxRadio::DialogSpinBoxRadio(menu::MenuItemSpinBase* row, QWidget* parent)
   : AbstractDialog(parent),
     m_spin(new widget::RadioSpinBox(row->ConvertToUser(row->lower), row->ConvertToUser(row->upper), this)),
     m_row(row)
{
   SetTitle(row->GetTitle());
   setMaximumWidth(panel::Commons::GetPixel(390));
   // Set before ValueChanged is connected, so opening the dialog does not retune.
   m_spin->SetValue(row->ConvertToUser(row->value));
   auto* layout = new QVBoxLayout(this);
   layout->addLayout(MakeSpinLine(m_spin));
   auto* emergency = new QPushButton(QStringLiteral("Emergency (121.500)"), this);
   emergency->setFocusPolicy(Qt::NoFocus);
   layout->addWidget(emergency);
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double v) { OnValueChanged(v); });
   connect(emergency, &QPushButton::clicked, this, [this] { SetAndClose(EmergencyMHz); });
   StartIdle(m_timer, this, &QDialog::accept);
   m_spin->setFocus();
}

void DialogSpinBoxRadio::OnValueChanged(double value)
{
   m_timer.start();
   m_row->ValueChanged(QVariant(static_cast<float>(value)));
}

void DialogSpinBoxRadio::SetAndClose(float frequency)
{
   m_spin->SetValue(frequency);
   // Passes on the value read back from the box, without relying on SetValue to signal a change.
   OnValueChanged(m_spin->GetValue());
   QDialog::accept();
}

DialogSpinBoxSquawk::DialogSpinBoxSquawk(menu::MenuItemSpinBase* row, QWidget* parent)
   : AbstractDialog(parent), m_spin(new widget::SquawkSpinBox(this)), m_row(row)
{
   SetTitle(row->GetTitle());
   setMaximumWidth(panel::Commons::GetPixel(280));
   m_spin->SetValue(row->ConvertToUser(row->value));
   m_spin->setAlignment(Qt::AlignCenter);
   auto* layout = new QVBoxLayout(this);
   layout->addLayout(MakeSpinLine(m_spin));
   struct Preset
   {
      const char* text;
      unsigned short code;
   };
   for (const Preset& preset : {Preset{"VFR (7000)", 7000}, Preset{"Radio failure (7600)", 7600},
                                Preset{"Emergency (7700)", 7700}}) {
      auto* button = new QPushButton(QString::fromLatin1(preset.text), this);
      button->setFocusPolicy(Qt::NoFocus);
      layout->addWidget(button);
      // The code is captured by value, because the preset is gone by the time the button is
      // clicked.
      connect(button, &QPushButton::clicked, this, [this, code = preset.code] { SetAndClose(code); });
   }
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &DialogSpinBoxSquawk::Confirm);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::reject);
   // The new value is ignored here on purpose: turning from 7000 towards 7700 keeps the dialog
   // open but leaves the row untouched.
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double) { m_timer.start(); });
   StartIdle(m_timer, this, &QDialog::reject);
   m_spin->setFocus();
}

// The one place where this dialog writes to its row. The timer is stopped first, so the time-out
// cannot reject while the code is being passed on.
void DialogSpinBoxSquawk::Confirm()
{
   m_timer.stop();
   m_row->ValueChanged(QVariant(static_cast<float>(m_spin->GetValue())));
   QDialog::accept();
}

// The box is set first because Confirm sends what the box holds.
void DialogSpinBoxSquawk::SetAndClose(unsigned short code)
{
   m_spin->SetValue(static_cast<float>(code));
   Confirm();
}

// The row's direction picks the kind of box, which is fixed for the dialog's life.
DialogDegreeSpinBox::DialogDegreeSpinBox(menu::MenuItemDegree* row, QWidget* parent)
   : AbstractDialog(parent),
     m_spin(new widget::DegreeSpinBox(row->GetDirection() == menu::MenuItemDegree::Latitude
                                         ? widget::DegreeSpinBox::Latitude
                                         : widget::DegreeSpinBox::Longitude,
                                      this)),
     m_row(row)
{
   SetTitle(row->GetTitle());
   setMinimumWidth(240);
   // Unlike the other two editors, this one takes the row's value without converting it to a user
   // unit.
   m_spin->SetValue(row->GetValue());
   auto* layout = MakeSpinLine(m_spin);
   // The spin line is the dialog's whole layout, as there are no buttons below it.
   setLayout(layout);
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double v) { OnValueChanged(v); });
   StartIdle(m_timer, this, &QDialog::accept);
   m_spin->setFocus();
}

// Restarting the timer here means the idle time counts from the last change, not from the opening.
void DialogDegreeSpinBox::OnValueChanged(double value)
{
   m_timer.start();
   m_row->ValueChanged(QVariant(static_cast<float>(value)));
}

} // namespace dialog
