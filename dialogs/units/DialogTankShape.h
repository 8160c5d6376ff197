#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/units/EngineUnit.h"
#include "options/tank/TankFields.h"
#include "options/tank/TankShape.h"
#include "ui/menu/MenuItemBase.h"

#include <QTimer>

#include <array>
#include <vector>

namespace menu {
class MenuItemCallback;
}

// The fuel tank's table of measured points, a sub-dialog of the tank set-up.
namespace dialog::engine {

class DialogTankShape;

// One measured point: volume (litres) and the raw sensor value; OK opens
// its "Point" dialog.
class MenuItemStopPos : public menu::AbstractMenuItemEdit
{
public:
   MenuItemStopPos(DialogTankShape& owner, float volume, float raw);

   void ValueChanged(QVariant) override {}
   int Edit(int autoCancelMs) override;

   float GetVolume() const noexcept { return m_volume; }
   float GetRaw() const noexcept { return m_raw; }
   void SetVolume(float litres);
   void SetRaw(float raw);

private:
   DialogTankShape& m_owner;
   float m_volume;
   float m_raw;
};

// "Shape Edit": the tank's measured points, checked, written into the
// tank's record and downloaded when the dialog closes.
class DialogTankShape : public DialogMenuBase
{
public:
   static constexpr int PeriodMs = 333;
   static constexpr float Smoothing = 0.1f;
   // The record's slot holds 20 points, a valid one 2 to 19.
   static constexpr int MaxPoints = tank::TankBase::Shape::MaxValidPoints;
   static constexpr const char* FullText = "Error: At most 19 points fit a tank's table.";

   DialogTankShape(units::EngineUnit unit, int tank, const tank::Shape& shape, QWidget* parent = nullptr);
   ~DialogTankShape() override;

   // The volume "Add point" proposes and its range (litres).
   struct Proposal
   {
      float lower = 0;
      float upper = 50;
      float value = 0;
   };
   Proposal Propose() const;
   // "Add point": the quantity's editor; a point only when it is accepted.
   void Add();
   // Appends a point at that volume with the filtered raw value; false
   // (with a message) when the table is full.
   bool AppendPoint(float litres);
   // Before the point, the means of it and the point before; false (with
   // a message) when the table is full or it is the first point.
   bool InsertBefore(MenuItemStopPos* point);
   void RemovePoint(MenuItemStopPos* point);
   void Clear();
   void OnRawTankValueUpdate();
   // Checks, writes and downloads; runs once (the destructor calls it).
   void Close();

   std::vector<MenuItemStopPos*> GetPoints() const;
   MenuItemStopPos* GetPrevious(const MenuItemStopPos* point) const;
   MenuItemStopPos* GetNext(const MenuItemStopPos* point) const;
   float GetFiltered() const noexcept { return m_filtered; }
   void SetFiltered(float raw) noexcept { m_filtered = raw; }
   menu::MenuItemCallback* GetAddRow() const noexcept { return m_add; }
   const units::EngineUnit& GetUnit() const noexcept { return m_unit; }

   // Raw values above 10 with 1 decimal, others with 2.
   static QString FormatRaw(float raw);
   QString FormatUser(float litres) const;

private:
   units::EngineUnit m_unit;
   int m_tank;
   float m_filtered = 0;
   menu::MenuItemBase* m_group = nullptr;
   menu::MenuItemCallback* m_add = nullptr;
   bool m_closed = false;
   bool m_updating = false;
   QTimer m_timer;
};

// The pilot's volume unit (litres without a model).
unit::Key UserVolumeUnit(const units::Host& host);
// Litres in the pilot's volume unit as the fuel level shows it, with the
// unit's signature; out receives the converted number.
QString FormatVolume(const units::Host& host, float litres, float* out = nullptr);

} // namespace dialog::engine
