/*
 * Lets the user set a tank's empty and full coefficients, by typing them or by copying the live
 * sensor reading. Edits go into m_edit, a private copy of the tank's record, and Publish puts that
 * copy into the unit's record when a field is written. A timer refreshes m_shown, the reading that
 * OnCopy and CopyTo work from. The destructor calls Save, which compares m_edit with the
 * coefficients held at opening and starts the download.
 */
#include "dialogs/units/DialogTankMinMax.h"

#include "app/TarvoModel.h"
#include "can/unit/UnitInfoRilo.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/log/Log.h"
#include "state/parameter/ParameterFunction.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <algorithm>
#include <cmath>

namespace dialog::engine {

namespace {

using settings::Row;
using tank::TankKey;

constexpr Row EndRows[] = {
   {.block = TankKey, .field = "empty"},
   {.block = TankKey, .field = "full"},
};
const settings::Declaration EndDeclaration{IdOfClass<DialogTankMinMax, Id::TankMinMax>(), EndRows};

} // namespace

// m_edit is copied through m_unit because the parameter has already been moved from, so the class
// must keep declaring m_unit ahead of m_edit.
DialogTankMinMax::DialogTankMinMax(units::EngineUnit unit, int tank, QWidget* parent)
   : DialogSettingsTable(EndDeclaration, settings::Host{}, parent),
     m_unit(std::move(unit)),
     m_tank(tank),
     m_edit(m_unit.CopyTank(tank))
{
   // Taken before a row can change m_edit, since IsDirty measures against these values.
   for (int i = 0; i < 6; ++i) {
      m_opened[static_cast<std::size_t>(i)] = m_edit.GetCoefficient(i);
   }
   m_record.tank = &m_edit;
   m_record.written = [this](std::string_view) { Publish(); };
   AddRecord(tank::TankFields(), m_record, nullptr, nullptr);
   Build();
   for (const char* field : {"empty", "full"}) {
      if (auto* row = dynamic_cast<menu::MenuItemEditBase*>(FindRow(TankKey, field))) {
         row->SetKeyboard(2); // signed decimal
      }
   }
   m_sensor = AddItem([this] { OnCopy(); }, QStringLiteral("Sensor"), icon::Id::CAS2);
   m_sensor->SetType(menu::type::EditValueIcon);
   m_sensor->SetInfoBottom(QStringLiteral("Val"));
   connect(&m_timer, &QTimer::timeout, this, [this] { OnTimeout(); });
   m_timer.start(PeriodMs);
}

DialogTankMinMax::~DialogTankMinMax()
{
   m_timer.stop();
   Save();
}

void DialogTankMinMax::Publish()
{
   if (tank::TankBase* t = m_unit.GetTank(m_tank)) {
      *t = m_edit;
   }
}

void DialogTankMinMax::SetMin(const QString& text)
{
   if (auto* row = dynamic_cast<menu::AbstractMenuItemEdit*>(FindRow(TankKey, "empty"))) {
      row->ValueChanged(QVariant(text));
   }
}

void DialogTankMinMax::SetMax(const QString& text)
{
   if (auto* row = dynamic_cast<menu::AbstractMenuItemEdit*>(FindRow(TankKey, "full"))) {
      row->ValueChanged(QVariant(text));
   }
}

bool DialogTankMinMax::IsDirty() const
{
   // The comparison is exact: a value changed and then put back counts as unchanged, and closing
   // downloads nothing.
   for (int i = 0; i < 6; ++i) {
      if (m_edit.GetCoefficient(i) != m_opened[static_cast<std::size_t>(i)]) {
         return true;
      }
   }
   return false;
}

void DialogTankMinMax::OnTimeout()
{
   if (m_updating) {
      return;
   }
   m_updating = true;
   m_shown = m_unit.TakeRawTank(m_tank);
   m_sensor->SetInfoBottom(QString::number(static_cast<double>(m_shown.value), 'f', 2));
   m_updating = false;
   update();
}

void DialogTankMinMax::OnCopy()
{
   if (!m_shown.fresh) {
      return; // nothing of this tank's sensor to copy
   }
   DialogListSelect select(QStringLiteral("Copy to ..."), this);
   select.AddItem(QStringLiteral("Empty"), QVariant(0), icon::Id::TankEmpty);
   select.AddItem(QStringLiteral("Full"), QVariant(1), icon::Id::TankFull);
   if (select.exec() == 1) {
      CopyTo(select.GetSelectedData().toInt() == 1);
   }
}

bool DialogTankMinMax::CopyTo(bool full)
{
   if (!m_shown.fresh) {
      return false;
   }
   // The row shows two decimals but only one is copied: a reading of 12.34 is handed over as 12.3.
   const QString text = QString::number(static_cast<double>(m_shown.value), 'f', 1);
   full ? SetMax(text) : SetMin(text);
   return true;
}

void DialogTankMinMax::Save()
{
   // An unchanged dialog returns before m_saved is set, so a later call can still save.
   if (m_saved || !IsDirty()) {
      return;
   }
   m_saved = true;
   if (m_edit.GetCoefficient(4) == m_edit.GetCoefficient(5)) {
      m_unit.GetHost().Post("Invalid empty/full values.");
      return;
   }
   TARVO_DEBUG(dialogs, "Sensor min {} max {}", m_edit.GetCoefficient(4), m_edit.GetCoefficient(5));
   // The download is given only the tank number, so the finished coefficients have to be published
   // into the unit's record before it starts.
   m_edit.SetDefaultCalibrationCoefficients();
   Publish();
   if (can::UnitInfoRilo* unit = m_unit.Get()) {
      unit->DownloadTankCalibration(m_tank);
   }
}

} // namespace dialog::engine
