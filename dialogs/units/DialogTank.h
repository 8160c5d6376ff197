#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/units/EngineUnit.h"
#include "foundation/units/Unit.h"
#include "options/tank/TankFields.h"
#include "options/tank/TankShape.h"

#include <QTimer>
#include <QWidget>

#include <vector>

namespace menu {
class MenuItemCallback;
template <typename T>
class MenuItemList;
} // namespace menu

namespace dialog::engine {

// The drawing of a tank's shape: volume along, sensor up, the linear
// reference and the volume the live reading gives. The shape holds litres;
// everything is drawn in the unit the widget is given (the pilot's).
class WidgetTankShape : public QWidget
{
public:
   static constexpr int FontPx = 14;

   WidgetTankShape(const tank::Shape& shape, QSize minimum, QWidget* parent = nullptr, unit::Key shown = unit::key::l);

   // volume: in the shown unit, as the live text gives it.
   void SetLive(const QString& text, float volume);
   // The x labels for a largest volume (in the shown unit): the step by
   // size, labels strictly between 0 and the largest.
   static std::vector<int> Ticks(float vmax);

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   const tank::Shape& m_shape;
   unit::Key m_shown;
   QString m_liveText;
   float m_liveVolume = 0;
};

// "Tank 1": one tank's shape (linear, a factory shape or measured),
// capacity, empty and full values and fuel-level parameter. Shape changes
// go into the unit's record and to the unit at once; the opener has the
// unit store its configuration when IsDirty.
class DialogTank : public DialogSettingsTable
{
public:
   static constexpr int Linear = 1000;
   static constexpr int User = 2000;
   static constexpr int PeriodMs = 300;
   static constexpr const char* InvalidText = "The tank's set-up is invalid.\nReset it to a linear 50 l tank?";

   // confirm: asked before an invalid record is repaired (the pilot's
   // answer; a question dialog when not given).
   using Confirm = std::function<bool(const QString&)>;
   DialogTank(units::EngineUnit unit, int tank, QWidget* parent = nullptr, Confirm confirm = {});
   ~DialogTank() override;

   bool IsDirty() const;
   void SetShape(int choice);
   void SetTankCapacity(float litres);
   void UpdateControls();
   void UpdateTank();
   int FindShape(const tank::Shape& shape) const;
   QString FormatUser(float litres, float* out = nullptr) const;
   QSize GetBuddySize() const;
   void InitFactory();
   void OnEdit();
   void OnEmptyFull();
   void OnParameter();

   int GetChoice() const noexcept { return m_choice; }
   const tank::Shape& GetShape() const noexcept { return m_shape; }
   bool IsInvalid() const noexcept { return m_invalid; }
   menu::MenuItemList<int>* GetShapeRow() const noexcept { return m_shapeRow; }
   menu::MenuItemCallback* GetEditRow() const noexcept { return m_editRow; }
   menu::MenuItemCallback* GetEmptyFullRow() const noexcept { return m_emptyFull; }
   WidgetTankShape* GetWidget() const noexcept { return m_widget; }

private:
   // The edited record into the unit object, and the download of what
   // changed (the shape, or the calibration and shape after a repair).
   void Publish(bool calibration);
   // The record again from the unit object (after a sub-dialog wrote it).
   void Reload();

   units::EngineUnit m_unit;
   int m_tank;
   tank::TankBase m_edit;
   tank::TankBase m_opened;
   tank::TankRecord m_record;
   tank::Shape m_shape;
   std::vector<tank::Shape> m_factory;
   int m_choice = Linear;
   bool m_invalid = false;
   bool m_updating = false;
   menu::MenuItemList<int>* m_shapeRow = nullptr;
   menu::MenuItemCallback* m_editRow = nullptr;
   menu::MenuItemCallback* m_emptyFull = nullptr;
   WidgetTankShape* m_widget = nullptr;
   QTimer m_timer;
};

} // namespace dialog::engine
