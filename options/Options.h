#pragma once

#include "options/OptionAircraft.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionAirspaceStyles.h"
#include "options/OptionAzimuth.h"
#include "options/OptionCO.h"
#include "options/OptionContainer.h"
#include "options/OptionEngineCoolDown.h"
#include "options/OptionFiko.h"
#include "options/OptionFlap.h"
#include "options/OptionFuelComputer.h"
#include "options/OptionKey.h"
#include "options/OptionLastKnownCoordinate.h"
#include "options/OptionMaintenance.h"
#include "options/OptionMaps.h"
#include "options/OptionProp.h"
#include "options/OptionSerialPort.h"
#include "options/OptionTail.h"
#include "options/OptionTarvoLayout.h"
#include "options/OptionTarvoMisc.h"
#include "options/OptionTarvoPrivate.h"
#include "options/OptionTraffic.h"
#include "options/OptionTrim.h"
#include "options/OptionUnits.h"
#include "options/OptionUserCommand.h"

namespace vazu::database {
class Database;
}

// The option set, in three levels: the blocks the aircraft-state model needs
// (ModelBase), those of the visible application (ModelVisible) and those of
// this product (tarvo::Options). Each level registers its blocks with the
// container together with their serializers; the registration order is the
// order of loading and saving. The blocks are members: the set is not copied.
namespace option {

class ModelBase : public Container
{
public:
   ModelBase();

   Units units;
   Azimuth azimuth;
   Aircraft aircraft;
};

class ModelVisible : public ModelBase
{
public:
   ModelVisible();

   FuelComputer fuelComputer;
   EngineCoolDown engineCoolDown;
   Traffic traffic;
   Prop prop;
   Maintenance maintenance;
   Trim trim;
   Flap flap;
   Fiko fiko;
   Tail tail;
};

} // namespace option

namespace tarvo {

class Options : public option::ModelVisible
{
public:
   // Every block at its defaults, registered, nothing loaded.
   Options();
   // The same, then loaded from the settings database.
   explicit Options(const vazu::database::Database& database);

   option::UserCommand userCommand;
   option::SerialPort serialPort;
   option::AirspaceStyles airspaceStyles;
   option::AirspaceFilter airspaceFilter;
   option::Maps maps;
   option::CO co;
   option::TarvoMisc tarvoMisc;
   option::TarvoPrivate tarvoPrivate;
   option::TarvoLayout tarvoLayout;
   option::LastKnownCoordinate lastKnownCoordinate;
};

} // namespace tarvo
