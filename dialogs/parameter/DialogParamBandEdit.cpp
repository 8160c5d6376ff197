/*
 * Shows a colour row and a value row that edit m_band, a copy of the caller's band. Both callbacks
 * write the copy and set m_changed; the limits lower and upper come from the caller, who knows the
 * neighbouring bands.
 */
#include "dialogs/parameter/DialogParamBandEdit.h"

#include "dialogs/parameter/ValueRows.h"
#include "state/parameter/Parameter.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"

namespace dialog {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogParamBandEdit>(Id::ParamBandEdit));

DialogParamBandEdit::DialogParamBandEdit(const QString& title, parameter::Parameter* parameter,
                                         rilo::EngineType engine, const parameter::Band& band, float lower,
                                         float upper, QWidget* parent)
   : DialogMenuBase(title + QLatin1Char(' ') + func::TitleName(parameter), parent),
     m_parameter(parameter),
     m_engine(engine),
     m_band(band)
{
   auto* color = func::CreateListColor(m_band.color);
   color->callback = [this](int c) { SetColor(c); };
   m_colorRow = AddItem(color);
   auto* value = func::CreateSpinValue(m_parameter, m_engine, m_band.value, lower, upper);
   value->callback = [this](float v) {
      m_band.value = v;
      m_changed = true;
   };
   AddItem(value);
}

DialogParamBandEdit::~DialogParamBandEdit() = default;

// Runs from the colour row's callback and can also be called directly. It redraws the icon of
// m_colorRow, so that row must have been stored by the constructor before.
void DialogParamBandEdit::SetColor(int color)
{
   m_band.color = static_cast<parameter::Color>(color);
   m_colorRow->SetIcon(func::ColorIcon(m_band.color));
   m_changed = true;
}

} // namespace dialog
