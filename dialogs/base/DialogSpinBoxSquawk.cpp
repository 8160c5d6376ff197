#include "dialogs/base/DialogSpinBoxSquawk.h"

#include "dialogs/base/SpinBoxSection.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/SpinBoxBase.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace dialog {

DialogSpinBoxSquawk::DialogSpinBoxSquawk(menu::MenuItemSpinBase* row, QWidget* parent)
   : AbstractDialog(parent), m_spin(new widget::SquawkSpinBox(this)), m_row(row)
{
   SetTitle(row->GetTitle());
   setMaximumWidth(panel::Commons::GetPixel(280));
   m_spin->SetValue(row->ConvertToUser(row->value));
   m_spin->setAlignment(Qt::AlignCenter);
   auto* layout = new QVBoxLayout(this);
   layout->addLayout(section::MakeSpinLine(m_spin));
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
      connect(button, &QPushButton::clicked, this, [this, code = preset.code] { SetAndClose(code); });
   }
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &DialogSpinBoxSquawk::Confirm);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::reject);
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double) { m_timer.start(); });
   section::StartIdle(m_timer, this, &QDialog::reject);
   m_spin->setFocus();
}

void DialogSpinBoxSquawk::Confirm()
{
   m_timer.stop();
   m_row->ValueChanged(QVariant(static_cast<float>(m_spin->GetValue())));
   QDialog::accept();
}

void DialogSpinBoxSquawk::SetAndClose(unsigned short code)
{
   m_spin->SetValue(static_cast<float>(code));
   Confirm();
}

} // namespace dialog
