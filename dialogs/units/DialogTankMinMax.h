#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/EngineUnit.h"
#include "options/tank/TankFields.h"

#include <QTimer>

namespace menu {
class MenuItemCallback;
}

namespace dialog::engine {

// "Empty/Full": c4 and c5 of the tank's record, typed or copied from the
// live raw value; the calibration is downloaded when the dialog closes
// with a change and the two differ.
class DialogTankMinMax : public DialogSettingsTable
{
public:
   static constexpr int PeriodMs = 300;

   DialogTankMinMax(units::EngineUnit unit, int tank, QWidget* parent = nullptr);
   ~DialogTankMinMax() override;

   void SetMin(const QString& text);
   void SetMax(const QString& text);
   bool IsDirty() const;
   void OnTimeout();
   // "Copy to ...".
   void OnCopy();
   // The value shown, with one decimal, into "Full" or "Empty"; false
   // (nothing written) unless it is a fresh reading of the tank's sensor.
   bool CopyTo(bool full);
   // The download on close; runs once.
   void Save();

   menu::MenuItemCallback* GetSensorRow() const noexcept { return m_sensor; }
   bool IsFresh() const noexcept { return m_shown.fresh; }

private:
   void Publish();

   units::EngineUnit m_unit;
   int m_tank;
   tank::TankBase m_edit;
   std::array<float, 6> m_opened{};
   tank::TankRecord m_record;
   menu::MenuItemCallback* m_sensor = nullptr;
   units::EngineUnit::Raw m_shown;
   bool m_saved = false;
   bool m_updating = false;
   QTimer m_timer;
};

} // namespace dialog::engine
