#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/EngineUnit.h"
#include "can/unit/UnitInfoChannels.h"
#include "options/rilo/RiloChannelFields.h"

#include <QTimer>

#include <cstdint>

namespace menu {
class MenuItemBase;
class MenuItemCallback;
class MenuItemSpinReadback;
} // namespace menu

// The engine-unit channel dialogs that show a live reading of the channel:
// its raw value, the ends of its range and its offset.
namespace dialog::engine {

// The live raw value of a channel, asked of the unit every 200 ms and
// smoothed; -1 until the first value.
class RawValueFeed
{
public:
   static constexpr int PeriodMs = 200;
   static constexpr float Smoothing = 0.15f;

   RawValueFeed(units::EngineUnit unit, int index) : m_unit(std::move(unit)), m_index(index) {}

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

// "<function> min/max.": the two ends of a position's range, written into
// the channel at once; the live value can be copied into either end while
// it is a fresh answer of this channel.
class DialogRiloMinMax : public DialogSettingsTable
{
public:
   static constexpr int SensorId = 987;

   DialogRiloMinMax(units::EngineUnit unit, int index, QWidget* parent = nullptr);

   bool IsDirty() const noexcept { return m_edit != m_opened; }
   void OnRawValueUpdate();
   // "Copy to ...".
   void OnCopy();
   // The value shown into the low or the high end; false (nothing written)
   // unless it is fresh.
   bool CopyTo(bool high);

   menu::MenuItemCallback* GetSensorRow() const noexcept { return m_sensorRow; }
   const RawValueFeed& GetFeed() const noexcept { return m_feed; }

private:
   void Publish();

   units::EngineUnit m_unit;
   int m_index;
   ::rilo::Channel m_edit;
   ::rilo::Channel m_opened;
   ::rilo::ChannelRecord m_record;
   menu::MenuItemCallback* m_sensorRow = nullptr;
   RawValueFeed m_feed;
   QTimer m_timer;
};

// "A01 - Oil temp": the live raw value only.
class DialogRiloRawValue : public DialogMenuBase
{
public:
   DialogRiloRawValue(units::EngineUnit unit, int index, QWidget* parent = nullptr);

   void OnRawValueUpdate();
   menu::MenuItemBase* GetValueRow() const noexcept { return m_row; }

private:
   menu::MenuItemBase* m_row = nullptr;
   RawValueFeed m_feed;
   QTimer m_timer;
};

// The offset of a channel, sent to the unit at every step, beside the
// channel's value.
class DialogRiloOffset : public DialogMenuBase
{
public:
   static constexpr int SensorId = 987;
   static constexpr int ReadWaitMs = 50;

   DialogRiloOffset(units::EngineUnit unit, int index, QWidget* parent = nullptr);

   bool IsDirty() const noexcept { return m_edit != m_opened; }
   void SetOffset(float offset);
   // Asks for the value, waits 50 ms, shows it ("N/A" when as old as
   // the freshness limit or older); the value and its time.
   struct Value
   {
      float value = 0;
      std::uint32_t ms = 0;
   };
   Value GetSensorValue();
   // "N/A" or the value with the offset's decimals.
   static QString Text(const can::UnitInfoChannels::Reading& reading, int decimals, std::uint32_t now);

   menu::MenuItemSpinReadback* GetOffsetRow() const noexcept { return m_offset; }
   menu::MenuItemBase* GetSensorRow() const noexcept { return m_sensor; }

private:
   units::EngineUnit m_unit;
   int m_index;
   ::rilo::Channel m_edit;
   ::rilo::Channel m_opened;
   menu::MenuItemSpinReadback* m_offset = nullptr;
   menu::MenuItemBase* m_sensor = nullptr;
   int m_decimals = 1;
   bool m_reading = false;
};

} // namespace dialog::engine
