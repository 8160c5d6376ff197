#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/parameter/ParameterHost.h"
#include "foundation/units/Range.h"
#include "options/rilo/EngineType.h"
#include "state/parameter/Bands.h"

#include <QString>

class QTimer;
namespace parameter {
class Parameter;
}

namespace dialog {

class MenuItemBand;
class WidgetParameter;

// The settings of one live parameter: shown, filter, count, names, and
// where its function allows, its bands with their alarms and its
// attributes beside a gauge preview. Everything but the bands is written
// at once; the bands when the dialog goes and they are valid. It saves
// nothing: callers read IsChanged and save.
class DialogParamEdit : public DialogMenuBase
{
public:
   // Row ids of the plain rows.
   static constexpr int AddId = 1000;
   static constexpr int UseDefaultId = 1001;
   static constexpr int CopyTank1Id = 1002;
   static constexpr int ShowId = 2000;
   static constexpr int RefreshMs = 1000;
   static constexpr const char* RejectedText = "Invalid parameter values.\nChanges were rejected.\nPlease edit it again.";

   DialogParamEdit(const QString& title, parameter::Parameter* parameter, rilo::EngineType engine,
                   const parameters::Host& host, QWidget* parent = nullptr);
   ~DialogParamEdit() override;

   bool IsChanged() const noexcept { return m_changed; }
   common::Range<float> GetAbsoluteRange() const;
   float GetStepSystem() const;
   int GetDecimals() const;

   // The bands the rows stand for.
   parameter::Bands CreateBandContainer() const;
   // Writes valid bands into the parameter (told when they are not); true
   // when there was nothing to write or they were written.
   bool UpdateParameter();
   void OnUpdateWidget();

   menu::MenuItemBase* GetBandGroup() const noexcept { return m_bandGroup; }
   WidgetParameter* GetPreview() const noexcept { return m_preview; }

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   void ConstructBase();
   void ConstructCount();
   void ConstructVSRanges();
   void ConstructBands();
   void ConstructAttributes();
   void ConstructWidget();
   void HandleBandItem(MenuItemBand* row);
   void HandleAdd();
   void EditBand(MenuItemBand* row, const QString& title);
   void EditAlarm(MenuItemBand* row);
   void HandleUseDefault();
   void HandleCopyTank1();
   void ReplaceBands(const parameter::Bands& bands);
   MenuItemBand* BandRow(int i) const;

   menu::MenuItemBase* m_bandGroup = nullptr;
   parameter::Parameter* m_parameter;
   rilo::EngineType m_engine;
   parameters::Host m_host;
   bool m_changed = false;
   WidgetParameter* m_preview = nullptr;
   QTimer* m_timer = nullptr;
   bool m_updated = false;
};

} // namespace dialog
