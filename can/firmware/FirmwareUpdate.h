#pragma once

#include <cstdint>
#include <vector>

namespace can {
class UnitInfoBase;
class UnitInfoBaseContainer;
class UnitProgrammer;
class UnitProgrammerTarvo;
} // namespace can

// Bringing the firmware of the units up to date from the firmware folder, at
// start-up and on request. Runs on the GUI thread and blocks it (processing
// events) while the units are programmed one after the other.
namespace core {

// One candidate of an update.
struct HWScoreSerial
{
   std::uint8_t hw = 0;     // the unit's hardware version byte
   std::uint16_t score = 0; // ordering key
   std::uint32_t serial = 0;
};

// The units with a newer usable image that their hardware can run, with a
// report line for every unit.
std::vector<HWScoreSerial> MakeSerialsForUpdate(can::UnitProgrammer& programmer,
                                                const can::UnitInfoBaseContainer& units);
// The programming order: the most common hardware first, its units spread
// over every second slot.
std::vector<std::uint32_t> InterleaveSerials(std::vector<HWScoreSerial>& candidates);

void UpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBaseContainer& units);
// Programs one unit whatever its software version (not onto hardware the
// image does not support). Returns whether the programming run started.
bool ForceUpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBase* unit);

} // namespace core
