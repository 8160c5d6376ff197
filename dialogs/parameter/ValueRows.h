#pragma once

#include "options/rilo/EngineType.h"
#include "state/parameter/Bands.h"

#include <QIcon>
#include <QString>

namespace parameter {
class Parameter;
}
namespace menu {
template <typename T>
class MenuItemSpin;
template <typename T>
class MenuItemList;
} // namespace menu

// The value rows of the parameter editors: a parameter's value range, edit
// step and decimals, and the rows built from them in one declaration.
namespace dialog::func {

// The function's limits; the turbine's RPM reaches 70000.
common::Range<float> GetAbsoluteRange(const parameter::Parameter* p, rilo::EngineType engine);
// The edit step in the system unit: 1 for a percentage, 500 RPM on the
// turbine, else the function's step in the user unit as a difference.
float GetStepSystem(const parameter::Parameter* p, rilo::EngineType engine);
// The function's decimals in the user unit, never negative.
int GetDecimals(const parameter::Parameter* p);

// A value row of the parameter over its whole range (the caller owns it).
menu::MenuItemSpin<float>* CreateSpinValue(const parameter::Parameter* p, rilo::EngineType engine,
                                           const QString& title, const QIcon& icon, float value);
// "Value" between lower and upper; an RPM shown in percent is edited in RPM.
menu::MenuItemSpin<float>* CreateSpinValue(const parameter::Parameter* p, rilo::EngineType engine, float value,
                                           float lower, float upper);
// "Color": green, yellow, red, empty.
menu::MenuItemList<int>* CreateListColor(parameter::Color color);
// The circle of a band colour.
QIcon ColorIcon(parameter::Color color);
// The parameter's name for a title: long, short or tiny, the first under
// 20 bytes.
QString TitleName(const parameter::Parameter* p);

} // namespace dialog::func
