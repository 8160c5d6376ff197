#pragma once

#include "state/parameter/Bands.h"
#include "ui/menu/MenuItemBase.h"

namespace parameter {
class Parameter;
}

namespace dialog {

// One row of the band list: the band's upper value (bottom text, with its
// unit), its colour (title and circle) and its alarm (top text when the
// alarm would fire). The rows are the editor's working copy of the bands.
class MenuItemBand : public menu::MenuItemBase
{
public:
   static constexpr int RowId = 99;

   explicit MenuItemBand(const parameter::Parameter* parameter);
   // A copy of the row: colour, value and alarm.
   MenuItemBand(const MenuItemBand& other);
   ~MenuItemBand() override;
   MenuItemBand& operator=(const MenuItemBand&) = delete;

   void SetColor(parameter::Color color);
   void SetAlarm(const parameter::Alarm& alarm);
   // The upper value in the system unit; the bottom text follows.
   void SetValue(float value);
   void SetRelative(float relative) noexcept { m_band.relative = relative; }

   const parameter::Band& GetBand() const noexcept { return m_band; }
   float GetValue() const noexcept { return m_band.value; }
   parameter::Color GetColor() const noexcept { return m_band.color; }
   const parameter::Alarm& GetAlarm() const noexcept { return m_alarm; }

private:
   void UpdateInfoTop();

   const parameter::Parameter* m_parameter;
   parameter::Band m_band;
   parameter::Alarm m_alarm;
};

} // namespace dialog
