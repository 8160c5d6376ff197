/*
 * Finds the units whose firmware folder image is newer, puts them in a programming order and
 * programs them one by one. UpdateFirmware carries serial numbers rather than unit pointers from
 * step to step, because the list of units can change during the waits. ForceUpdateFirmware shares
 * the image lookup and the hardware check but skips the version comparison. Waiting and the
 * outcome of a run both go through the programmer.
 */
#include "can/firmware/FirmwareUpdate.h"

#include "can/IdTable.h"
#include "can/firmware/BinInfo.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/oldservice/ApsRequester.h"
#include "can/unit/UnitInfoBase.h"
#include "can/unit/UnitInfoBaseContainer.h"
#include "foundation/log/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace core {

namespace {

std::string Version(std::uint32_t packed)
{
   return can::FormatVersion(static_cast<std::uint8_t>(packed));
}

// The image runs only on hardware at or above its requirement.
bool IsHardwareSupported(const can::UnitInfoBase& unit, const firmware::BinInfo& info)
{
   // Packed versions compare correctly as plain numbers because the major version is in the high
   // nibble: 2.1 (0x21) is above 1.15 (0x1F).
   return unit.GetHardwareVersion() >= (info.requiredHardwareVersion & 0xFFu);
}

// How the programming run of the unit that just ended went.
UnitUpdated RunResult(const can::UnitProgrammer& programmer, const std::string& unit)
{
   using can::oldservice::APS_A;
   // The end is read from the programmer and names no unit, so this has to run after the wait for
   // one unit and before the next one is started. Without a requester the run counts as not ended.
   const APS_A* requester = programmer.GetRequester();
   switch (requester != nullptr ? requester->GetLastEnd() : APS_A::Idle) {
   case APS_A::Ended: return {unit + ": firmware sent.", true};
   case APS_A::NoRequest: return {unit + ": not programmed, the unit did not ask for its firmware.", false};
   case APS_A::PageMissing: return {unit + ": not programmed, the firmware file could not be read.", false};
   default: return {unit + ": not programmed, the programming did not end.", false};
   }
}

} // namespace

std::vector<HWScoreSerial> MakeSerialsForUpdate(can::UnitProgrammer& programmer,
                                                const can::UnitInfoBaseContainer& units)
{
   std::vector<HWScoreSerial> candidates;
   for (const can::UnitInfoBase* unit : units.GetAllUnits()) {
      std::string line = fmt::format("{}: SN {}, HW {}, SW {}/{}: ", unit->GetHardwareName().toStdString(),
                                     unit->GetSerial(), unit->GetHardwareVersionString().toStdString(),
                                     unit->GetSoftwareVersionString().toStdString(), unit->GetBuild());
      if (!unit->IsValid()) {
         line += "Invalid";
      } else {
         line += "Valid, ";
         firmware::BinInfo info;
         if (!programmer.GetBinInfo(unit->GetHardwareId(), unit->GetHardwareVersion(), &info)) {
            line += "No firmware file or not programmable.";
         } else {
            line += fmt::format("Available SW {}/{}, HW req. {}.", Version(info.softwareVersion), info.build,
                                Version(info.requiredHardwareVersion));
            // The build must rise and the version must not fall. For a unit at 3.6/99, an image
            // 3.7/100 or 3.6/100 is newer; 3.7/99 and 3.5/120 are not.
            const bool newer = info.softwareVersion >= unit->GetSoftwareVersion() && info.build > unit->GetBuild();
            if (newer && !IsHardwareSupported(*unit, info)) {
               line += " Hardware below the image's requirement: skipped.";
            } else if (newer) {
               // The score stays 0 until InterleaveSerials sets it. The offer is formatted here,
               // while the unit is at hand, so showing it later needs no access to the unit.
               candidates.push_back(
                  HWScoreSerial{unit->GetHardwareVersion(), 0, unit->GetSerial(),
                                fmt::format("{} SN {}: {}/{} to {}/{}", unit->GetHardwareName().toStdString(),
                                            unit->GetSerial(), unit->GetSoftwareVersionString().toStdString(),
                                            unit->GetBuild(), Version(info.softwareVersion), info.build)});
            }
         }
      }
      TARVO_LOG(can, "   {}", line.c_str());
   }
   return candidates;
}

// The offers follow the current order of the vector, which InterleaveSerials changes by sorting it
// in place.
std::vector<std::string> DescribeUpdates(const std::vector<HWScoreSerial>& candidates)
{
   std::vector<std::string> offers;
   for (const HWScoreSerial& c : candidates) {
      offers.push_back(c.offer);
   }
   return offers;
}

std::vector<std::uint32_t> InterleaveSerials(std::vector<HWScoreSerial>& candidates)
{
   std::map<std::uint8_t, unsigned> counts;
   for (const HWScoreSerial& c : candidates) {
      ++counts[c.hw];
   }
   for (HWScoreSerial& c : candidates) {
      // The count decides and the version byte, at most 255, just separates versions that are
      // equally common. Three units of 0x21 score 3033 each and a single 0x30 scores 1048. Up to
      // 65 units of one version fit the 16 bits: 65000 + 255 = 65255.
      c.score = static_cast<std::uint16_t>(c.hw + 1000u * counts[c.hw]);
   }
   // Units of the same hardware have equal scores, and the stable sort keeps them in the order of
   // the unit list.
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const HWScoreSerial& a, const HWScoreSerial& b) { return a.score > b.score; });
   const std::size_t n = candidates.size();
   std::vector<std::uint32_t> order(n);
   std::size_t position = 0;
   for (const HWScoreSerial& c : candidates) {
      order[position] = c.serial;
      // Even slots are filled first, then the odd ones from 1. With five candidates the slots are
      // 0, 2, 4, 1, 3, so the sorted list A1 A2 A3 B C is programmed as A1 B A2 C A3.
      position = position + 2 < n ? position + 2 : 1;
   }
   return order;
}

std::vector<UnitUpdated> UpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBaseContainer& units)
{
   std::vector<UnitUpdated> results;
   TARVO_LOG(can, "\n*** UpdateFirmare start ***");
   programmer.WaitForAPSReady(300);
   TARVO_LOG(can, "   Building list of devices...");
   std::vector<HWScoreSerial> candidates = MakeSerialsForUpdate(programmer, units);
   const std::vector<std::uint32_t> order = InterleaveSerials(candidates);
   TARVO_LOG(can, "   Programming start...");
   for (const std::uint32_t serial : order) {
      programmer.WaitForAPSReady(500);
      // Looked up after the wait, not before it, as the unit may have gone by then. Each serial
      // adds exactly one result, whichever way its turn ends.
      can::UnitInfoBase* unit = units.FindSerial(serial);
      if (unit == nullptr) {
         TARVO_WARN(can, "   SN {} not found!", serial);
         results.push_back({fmt::format("SN {}: not programmed, the unit is no longer heard.", serial), false});
         continue;
      }
      // The name is built before the start so that the result can be worded without the unit.
      const std::string name = fmt::format("{} SN {}", can::GetHardwareName(unit->GetHardwareId()), serial);
      TARVO_LOG(can, "   SN {} [SN {}] in process ...", serial, can::GetHardwareName(unit->GetHardwareId()));
      if (!unit->StartFirmwareUpdate()) {
         results.push_back({name + ": not programmed, the programming could not start.", false});
         continue;
      }
      // The unit may be dropped from the list while its programming runs:
      // nothing of it is used after this wait.
      programmer.WaitForAPSReady(4000);
      results.push_back(RunResult(programmer, name));
      TARVO_LOG(can, "Take next");
   }
   programmer.WaitForAPSReady(300);
   TARVO_LOG(can, "*** UpdateFirmware complete ***\n");
   return results;
}

bool ForceUpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBase* unit)
{
   if (unit == nullptr) {
      return false;
   }
   TARVO_LOG(can, "Force update: {}, SN {}", unit->GetHardwareName().toStdString().c_str(), unit->GetSerial());
   firmware::BinInfo info;
   if (!programmer.GetBinInfo(unit->GetHardwareId(), unit->GetHardwareVersion(), &info)) {
      TARVO_WARN(can, "ForceFirmwareUpdate: Bin info failed.");
      return false;
   }
   if (!IsHardwareSupported(*unit, info)) {
      TARVO_LOG(can, "ForceFirmwareUpdate: hardware {} is below the image's requirement {}.",
                unit->GetHardwareVersionString().toStdString().c_str(), Version(info.requiredHardwareVersion).c_str());
      return false;
   }
   // A unit dropped by the list during the wait stays alive until the list
   // runs again after it (no unit is deleted while a wait is in progress).
   programmer.WaitForAPSReady(300);
   // Unlike UpdateFirmware, this does not wait for the run to end, so true says nothing about its
   // outcome.
   return unit->StartFirmwareUpdate();
}

} // namespace core
