/*
 * Describes seven settings dialogs as constant tables of rows, each row naming an option block and
 * a field, and wraps each table in a declaration with the dialog's id. The declarations are
 * function-local statics: built on first use, then fixed at one address for the rest of the
 * program. Install relies on that, as its factories keep a pointer to the declaration and a copy
 * of the host, and leave the rest to the generic table dialog.
 */
#include "dialogs/settings/SettingsDeclarations.h"

#include "app/base/Icons.h"
#include "options/OptionAircraft.h"
#include "ui/dialog/DialogRegistry.h"

#include <QDialog>

#include <array>
#include <cmath>

namespace dialog::settings {

namespace {

namespace key = option::key;

// The range computations take a slower speed as this one: the row shows
// it so, and the field changes only when the pilot edits it.
double RaiseToMinCruising(double v)
{
   return std::max(v, static_cast<double>(option::Aircraft::MinCruisingSpeed));
}

double Truncate(double v)
{
   // Cuts the fraction toward zero on storing, so 7.9 is kept as 7.
   return std::trunc(v);
}

constexpr Row RangeFuelRows[] = {
   {.block = key::Aircraft, .field = "cruisingSpeed", .open = &RaiseToMinCruising},
   {.block = key::FuelComputer, .field = "mode"},
   {.block = key::FuelComputer, .field = "averageConsumption"},
   {.block = key::FuelComputer, .field = "enduranceReserve"},
   {.block = key::FuelComputer, .field = "movingAveragePeriod", .store = &Truncate},
};

constexpr Row GlideRows[] = {
   {.block = key::Aircraft, .field = "glideRatio"},
   {.block = key::Aircraft, .field = "reserveAltitude"},
};

// The row that uses these icons refers to the array instead of holding it, so the array needs
// static storage to be usable in a constexpr row.
constexpr int YesNoIcons[] = {static_cast<int>(icon::Id::Yes), static_cast<int>(icon::Id::No)};

constexpr Row EngineShutOffRows[] = {
   {.block = key::EngineCoolDown, .field = "enable", .choiceIcons = YesNoIcons},
   {.block = key::EngineCoolDown, .field = "rpmThreshold"},
   {.block = key::EngineCoolDown, .field = "speedThreshold"},
   {.block = key::EngineCoolDown, .field = "countdown"},
   {.block = key::EngineCoolDown, .field = "exceedTime"},
};

constexpr Row TrafficRangeRows[] = {
   {.block = key::Traffic, .field = "horizontalLimit"},
   {.block = key::Traffic, .field = "verticalLimit"},
};

constexpr Row NewTrafficRows[] = {
   {.block = key::Traffic, .field = "newTraffic"},
   {.block = key::Traffic, .field = "idTimeout"},
   {.block = key::Traffic, .field = "repeatBlock"},
};

// Every unit the pilot may choose; the groups of mass and lambda keep
// theirs.
constexpr Row UnitsRows[] = {
   {.block = key::Units, .field = "altitude"},       {.block = key::Units, .field = "verticalSpeed"},
   {.block = key::Units, .field = "distance"},       {.block = key::Units, .field = "speed"},
   {.block = key::Units, .field = "windSpeed"},      {.block = key::Units, .field = "baroCorrection"},
   {.block = key::Units, .field = "pressure"},       {.block = key::Units, .field = "manifold"},
   {.block = key::Units, .field = "temperature"},    {.block = key::Units, .field = "volume"},
   {.block = key::Units, .field = "flow"},           {.block = key::Units, .field = "engineRpm"},
   {.block = key::Units, .field = "engineRpmText"},  {.block = key::Units, .field = "rotorRpm"},
   {.block = key::Units, .field = "rotorRpmText"},   {.block = key::Units, .field = "position"},
};

constexpr Row AirspaceRows[] = {
   {.block = key::AirspaceFilter, .field = "hideFir"},
   {.block = key::AirspaceFilter, .field = "floorLimit"},
   {.block = key::AirspaceFilter, .field = "aboveMargin", .group = "Only when flying ..."},
   {.block = key::AirspaceFilter, .field = "belowMargin"},
};

} // namespace

// A parameter that already exists keeps the unit it was made with, so this table closes with a
// restart policy and a message, unlike the others.
const Declaration& Units()
{
   // Every parameter takes its unit when it is made.
   static const Declaration d{Id::Units, UnitsRows, Close::SaveRestartAnyDirty, "Units were changed.", 300};
   return d;
}

const Declaration& Airspace()
{
   // Names a repaint policy; the five tables below pass none and take the default of Declaration.
   static const Declaration d{Id::Airspace, AirspaceRows, Close::SaveRepaint};
   return d;
}

const Declaration& RangeFuel()
{
   static const Declaration d{Id::SettingsRangeFuel, RangeFuelRows};
   return d;
}

const Declaration& Glide()
{
   static const Declaration d{Id::SettingsGlide, GlideRows};
   return d;
}

const Declaration& EngineShutOff()
{
   static const Declaration d{Id::SettingsEngineShutOff, EngineShutOffRows};
   return d;
}

const Declaration& TrafficRange()
{
   static const Declaration d{Id::TrafficRange, TrafficRangeRows};
   return d;
}

const Declaration& NewTraffic()
{
   static const Declaration d{Id::NewTraffic, NewTrafficRows};
   return d;
}

// The span may be returned because it views a static array.
std::span<const Declaration* const> Declarations()
{
   // The size is written out: an added declaration needs a higher number or the code will not
   // compile, while a number too high would leave a null pointer that Install dereferences.
   static const std::array<const Declaration*, 7> all{&RangeFuel(),    &Glide(),      &EngineShutOff(), &TrafficRange(),
                                                      &NewTraffic(),   &Units(),      &Airspace()};
   return all;
}

void Install(Registry& registry, const Host& host)
{
   for (const Declaration* d : Declarations()) {
      registry.Register(d->id, [d, host](QWidget* parent) -> std::unique_ptr<QDialog> {
         return DialogSettingsTable::Make(*d, host, parent);
      });
   }
}

} // namespace dialog::settings
