/*
 * Shows one channel's raw value in a single row: the constructor sends a first request, then a
 * timer has m_feed write its current state into the row every RawValueFeed::PeriodMs.
 */
#include "dialogs/units/DialogRiloRawValue.h"

#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/DialogRiloChannel.h"
#include "dialogs/units/DialogRiloMinMax.h"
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
static_assert(RowNames<DialogRiloRawValue>(Id::RiloRawValue));

// The unit is handed to m_feed without a move, because the body still reads the channel from it
// for the title.
DialogRiloRawValue::DialogRiloRawValue(units::EngineUnit unit, int index, QWidget* parent)
   : DialogMenuBase(QString(), parent), m_feed(unit, index)
{
   SetTitle(QString::fromStdString(::rilo::Text::GetNameAndFunction(unit.CopyChannel(index), " - ")));
   m_row = new menu::MenuItemBase();
   m_row->SetTitle(QStringLiteral("Raw value"));
   m_row->SetType(menu::type::EditValue);
   m_row->SetUserData(DialogRiloMinMax::SensorId);
   m_row->SetDescription(QStringLiteral("-"));
   AddItem(m_row);
   // Sent at once, so an answer can already be there at the first tick.
   m_feed.SendRequest();
   connect(&m_timer, &QTimer::timeout, this, [this] { OnRawValueUpdate(); });
   m_timer.start(RawValueFeed::PeriodMs);
}

void DialogRiloRawValue::OnRawValueUpdate()
{
   m_feed.Show(*m_row);
   update();
}

} // namespace dialog::engine
