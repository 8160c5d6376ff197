#pragma once

#include <cstdint>
#include <string>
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
   // The unit and the versions, for the pilot: "Rilo SN 20001: 3.6/99 to
   // 3.7/100".
   std::string offer;
};

// The units with a newer usable image that their hardware can run, with a
// report line for every unit.
std::vector<HWScoreSerial> MakeSerialsForUpdate(can::UnitProgrammer& programmer,
                                                const can::UnitInfoBaseContainer& units);
// The offers of the candidates, one line each.
std::vector<std::string> DescribeUpdates(const std::vector<HWScoreSerial>& candidates);
// The programming order: the most common hardware first, its units spread
// over every second slot.
std::vector<std::uint32_t> InterleaveSerials(std::vector<HWScoreSerial>& candidates);

// What became of one unit of an update, for the pilot.
struct UnitUpdated
{
   std::string text; // "Rilo SN 20001: firmware sent.", or why not
   bool sent = false;
};

// Programs the candidates; what became of each, in the order they were
// programmed.
std::vector<UnitUpdated> UpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBaseContainer& units);
// Programs one unit whatever its software version (not onto hardware the
// image does not support). Returns whether the programming run started.
bool ForceUpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBase* unit);

} // namespace core
