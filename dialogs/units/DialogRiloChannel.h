#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/EngineUnit.h"
#include "options/rilo/RiloChannelFields.h"
#include "options/rilo/RiloFunction.h"
#include "ui/menu/ListItem.h"

#include <vector>

namespace menu {
class MenuItemCallback;
template <typename T>
class MenuItemList;
} // namespace menu

namespace dialog::engine {

// "Channel A01": one input channel of the engine unit, its rows declared
// over the channel record. Every accepted row goes into the unit object's
// channel at once; nothing is sent (the set-up dialog downloads the
// channel when IsDirty).
class DialogRiloChannel : public DialogSettingsTable
{
public:
   // B01 of a unit of hardware 2.1 takes two more sensors, offered first.
   static constexpr ::rilo::SensorType RotaxInternal = 1451;
   static constexpr ::rilo::SensorType Paa21 = 1466;

   DialogRiloChannel(units::EngineUnit unit, int index, bool hardware21, QWidget* parent = nullptr);

   bool IsDirty() const noexcept { return m_edit != m_opened; }
   const ::rilo::Channel& GetChannel() const noexcept { return m_edit; }

   void SetFunction(::rilo::FunctionType function);
   void SetSensor(::rilo::SensorType sensor);
   // "Select function": the catalogue of the channel's kind, then a
   // group's functions.
   void OnSelectFunction();
   void UpdateSensors();
   void UpdateControls();
   // The range row's full-scale text, empty for other sensors.
   QString GetGenericMaxText() const;

   // The first list: "Not used", then single functions by name, then the
   // groups by name (data minus the group id, text ending in " ...").
   static std::vector<menu::ListItem> FunctionChoices(::rilo::LogicalType type);
   static std::vector<menu::ListItem> GroupChoices(::rilo::function::Group group);

   menu::MenuItemCallback* GetFunctionRow() const noexcept { return m_function; }
   menu::MenuItemList<int>* GetSensorRow() const noexcept { return m_sensor; }

private:
   // The edited record into the unit object's channel.
   void Publish();

   units::EngineUnit m_unit;
   int m_index;
   bool m_hardware21;
   ::rilo::Channel m_edit;
   ::rilo::Channel m_opened;
   ::rilo::ChannelRecord m_record;
   menu::MenuItemCallback* m_function = nullptr;
   menu::MenuItemList<int>* m_sensor = nullptr;
};

// The function's name as the channel rows show it.
QString FunctionName(::rilo::FunctionType function);

} // namespace dialog::engine
