#pragma once

#include "dialogs/base/DialogMenuBase.h"

#include <cstdint>

namespace menu {
template <typename T>
class MenuItemSpin;
} // namespace menu

namespace dialog {

// "Time Zone": the difference to UTC as hours and minutes, read when the
// dialog has closed (however it closed).
class DialogTimeZone : public DialogMenuBase
{
public:
   DialogTimeZone(std::int32_t seconds, QWidget* parent = nullptr);

   std::int32_t GetTimeDifferenceSec() const;
   // Whether a row was turned.
   bool IsChanged() const noexcept { return m_changed; }
   menu::MenuItemSpin<int>* GetHours() const noexcept { return m_hours; }
   menu::MenuItemSpin<int>* GetMinutes() const noexcept { return m_minutes; }

private:
   menu::MenuItemSpin<int>* m_hours;
   menu::MenuItemSpin<int>* m_minutes;
   bool m_changed = false;
};

} // namespace dialog
