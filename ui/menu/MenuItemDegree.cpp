/*
 * Shows an angle in radians as degrees, minutes and seconds, and provides a row whose title is
 * edited in place. In both, a change arrives through ValueChanged, which updates the row and calls
 * the callback if one is set.
 */
#include "ui/menu/MenuItemDegree.h"

#include "foundation/text/Format.h"
#include "ui/menu/Dialogs.h"

namespace menu {

MenuItemDegree::MenuItemDegree(const QString& title, Direction direction) : m_direction(direction)
{
   SetTitle(title);
}

void MenuItemDegree::SetValue(float radians)
{
   m_angle = radians;
   const std::string text = m_direction == Latitude
                             ? common::FormatLatitude(radians, 'N', 'S', 0x00B0,
                                                      common::AngleFormat::DegreesMinutesSeconds)
                             : common::FormatLongitude(radians, 'E', 'W', 0x00B0,
                                                       common::AngleFormat::DegreesMinutesSeconds);
   SetInfoBottom(QString::fromStdString(text));
}

void MenuItemDegree::ValueChanged(QVariant value)
{
   // A variant that does not convert to a number gives 0.
   const float x = value.toFloat();
   // The callback runs before SetValue, so during it the row still shows the previous angle.
   if (callback)
      callback(x);
   SetValue(x);
}

int MenuItemDegree::Edit(int)
{
   return Dialogs::Get().Degree(*this, nullptr);
}

MenuItemInplaceEdit::MenuItemInplaceEdit()
{
   SetTitle(QStringLiteral("Search"));
   // Adds the editable flag to those already set, so the view may open its editor on the row.
   setFlags(flags() | Qt::ItemIsEditable);
   SetType(type::Command);
}

void MenuItemInplaceEdit::ValueChanged(const QString& text)
{
   SetTitle(text);
   if (callback)
      callback(text);
}

} // namespace menu
