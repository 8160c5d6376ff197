#include "dialogs/settings/SettingsDeclarations.h"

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

constexpr Row EngineShutOffRows[] = {
   {.block = key::EngineCoolDown, .field = "enable"},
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

} // namespace

const Declaration& RangeFuel()
{
   static const Declaration d{Id::SettingsRangeFuel, "Range & Fuel", RangeFuelRows};
   return d;
}

const Declaration& Glide()
{
   static const Declaration d{Id::SettingsGlide, "Glide", GlideRows};
   return d;
}

const Declaration& EngineShutOff()
{
   static const Declaration d{Id::SettingsEngineShutOff, "Engine Shut Down", EngineShutOffRows};
   return d;
}

const Declaration& TrafficRange()
{
   static const Declaration d{Id::TrafficRange, "Range Settings", TrafficRangeRows};
   return d;
}

const Declaration& NewTraffic()
{
   static const Declaration d{Id::NewTraffic, "New Traffic Message", NewTrafficRows};
   return d;
}

std::span<const Declaration* const> Declarations()
{
   static const std::array<const Declaration*, 5> all{&RangeFuel(), &Glide(), &EngineShutOff(), &TrafficRange(),
                                                      &NewTraffic()};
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
