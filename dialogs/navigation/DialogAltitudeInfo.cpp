/*
 * Shows six live values, one row each, in units fixed when the dialog opens. The constructor fills
 * m_rows with the register, its bus unit and its display unit, and stores the tree row made for
 * each. From then on the timer calls OnUpdate, which rewrites the texts in place; the rows are
 * never rebuilt, so the stored pointers stay usable.
 */
#include "dialogs/navigation/DialogAltitudeInfo.h"

#include "can/DirectNOD.h"
#include "can/IdTable.h"
#include "foundation/time/Freshness.h"
#include "options/OptionUnits.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

DialogAltitudeInfo::DialogAltitudeInfo(const can::DirectNOD& store, const option::Units& units, QWidget* parent)
   : DialogMenuBase(Title<DialogAltitudeInfo, Id::AltitudeInfo>(), parent), m_store(store)
{
   using parameter::UnitGroup;
   // The units are the pilot's as the dialog opens.
   const unit::Key altitude = units.GetKey(UnitGroup::Altitude);
   const unit::Key baro = units.GetKey(UnitGroup::BaroCorrection);
   const unit::Key temperature = units.GetKey(UnitGroup::Temperature);
   // The order here is the order on screen and the index GetValueText takes. The first unit is the
   // one the value arrives in, the second the one shown.
   m_rows = {{
      {can::Id::BaroCorrectedAltitude, unit::key::m, altitude},
      {can::Id::PressureAltitude, unit::key::m, altitude},
      {can::Id::DensityAltitude, unit::key::m, altitude},
      {can::Id::StaticPressure, unit::key::hPa, baro},
      {can::Id::BaroCorrection, unit::key::hPa, baro},
      {can::Id::OutsideAirTemperature, unit::key::C, temperature},
   }};
   for (std::size_t i = 0; i < m_rows.size(); ++i) {
      m_rows[i].item = GetTree()->AddRow(QString::fromUtf8(can::GetIdDetail(m_rows[i].id).name), QString(),
                                         static_cast<int>(i));
   }
   m_timer.setInterval(UpdateMs);
   QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnUpdate(); });
   m_timer.start();
}

void DialogAltitudeInfo::Install(Registry& registry, const can::DirectNOD* store, const option::Units* units)
{
   registry.Register(Id::AltitudeInfo, [store, units](QWidget* parent) -> std::unique_ptr<QDialog> {
      // The pointers are checked when the dialog is asked for, not at registration; if either is
      // null, no dialog is made.
      if (store == nullptr || units == nullptr) {
         return nullptr;
      }
      return std::make_unique<DialogAltitudeInfo>(*store, *units, parent);
   });
}

void DialogAltitudeInfo::OnUpdate()
{
   for (Row& row : m_rows) {
      const can::StampedRegister value = m_store.GetCached(row.id);
      QString text;
      // Age is tested before the value is used, so an outdated reading is replaced by the text
      // instead of lingering as a number.
      if (!common::IsFresh(value.GetAge())) {
         text = QStringLiteral("Value N/A");
      } else {
         // With feet chosen, 300 m becomes 984.252 and is shown as 984.3 and the unit's sign.
         const float shown = unit::Convert(value.value.AsFloat(), row.bus, row.shown);
         text = QString::number(static_cast<double>(shown), 'f', 1) + QLatin1Char(' ')
              + QString::fromUtf8(unit::GetSignature(row.shown));
      }
      row.item->SetInfoBottom(text);
   }
   GetTree()->viewport()->update();
   update();
}

QString DialogAltitudeInfo::GetValueText(int row) const
{
   return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)].item->GetInfoBottom()
                                                            : QString();
}

} // namespace dialog
