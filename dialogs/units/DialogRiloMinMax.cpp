/*
 * Edits the low and high ends of one channel's range and shows the channel's live reading beneath
 * them. The constructor copies the channel from the unit into m_edit; an accepted row changes that
 * copy through m_record, and Publish() writes the whole copy back to the unit object. A timer has
 * m_feed refresh the sensor row, and selecting that row copies the smoothed reading into one of
 * the ends, provided it is still fresh.
 */
#include "dialogs/units/DialogRiloMinMax.h"

#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/DialogRiloChannel.h"
#include "foundation/time/MonotonicClock.h"
#include "options/rilo/RiloText.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemSpin.h"

#include <cmath>

namespace dialog::engine {

namespace {

using ::rilo::ChannelKey;
using settings::Row;

constexpr Row RangeRows[] = {
   {.block = ChannelKey, .field = "low"},
   {.block = ChannelKey, .field = "high"},
};
const settings::Declaration RangeDeclaration{IdOfClass<DialogRiloMinMax, Id::RiloMinMax>(), RangeRows};

} // namespace

DialogRiloMinMax::DialogRiloMinMax(units::EngineUnit unit, int index, QWidget* parent)
   : DialogSettingsTable(RangeDeclaration, settings::Host{}, parent),
     m_unit(unit),
     m_index(index),
     m_edit(unit.CopyChannel(index)),
     m_opened(m_edit),
     m_feed(unit, index)
{
   m_record.channel = &m_edit;
   m_record.written = [this] { Publish(); };
   // The function's name before the id's title.
   SetTitle(QStringLiteral("%1 %2").arg(FunctionName(m_edit.GetFunction()), GetTitle()));
   AddRecord(::rilo::ChannelFields(), m_record, nullptr, nullptr);
   Build();
   // The declared rows get the function's own wording for each end, so this runs after Build(),
   // when FindRow() can find them.
   const auto end = [this](const char* field, const char* title) {
      if (auto* row = dynamic_cast<menu::MenuItemEditBase*>(FindRow(ChannelKey, field))) {
         row->SetTitle(QString::fromUtf8(title));
         row->SetKeyboard(2); // signed decimal
         row->SetType(menu::type::EditValue);
      }
   };
   end("low", ::rilo::Text::GetMinText(m_edit.GetFunction()));
   end("high", ::rilo::Text::GetMaxText(m_edit.GetFunction()));
   m_sensorRow = new menu::MenuItemCallback(QStringLiteral("Sensor"), QIcon());
   m_sensorRow->SetType(menu::type::EditValue);
   m_sensorRow->SetUserData(SensorId);
   m_sensorRow->SetDescription(QStringLiteral("-"));
   m_sensorRow->command = [this] { OnCopy(); };
   AddItem(m_sensorRow);
   connect(&m_timer, &QTimer::timeout, this, [this] { OnRawValueUpdate(); });
   m_timer.start(RawValueFeed::PeriodMs);
}

void DialogRiloMinMax::Publish()
{
   if (::rilo::Channel* c = m_unit.GetChannel(m_index)) {
      *c = m_edit;
   }
}

void DialogRiloMinMax::OnRawValueUpdate()
{
   m_feed.Show(*m_sensorRow);
   update();
}

void DialogRiloMinMax::OnCopy()
{
   if (!m_feed.IsFresh()) {
      return; // no reading of this channel to copy
   }
   DialogListSelect select(QStringLiteral("Copy to ..."), this);
   select.AddItem(FindRow(ChannelKey, "low")->GetTitle(), QVariant(1));
   select.AddItem(FindRow(ChannelKey, "high")->GetTitle(), QVariant(2));
   if (select.exec() == 1) {
      // Data 1 stands for low and 2 for high, so picking the second entry passes 2 != 1, true, and
      // the high end is written.
      CopyTo(select.GetSelectedData().toInt() != 1);
   }
}

bool DialogRiloMinMax::CopyTo(bool high)
{
   // Tested again after OnCopy(): the reading can age while the list is open, and the value copied
   // is the one current when the list closes, not when it opened.
   if (!m_feed.IsFresh()) {
      return false;
   }
   // The value as shown, with its two decimals.
   auto* row = dynamic_cast<menu::AbstractMenuItemEdit*>(FindRow(ChannelKey, high ? "high" : "low"));
   if (row == nullptr) {
      return false;
   }
   row->ValueChanged(QVariant(RawValueFeed::Fixed2(m_feed.GetSmoothed())));
   return true;
}

} // namespace dialog::engine
