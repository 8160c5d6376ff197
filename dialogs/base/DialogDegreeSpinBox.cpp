#include "dialogs/base/DialogDegreeSpinBox.h"

#include "dialogs/base/SpinBoxSection.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/widget/SpinBoxBase.h"

#include <QHBoxLayout>

namespace dialog {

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
   m_spin->SetValue(row->GetValue());
   auto* layout = section::MakeSpinLine(m_spin);
   setLayout(layout);
   connect(m_spin, &widget::SpinBoxBase::OKPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::CancelPressed, this, &QDialog::accept);
   connect(m_spin, &widget::SpinBoxBase::ValueChanged, this, [this](double v) { OnValueChanged(v); });
   section::StartIdle(m_timer, this, &QDialog::accept);
   m_spin->setFocus();
}

void DialogDegreeSpinBox::OnValueChanged(double value)
{
   m_timer.start();
   m_row->ValueChanged(QVariant(static_cast<float>(value)));
}

} // namespace dialog
