#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/base/DialogSettingsTable.h"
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

// The fuel tank's sub-dialogs of the tank set-up: the empty and full
// sensor values, and the table of measured points.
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
