/*
 * Ties each option block to its key and its serializer, level by level. Base constructors run
 * first, so the model's three blocks come before the nine of the visible application and the ten
 * of the product.
 */
#include "options/Options.h"

#include "options/database/Database.h"

#include <memory>

namespace option {

// Registration happens in the body because the member blocks are fully constructed by then.
ModelBase::ModelBase()
{
   Register(key::Units, units, std::make_unique<serialize::Units>());
   Register(key::Azimuth, azimuth, std::make_unique<serialize::Azimuth>());
   Register(key::Aircraft, aircraft, std::make_unique<serialize::Aircraft>());
}

// The order here differs from that of the members: engineCoolDown is declared second but
// registered fourth. Sorting these calls to match the class would change the loading and saving
// order.
ModelVisible::ModelVisible()
{
   Register(key::FuelComputer, fuelComputer, std::make_unique<serialize::FuelComputer>());
   Register(key::Tail, tail, std::make_unique<serialize::Tail>());
   Register(key::Maintenance, maintenance, std::make_unique<serialize::Maintenance>());
   Register(key::EngineCoolDown, engineCoolDown, std::make_unique<serialize::EngineCoolDown>());
   Register(key::Trim, trim, std::make_unique<serialize::Trim>());
   Register(key::Flap, flap, std::make_unique<serialize::Flap>());
   Register(key::Prop, prop, std::make_unique<serialize::Prop>());
   Register(key::Traffic, traffic, std::make_unique<serialize::Traffic>());
   Register(key::Fiko, fiko, std::make_unique<serialize::Fiko>());
}

} // namespace option

namespace tarvo {

Options::Options()
{
   using namespace option;
   Register(key::AirspaceStyles, airspaceStyles, std::make_unique<serialize::AirspaceStyles>());
   Register(key::AirspaceFilter, airspaceFilter, std::make_unique<serialize::AirspaceFilter>());
   Register(key::SerialPort, serialPort, std::make_unique<serialize::SerialPort>());
   Register(key::UserCommand, userCommand, std::make_unique<serialize::UserCommand>());
   Register(key::Maps, maps, std::make_unique<serialize::Maps>());
   Register(key::CO, co, std::make_unique<serialize::CO>());
   Register(key::TarvoMisc, tarvoMisc, std::make_unique<serialize::TarvoMisc>());
   Register(key::TarvoPrivate, tarvoPrivate, std::make_unique<serialize::TarvoPrivate>());
   Register(key::TarvoLayout, tarvoLayout, std::make_unique<serialize::TarvoLayout>());
   Register(key::LastKnownCoordinate, lastKnownCoordinate, std::make_unique<serialize::LastKnownCoordinate>());
}

// The delegated constructor finishes first, so all 22 blocks are registered and at their defaults
// when Load runs.
Options::Options(const vazu::database::Database& database) : Options()
{
   Load(database);
}

} // namespace tarvo
