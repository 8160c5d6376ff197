#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "options/rilo/EngineType.h"
#include "state/parameter/Bands.h"

namespace parameter {
class Parameter;
}

namespace dialog {

// The colour and upper value of one band, between its neighbours. It never
// writes the parameter: the caller takes the band when IsChanged.
class DialogParamBandEdit : public DialogMenuBase
{
public:
   DialogParamBandEdit(const QString& title, parameter::Parameter* parameter, rilo::EngineType engine,
                       const parameter::Band& band, float lower, float upper, QWidget* parent = nullptr);
   ~DialogParamBandEdit() override;

   void SetColor(int color);
   const parameter::Band& GetBand() const noexcept { return m_band; }
   bool IsChanged() const noexcept { return m_changed; }

private:
   menu::MenuItemBase* m_colorRow = nullptr;
   parameter::Parameter* m_parameter;
   rilo::EngineType m_engine;
   parameter::Band m_band;
   bool m_changed = false;
};

} // namespace dialog
