#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/service/StatusHost.h"

#include <array>
#include <cstdint>
#include <optional>

namespace menu {
class MenuItemSpinReadback;
template <typename T>
class MenuItemSpin;
} // namespace menu

namespace dialog {

class Registry;

// The zero offsets of the pressure and CO sensors, the engine unit's
// fuel-flow factor and the logger's hour counters, each row shown only when
// its sensor, unit or counter is there. Pressure offsets act in the
// air-data unit at every knob step and are stored in its flash on close.
class DialogOffset : public DialogMenuBase
{
public:
   DialogOffset(service::StatusHost host, QWidget* parent = nullptr);
   ~DialogOffset() override;

   // The rows at the top level: the options panel runs the dialog only
   // when there is one ("Other" always is).
   int GetTopLevelCount() const noexcept { return m_topLevel; }
   bool IsOffsetsChanged() const noexcept { return m_offsetsChanged; }

   // Asks for a counter's new hours; false when nothing was set.
   bool HandleCounter(unsigned int counter, const QString& title);
   // Writes the counters' hours into their rows.
   void ShowCounters();
   // A counter's preset: tenths, halves away from zero.
   static QString FormatHours(float hours);

   menu::MenuItemSpinReadback* GetStaticRow() const noexcept { return m_pressure[0]; }
   menu::MenuItemSpinReadback* GetDynamicRow() const noexcept { return m_pressure[1]; }
   menu::MenuItemSpin<float>* GetFuelFlowRow() const noexcept { return m_fuelFlow; }
   menu::MenuItemBase* GetCountersGroup() const noexcept { return m_counters; }
   menu::MenuItemSpinReadback* GetCORow(int i) const noexcept { return i >= 0 && i < 2 ? m_co[i] : nullptr; }

   static void Install(Registry& registry, service::StatusHost host);

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   void AddPressure(std::uint8_t node);
   void AddFuelFlow();
   menu::MenuItemSpinReadback* AddCO(std::function<float()> readback);

   service::StatusHost m_host;
   bool m_offsetsChanged = false;
   int m_topLevel = 0;
   std::optional<std::uint8_t> m_airData;
   menu::MenuItemSpinReadback* m_pressure[2] = {nullptr, nullptr};
   menu::MenuItemSpin<float>* m_fuelFlow = nullptr;
   menu::MenuItemBase* m_counters = nullptr;
   // The counter rows, engine, flight and power-on, with their hours.
   std::array<menu::MenuItemBase*, 3> m_counterRows{};
   menu::MenuItemSpinReadback* m_co[2] = {nullptr, nullptr};
};

} // namespace dialog
