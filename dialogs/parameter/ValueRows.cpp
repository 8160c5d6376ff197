/*
 * Works out how a parameter is edited and builds the spin and colour rows from it. Limits and
 * steps are in the system unit, while decimals follow the user unit, so a row is given both units
 * along with its range.
 */
#include "dialogs/parameter/ValueRows.h"

#include "app/base/Icons.h"
#include "panel/Commons.h"
#include "state/parameter/Parameter.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"

#include <algorithm>

namespace dialog::func {

namespace {

constexpr float TurbineRPMHigh = 70000.0f;
constexpr float TurbineRPMStep = 500.0f;
constexpr std::size_t NameLimit = 20;

bool IsTurbineRPM(const parameter::Parameter* p, rilo::EngineType engine)
{
   return engine == rilo::EngineType::Type800 && p->GetFunction() == parameter::Function::EngineRPM;
}

// The RPM ids whose percentage is only a way of showing RPM.
bool IsRPMInPercent(const parameter::Parameter* p)
{
   const bool rpm = can::IsEngineRPM(p->GetId()) || can::IsRotorRPM(p->GetId());
   return rpm && p->GetUserUnit() == unit::key::percent;
}

} // namespace

common::Range<float> GetAbsoluteRange(const parameter::Parameter* p, rilo::EngineType engine)
{
   common::Range<float> range = parameter::function_util::GetLimits(p->GetFunction());
   if (IsTurbineRPM(p, engine)) {
      // Only the upper end is replaced; the lower one stays the function's own.
      range.maximum = TurbineRPMHigh;
   }
   return range;
}

float GetStepSystem(const parameter::Parameter* p, rilo::EngineType engine)
{
   const unit::Key user = p->GetUserUnit();
   // Asked before the turbine, so a turbine RPM shown in percent steps by 1 and not by 500.
   if (user == unit::key::percent) {
      return 1.0f;
   }
   if (IsTurbineRPM(p, engine)) {
      return TurbineRPMStep;
   }
   // A step is a distance, so it is converted without the unit's offset: 10 degrees Fahrenheit
   // become about 5.6 degrees Celsius, not the -12.2 of a temperature reading.
   return unit::ConvertDifference(parameter::function_util::GetStep(p->GetFunction(), user), user,
                                  p->GetSystemUnit());
}

int GetDecimals(const parameter::Parameter* p)
{
   return std::max(0, parameter::function_util::GetDecimals(p->GetFunction(), p->GetUserUnit()));
}

menu::MenuItemSpin<float>* CreateSpinValue(const parameter::Parameter* p, rilo::EngineType engine,
                                           const QString& title, const QIcon& icon, float value)
{
   auto* row = new menu::MenuItemSpin<float>(title);
   row->SetUnits(p->GetSystemUnit(), p->GetUserUnit());
   const common::Range<float> range = GetAbsoluteRange(p, engine);
   row->SetRange(range.minimum, range.maximum, GetStepSystem(p, engine), GetDecimals(p));
   row->SetValue(value);
   row->SetIcon(icon);
   row->SetUserData(0);
   row->live = false;
   row->SetType(menu::type::EditValueIcon);
   return row;
}

menu::MenuItemSpin<float>* CreateSpinValue(const parameter::Parameter* p, rilo::EngineType engine, float value,
                                           float lower, float upper)
{
   menu::MenuItemSpin<float>* row =
      CreateSpinValue(p, engine, QStringLiteral("Value"), icon::Icons::GetIcon(icon::Id::Value), value);
   // With the system unit on both sides the row converts nothing. Step and decimals are then asked
   // for that unit as well, since those for percent would not suit RPM.
   if (IsRPMInPercent(p)) {
      const unit::Key system = p->GetSystemUnit();
      row->SetUnits(system, system);
      row->SetRange(lower, upper, parameter::function_util::GetStep(p->GetFunction(), system),
                    std::max(0, parameter::function_util::GetDecimals(p->GetFunction(), system)));
   } else {
      row->SetRange(lower, upper, GetStepSystem(p, engine), GetDecimals(p));
   }
   // Set again, because the first call applied it with the whole range and the user unit, both of
   // which may have been replaced since.
   row->SetValue(value);
   return row;
}

QIcon ColorIcon(parameter::Color color)
{
   return icon::Icons::GetCircle(QColor(Qt::lightGray), panel::Commons::GetColor(color));
}

menu::MenuItemList<int>* CreateListColor(parameter::Color color)
{
   auto* row = new menu::MenuItemList<int>(QStringLiteral("Color"));
   row->SetIcon(ColorIcon(color));
   using parameter::Color;
   for (const Color c : {Color::Green, Color::Yellow, Color::Red, Color::None}) {
      row->AppendItem(panel::Commons::GetColorString(c), static_cast<int>(c), ColorIcon(c));
   }
   // Selects by the same int the items were appended with, so the order of the colours above does
   // not matter here.
   row->SetCurrent(static_cast<int>(color));
   row->SetType(menu::type::EditValueIcon);
   return row;
}

QString TitleName(const parameter::Parameter* p)
{
   using parameter::NameLength;
   for (const NameLength length : {NameLength::Long, NameLength::Short}) {
      // The limit is strict and counts bytes, not characters: a name of 19 bytes is taken, one of
      // 20 gives way to the next shorter form. The abbreviation is used whatever its length.
      if (p->GetName(length).size() < NameLimit) {
         return QString::fromStdString(p->GetName(length));
      }
   }
   return QString::fromStdString(p->GetName(NameLength::Abbreviation));
}

} // namespace dialog::func
