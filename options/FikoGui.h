#pragma once

#include "options/FikoConfig.h"
#include "options/OptionFiko.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fiko::config {

// What the stick-grip dialogs use: action texts and offers, the unit kinds
// that take the key map, and the map built from the units on the bus.
//
// The unit-list operations take the CAN unit list
// (can::UnitInfoBaseContainer) as a template parameter, which keeps this
// header below the CAN library: any list with GetAllUnits() giving unit
// pointers with GetHardwareId() and GetSerial() serves.
class Gui
{
public:
   static constexpr std::uint8_t TaviHardwareId = 6;
   static constexpr std::uint8_t FikoHardwareId = 11;
   static constexpr std::uint8_t UlvoHardwareId = 23;

   // The action's text; "Error" for a value beyond the table.
   static std::string_view GetText(Action action) noexcept;
   // The control's name ("(1) top", "wheel turn"); "unknown" beyond the
   // grip's controls.
   static std::string_view GetName(Function function) noexcept;
   // Kinds that take the key map: 10, 28, 23, 24, 18.
   static std::span<const std::uint8_t> GetDevices() noexcept;
   // Display kinds, in the order the dialogs show them: 10, 28, 18, 24.
   static std::span<const std::uint8_t> GetDisplays() noexcept;
   // The actions the edit dialog offers for the function on a device kind.
   static std::vector<Action> GetActions(Function function, unsigned char deviceKind);

   // Calls fn for every unit with a serial that takes the key map, kind by
   // kind in the order of GetDevices.
   template <class UnitList, class Fn>
   static void Dispatch(UnitList& list, Fn&& fn)
   {
      const auto units = list.GetAllUnits();
      for (const std::uint8_t kind : GetDevices()) {
         for (auto* unit : units) {
            if (unit->GetHardwareId() == kind && unit->GetSerial() != 0) {
               fn(unit);
            }
         }
      }
   }

   // Rebuilds the block's items with the default assignments of the grips
   // present: the pilot's grip for the pilot's display first, then one
   // further grip for the co-pilot. The dirty flag is left to the caller.
   template <class UnitList>
   static void Configure(option::Fiko& fiko, UnitList& list, unsigned int pilotGrip, unsigned int pilotDisplay,
                         unsigned int copilotDisplay)
   {
      const auto units = list.GetAllUnits();
      bool servos = false;
      unsigned int box = 0;
      bool boxFound = false;
      std::vector<unsigned int> grips;
      for (auto* unit : units) {
         const std::uint8_t kind = unit->GetHardwareId();
         servos = servos || (kind == TaviHardwareId && unit->GetSerial() != 0);
         if (kind == UlvoHardwareId && !boxFound) {
            box = unit->GetSerial();
            boxFound = true;
         }
         if (kind == FikoHardwareId && unit->GetSerial() != 0 && unit->GetSerial() != pilotGrip) {
            grips.push_back(unit->GetSerial());
         }
      }
      auto display = [&units](unsigned int serial) -> option::Fiko::Unit {
         for (auto* unit : units) {
            if (serial != 0 && unit->GetSerial() == serial) {
               return {unit->GetHardwareId(), serial};
            }
         }
         return {0, 0};
      };
      const option::Fiko::Unit pilot = display(pilotDisplay);
      const option::Fiko::Unit copilot = display(copilotDisplay);
      option::Fiko built;
      built.AutoConfigure(true, pilotGrip, pilot, copilot, box, servos);
      if (!grips.empty()) {
         built.AutoConfigure(false, grips.front(), copilot, pilot, box, servos);
      }
      const bool dirty = fiko.IsDirty();
      fiko.SetItems(built.GetItems());
      fiko.SetDirty(dirty);
   }

   // The display units of the list, by kind in the order of GetDisplays,
   // units of one kind in list order.
   template <class UnitList>
   static auto GetSortedDisplays(UnitList& list)
   {
      auto units = list.GetAllUnits();
      const std::span<const std::uint8_t> kinds = GetDisplays();
      auto rank = [kinds](std::uint8_t kind) {
         return static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
      };
      std::erase_if(units, [&](const auto* unit) { return rank(unit->GetHardwareId()) == kinds.size(); });
      std::stable_sort(units.begin(), units.end(), [&](const auto* a, const auto* b) {
         return rank(a->GetHardwareId()) < rank(b->GetHardwareId());
      });
      return units;
   }
};

} // namespace fiko::config
