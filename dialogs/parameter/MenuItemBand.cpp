/*
 * Holds one band with its alarm and rewrites the row's texts and icon whenever a setter changes
 * them. SetColor and SetAlarm both end in UpdateInfoTop, because the top text depends on the two
 * together.
 */
#include "dialogs/parameter/MenuItemBand.h"

#include "dialogs/parameter/ValueRows.h"
#include "panel/Commons.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "ui/menu/ItemType.h"

namespace dialog {

MenuItemBand::MenuItemBand(const parameter::Parameter* parameter) : m_parameter(parameter)
{
   SetUserData(RowId);
   SetType(menu::type::EditValueIcon);
}

// The base row is not copied; the setters build title, icon and texts anew from the other row's
// band and alarm. The relative value is assigned directly, as no text shows it.
MenuItemBand::MenuItemBand(const MenuItemBand& other) : MenuItemBand(other.m_parameter)
{
   SetType(static_cast<menu::ItemType>(other.GetType()));
   SetColor(other.m_band.color);
   m_band.relative = other.m_band.relative;
   SetValue(other.m_band.value);
   SetAlarm(other.m_alarm);
}

MenuItemBand::~MenuItemBand() = default;

void MenuItemBand::SetColor(parameter::Color color)
{
   m_band.color = color;
   SetTitle(panel::Commons::GetColorString(color) + QStringLiteral(" until"));
   SetIcon(func::ColorIcon(color));
   UpdateInfoTop();
}

void MenuItemBand::SetAlarm(const parameter::Alarm& alarm)
{
   m_alarm = alarm;
   UpdateInfoTop();
}

void MenuItemBand::SetValue(float value)
{
   m_band.value = value;
   SetInfoBottom(QString::fromStdString(
      vazu::format::ToStringFromSystemUnit(*m_parameter, value, unit::FormatType::SpaceText)));
}

void MenuItemBand::UpdateInfoTop()
{
   // An alarm counts only with a message and the Always condition, and on a green or empty band it
   // still shows no text.
   const bool armed = !m_alarm.message.empty() && m_alarm.HasCondition(vazu::alarms::ConditionBit::Always);
   QString text;
   if (armed && m_band.color == parameter::Color::Red) {
      text = QStringLiteral("Alarm");
   } else if (armed && m_band.color == parameter::Color::Yellow) {
      text = QStringLiteral("Caution");
   }
   SetInfoTop(text);
}

} // namespace dialog
