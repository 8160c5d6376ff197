#pragma once

#include "can/unit/UnitInfoChannels.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/EngineUnit.h"
#include "options/rilo/RiloChannelFields.h"

#include <cstdint>

namespace menu {
class MenuItemBase;
class MenuItemSpinReadback;
} // namespace menu

namespace dialog::engine {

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
   // Asks for the value, waits 50 ms, shows it ("N/A" when older than
   // the freshness limit); the value and its time.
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
