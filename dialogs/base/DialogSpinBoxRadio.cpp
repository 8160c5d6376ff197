/*
 * Tunes a radio row live: each change of the box restarts the idle timer and goes straight to the
 * row. As the row is already up to date, OK, cancel and the time-out need only accept. The
 * emergency button takes the same path through SetAndClose.
 */
#include "dialogs/base/DialogSpinBoxRadio.h"

#include "dialogs/base/SpinBoxSection.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/SpinBoxBase.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace dialog {

DialogSpinBoxRadio::DialogSpinBoxRadio(menu::MenuItemSpinBase* row, QWidget* parent)
   : AbstractDialog(parent),
     m_spin(new widget::RadioSpinBox(row->ConvertToUser(row->lower), row->ConvertToUser(row->upper), this)),
     m_row(row)
{
   SetTitle(row->GetTitle());
   setMaximumWidth(panel::Commons::GetPixel(390));
   m_spin->SetValue(row->ConvertToUser(row->value));
   auto* layout = new QVBoxLayout(this);
   layout->addLayout(section::MakeSpinLine(m_spin));
   auto* emergency = new QPushButton(QStringLiteral("Emergency (121.500)"), this);
   // The button takes no focus, so keys keep going to the box after a click.
   emergency->setFocusPolicy(Qt::NoFocus);
   layout->addWidget(emergency);
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double v) { OnValueChanged(v); });
   connect(emergency, &QPushButton::clicked, this, [this] { SetAndClose(EmergencyMHz); });
   section::StartIdle(m_timer, this, &QDialog::accept);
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
   // Called directly, so the row gets the frequency whether or not SetValue signalled a change,
   // and gets it as the box holds it.
   OnValueChanged(m_spin->GetValue());
   QDialog::accept();
}

} // namespace dialog
