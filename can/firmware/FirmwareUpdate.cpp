#include "can/firmware/FirmwareUpdate.h"

#include "can/IdTable.h"
#include "can/firmware/BinInfo.h"
#include "can/firmware/UnitProgrammerTarvo.h"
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
   return unit.GetHardwareVersion() >= (info.requiredHardwareVersion & 0xFFu);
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
            const bool newer = info.softwareVersion >= unit->GetSoftwareVersion() && info.build > unit->GetBuild();
            if (newer && !IsHardwareSupported(*unit, info)) {
               line += " Hardware below the image's requirement: skipped.";
            } else if (newer) {
               candidates.push_back(HWScoreSerial{unit->GetHardwareVersion(), 0, unit->GetSerial()});
            }
         }
      }
      TARVO_LOG(can, "   {}", line.c_str());
   }
   return candidates;
}

std::vector<std::uint32_t> InterleaveSerials(std::vector<HWScoreSerial>& candidates)
{
   std::map<std::uint8_t, unsigned> counts;
   for (const HWScoreSerial& c : candidates) {
      ++counts[c.hw];
   }
   for (HWScoreSerial& c : candidates) {
      c.score = static_cast<std::uint16_t>(c.hw + 1000u * counts[c.hw]);
   }
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const HWScoreSerial& a, const HWScoreSerial& b) { return a.score > b.score; });
   const std::size_t n = candidates.size();
   std::vector<std::uint32_t> order(n);
   std::size_t position = 0;
   for (const HWScoreSerial& c : candidates) {
      order[position] = c.serial;
      position = position + 2 < n ? position + 2 : 1;
   }
   return order;
}

void UpdateFirmware(can::UnitProgrammerTarvo& programmer, can::UnitInfoBaseContainer& units)
{
   TARVO_LOG(can, "\n*** UpdateFirmare start ***");
   programmer.WaitForAPSReady(300);
   TARVO_LOG(can, "   Building list of devices...");
   std::vector<HWScoreSerial> candidates = MakeSerialsForUpdate(programmer, units);
   const std::vector<std::uint32_t> order = InterleaveSerials(candidates);
   TARVO_LOG(can, "   Programming start...");
   for (const std::uint32_t serial : order) {
      programmer.WaitForAPSReady(500);
      can::UnitInfoBase* unit = units.FindSerial(serial);
      if (unit == nullptr) {
         TARVO_WARN(can, "   SN {} not found!", serial);
         continue;
      }
      TARVO_LOG(can, "   SN {} [SN {}] in process ...", serial, can::GetHardwareName(unit->GetHardwareId()));
      unit->StartFirmwareUpdate();
      // The unit may be dropped from the list while its programming runs:
      // nothing of it is used after this wait.
      programmer.WaitForAPSReady(4000);
      TARVO_LOG(can, "Take next");
   }
   programmer.WaitForAPSReady(300);
   TARVO_LOG(can, "*** UpdateFirmware complete ***\n");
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
   return unit->StartFirmwareUpdate();
}

} // namespace core
