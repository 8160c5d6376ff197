#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <functional>

class QTimer;

namespace dialog {

// "Carbon Calibration": the coefficients of the internal CO sensor (bound
// rows, shown by the sensor model) with the live CO level and board
// temperature, refreshed every 800 ms. Closing stores the block.
class DialogCOLevel : public DialogSettingsTable
{
public:
   static constexpr int RefreshMs = 800;

   struct Readings
   {
      // NaN while not available.
      std::function<float()> level;
      std::function<float()> temperature;
   };

   DialogCOLevel(settings::Host host, Readings readings, QWidget* parent = nullptr);

   static const settings::Declaration& Declaration();
   // The level to the nearest whole number, halves upward.
   static QString FormatLevel(float level);

   void OnUpdateMenu();

   menu::MenuItemBase* GetLevelRow() const noexcept { return m_level; }
   menu::MenuItemBase* GetTemperatureRow() const noexcept { return m_temperature; }

private:
   Readings m_readings;
   menu::MenuItemBase* m_temperature = nullptr;
   menu::MenuItemBase* m_level = nullptr;
   QTimer* m_timer;
};

} // namespace dialog
