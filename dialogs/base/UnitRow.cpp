#include "dialogs/base/UnitRow.h"

#include "can/unit/UnitInfoBase.h"
#include "foundation/text/Format.h"
#include "ui/menu/MenuItemBase.h"

namespace dialog {

void FillUnitRow(menu::MenuItemBase& row, const can::UnitInfoBase& unit, const std::optional<firmware::BinInfo>& file)
{
   row.SetTitle(unit.GetHardwareName() + QLatin1Char(' ') + unit.GetHardwareVersionString());
   row.SetDescription(QStringLiteral("SN %1/%2").arg(unit.GetSerial()).arg(QString::fromStdString(common::FormatDate(
                                                   unit.GetDate(), common::DateFormat::TwoDigitYear,
                                                   common::DateSeparator::Dot))));
   row.SetInfoTop(QStringLiteral("I %1 (%2)").arg(unit.GetSoftwareVersionString()).arg(unit.GetBuild()));
   row.SetInfoBottom(file ? QStringLiteral("A %1 (%2)")
                               .arg(can::UnitInfoBase::FormatVersion(static_cast<std::uint8_t>(file->softwareVersion & 0xFF)))
                               .arg(file->build)
                          : QStringLiteral("N/A"));
   row.SetUserData(unit.GetSerial());
}

} // namespace dialog
