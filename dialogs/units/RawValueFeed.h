#pragma once

#include "dialogs/units/EngineUnit.h"

#include <QString>

namespace menu {
class MenuItemBase;
} // namespace menu

namespace dialog::engine {

// The live raw value of a channel, asked of the unit every 200 ms and
// smoothed; -1 until the first value.
class RawValueFeed
{
public:
   static constexpr int PeriodMs = 200;
   static constexpr float Smoothing = 0.15f;

   RawValueFeed(units::EngineUnit unit, int index) : m_unit(std::move(unit)), m_index(index) {}

   // The value as shown: two decimals.
   static QString Fixed2(float v);

   // One step: the reading held, a new request; the text shown.
   QString Step();
   // A step shown as the row's description; a step while one runs (a
   // blocking transfer lets the timer through) is dropped.
   void Show(menu::MenuItemBase& row);
   // Asks without taking a value (the raw value dialog's first request).
   void SendRequest();
   float GetSmoothed() const noexcept { return m_smoothed; }
   // The last step took a fresh answer of this channel.
   bool IsFresh() const noexcept { return m_fresh; }

private:
   units::EngineUnit m_unit;
   int m_index;
   float m_smoothed = -1.0f;
   bool m_fresh = false;
   bool m_stepping = false;
};

} // namespace dialog::engine
