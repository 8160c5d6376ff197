#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/EngineUnit.h"
#include "dialogs/units/RawValueFeed.h"
#include "options/rilo/RiloChannelFields.h"

#include <QTimer>

namespace menu {
class MenuItemCallback;
} // namespace menu

namespace dialog::engine {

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

} // namespace dialog::engine
