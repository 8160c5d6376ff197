#include "dialogs/units/RiloReadings.h"

#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/units/RiloChannel.h"
#include "foundation/time/Freshness.h"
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
const settings::Declaration RangeDeclaration{Id::RiloMinMax, RangeRows};

QString Fixed2(float v)
{
   return QString::number(static_cast<double>(v), 'f', 2);
}

} // namespace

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
      CopyTo(select.GetSelectedData().toInt() != 1);
   }
}

bool DialogRiloMinMax::CopyTo(bool high)
{
   if (!m_feed.IsFresh()) {
      return false;
   }
   // The value as shown, with its two decimals.
   auto* row = dynamic_cast<menu::AbstractMenuItemEdit*>(FindRow(ChannelKey, high ? "high" : "low"));
   if (row == nullptr) {
      return false;
   }
   row->ValueChanged(QVariant(Fixed2(m_feed.GetSmoothed())));
   return true;
}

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
   m_feed.SendRequest();
   connect(&m_timer, &QTimer::timeout, this, [this] { OnRawValueUpdate(); });
   m_timer.start(RawValueFeed::PeriodMs);
}

void DialogRiloRawValue::OnRawValueUpdate()
{
   m_feed.Show(*m_row);
   update();
}

DialogRiloOffset::DialogRiloOffset(units::EngineUnit unit, int index, QWidget* parent)
   : DialogMenuBase(QString(), parent), m_unit(std::move(unit)), m_index(index)
{
   m_edit = m_unit.CopyChannel(index);
   m_opened = m_edit;
   SetTitle(FunctionName(m_edit.GetFunction()));
   const ::rilo::OffDecUnit off = ::rilo::GetOffDecUnit(m_edit.GetFunction());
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
   if (reading.ms > now || !common::IsFreshStampBelowLimit(reading.ms, now)) {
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
