/*
 * Splits an offset in seconds into a signed hour row and a minute row in quarters, and joins the
 * two again on reading.
 */
#include "dialogs/settings/DialogTimeZone.h"

#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemSpin.h"

#include <cmath>
#include <cstdlib>

namespace dialog {

DialogTimeZone::DialogTimeZone(std::int32_t seconds, QWidget* parent)
   : DialogMenuBase(Title<DialogTimeZone, Id::TimeZone>(), parent)
{
   // Integer division cuts toward zero, so -16200 s gives -4 h and leaves 1800 s, shown as 30
   // minutes.
   const std::int32_t hours = seconds / 3600;
   m_hours = new menu::MenuItemSpin<int>(QStringLiteral("Hours"));
   m_hours->SetRange(-12.0f, 12.0f, 1.0f, 0);
   m_hours->SetValue(static_cast<float>(hours));
   m_hours->callback = [this](int) { m_changed = true; };
   m_minutes = new menu::MenuItemSpin<int>(QStringLiteral("Minutes"));
   m_minutes->SetRange(0.0f, 45.0f, 15.0f, 0);
   m_minutes->SetValue(static_cast<float>(std::abs(seconds - 3600 * hours) / 60));
   m_minutes->callback = [this](int) { m_changed = true; };
   AddItem(m_hours);
   AddItem(m_minutes);
}

std::int32_t DialogTimeZone::GetTimeDifferenceSec() const
{
   const auto h = static_cast<std::int32_t>(std::lround(m_hours->value));
   const auto m = static_cast<std::int32_t>(std::lround(m_minutes->value));
   // Added as magnitudes first: -4 h and 30 min give 14400 + 1800 = 16200, then the sign. Adding
   // 1800 to -14400 would give -3:30.
   const std::int32_t e = std::abs(h) * 3600 + m * 60;
   return h < 0 ? -e : e;
}

} // namespace dialog
