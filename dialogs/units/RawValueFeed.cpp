#include "dialogs/units/RawValueFeed.h"

#include "can/unit/UnitInfoRilo.h"
#include "ui/menu/MenuItemBase.h"

namespace dialog::engine {

QString RawValueFeed::Fixed2(float v)
{
   return QString::number(static_cast<double>(v), 'f', 2);
}

void RawValueFeed::SendRequest()
{
   if (can::UnitInfoRilo* unit = m_unit.Get()) {
      unit->RequestRawChannel(m_index);
   }
}

QString RawValueFeed::Step()
{
   float value = 0; // no unit: the display settles on 0
   m_fresh = false;
   if (can::UnitInfoRilo* unit = m_unit.Get()) {
      const can::UnitInfoChannels::Reading reading = unit->GetRawReading();
      unit->RequestRawChannel(m_index);
      value = reading.value;
      m_fresh = unit->IsFreshRaw(reading, m_index);
   }
   m_smoothed = m_smoothed == -1.0f ? value : m_smoothed + Smoothing * (value - m_smoothed);
   return Fixed2(m_smoothed);
}

void RawValueFeed::Show(menu::MenuItemBase& row)
{
   if (m_stepping) {
      return;
   }
   m_stepping = true;
   row.SetDescription(Step());
   m_stepping = false;
}

} // namespace dialog::engine
