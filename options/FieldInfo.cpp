/*
 * Looks up the description of a settings field by block key and field name. Blocks lists the field
 * tables that the option classes own, FindBlock scans that list for the key, and Find then
 * searches the block found for the name.
 */
#include "options/FieldInfo.h"

#include "options/OptionAircraft.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionAzimuth.h"
#include "options/OptionCO.h"
#include "options/OptionEngineCoolDown.h"
#include "options/OptionFlap.h"
#include "options/OptionFuelComputer.h"
#include "options/OptionMaintenance.h"
#include "options/OptionMaps.h"
#include "options/OptionProp.h"
#include "options/OptionSerialPort.h"
#include "options/OptionTail.h"
#include "options/OptionTarvoMisc.h"
#include "options/OptionTraffic.h"
#include "options/OptionUnits.h"
#include "options/OptionUserCommand.h"

#include <array>

namespace option::field {

std::span<const Block* const> Blocks() noexcept
{
   // Static because the returned span points into it. The size must match the entries: with 17 and
   // only 16 listed, the last pointer would be null and FindBlock would dereference it.
   static const std::array<const Block*, 16> blocks{
      &Units::Fields(),          &Azimuth::Fields(),      &Aircraft::Fields(),    &Tail::Fields(),
      &Maintenance::Fields(),    &EngineCoolDown::Fields(), &AirspaceFilter::Fields(), &Traffic::Fields(),
      &FuelComputer::Fields(),   &UserCommand::Fields(),  &Maps::Fields(),        &TarvoMisc::Fields(),
      &Flap::Fields(),           &Prop::Fields(),         &SerialPort::Fields(),  &CO::Fields(),
   };
   return blocks;
}

const Block* FindBlock(Key key) noexcept
{
   for (const Block* block : Blocks()) {
      // The first match wins, so a second block with the same key would never be found.
      if (block->key == key) {
         return block;
      }
   }
   return nullptr;
}

const Info* Find(Key key, std::string_view name) noexcept
{
   const Block* block = FindBlock(key);
   return block != nullptr ? block->Find(name) : nullptr;
}

} // namespace option::field
