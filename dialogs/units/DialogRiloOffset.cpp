/*
 * Changes one channel's offset and shows the channel's value beside it. A step of the spin row
 * goes through SetOffset() into the dialog's copy and straight on to the unit, while the row's
 * read-back calls GetSensorValue(), which requests a reading, waits and fills the sensor row.
 * m_unit is asked for the unit at each use; with no unit the edit stays in m_edit and the sensor
 * row shows N/A.
 */
#include "dialogs/units/DialogRiloOffset.h"

#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/DialogRiloChannel.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "options/rilo/RiloText.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemSpin.h"

#include <cmath>

namespace dialog::engine {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogRiloOffset>(Id::RiloOffset));

DialogRiloOffset::DialogRiloOffset(units::EngineUnit unit, int index, QWidget* parent)
   : DialogMenuBase(QString(), parent), m_unit(std::move(unit)), m_index(index)
{
   m_edit = m_unit.CopyChannel(index);
   m_opened = m_edit;
   SetTitle(FunctionName(m_edit.GetFunction()));
   const ::rilo::OffDecUnit off = ::rilo::GetOffDecUnit(m_edit.GetFunction());
   // A negative decimal count is taken as 0, so the step is never above 1: 0 decimals give 10^0 =
   // 1, 1 gives 0.1 and 2 give 0.01.
   m_decimals = std::max(off.decimals, 0);
   m_offset = new menu::MenuItemSpinReadback(QStringLiteral("Offset"));
   m_offset->SetUnits(off.unit, off.unit);
   const float step = static_cast<float>(std::pow(10.0, -m_decimals));
   m_offset->SetRange(menu::LoHiStDec{-off.limit, off.limit, step, static_cast<unsigned>(m_decimals)}, off.unit);
   m_offset->SetValue(m_edit.GetOffset());
   m_offset->callback = [this](float x) { SetOffset(x); };
   m_offset->readback = [this] { return GetSensorValue().value; };
   AddItem(m_offset);
   m_sensor = new menu::MenuItemBase();
   m_sensor->SetTitle(QStringLiteral("Sensor"));
   m_sensor->SetType(menu::type::Info);
   m_sensor->SetUserData(SensorId);
   m_sensor->SetInfoBottom(QStringLiteral("-"));
   AddItem(m_sensor);
   // Called last because it writes to m_sensor, which must exist by then; it fills the row at
   // opening.
   GetSensorValue();
}

void DialogRiloOffset::SetOffset(float offset)
{
   m_edit.SetOffset(offset);
   if (can::UnitInfoRilo* unit = m_unit.Get()) {
      unit->ConfigureOffset(offset, m_index); // also into the unit object's channel
   }
}

QString DialogRiloOffset::Text(const can::UnitInfoChannels::Reading& reading, int decimals, std::uint32_t now)
{
   // A stamp ahead of now counts as stale without asking the freshness check.
   if (reading.ms > now || !common::IsFreshStamp(reading.ms, now)) {
      return QStringLiteral("N/A");
   }
   return QString::number(static_cast<double>(reading.value), 'f', decimals);
}

DialogRiloOffset::Value DialogRiloOffset::GetSensorValue()
{
   can::UnitInfoRilo* unit = m_unit.Get();
   if (unit == nullptr || m_reading) {
      m_sensor->SetInfoBottom(QStringLiteral("N/A"));
      return {};
   }
   // The wait lets the read-back's own timer through: one read at a time.
   m_reading = true;
   unit->RequestChannelValue(m_index);
   can::UnitInfoBase::Wait(ReadWaitMs);
   m_reading = false;
   // Fetched again, since the unit can have gone during the wait and the earlier pointer must not
   // be used after it.
   unit = m_unit.Get();
   if (unit == nullptr) {
      m_sensor->SetInfoBottom(QStringLiteral("N/A"));
      return {};
   }
   const can::UnitInfoChannels::Reading reading = unit->GetChannelReading();
   m_sensor->SetInfoBottom(Text(reading, m_decimals, common::GetTime()));
   return {reading.value, reading.ms};
}

} // namespace dialog::engine
