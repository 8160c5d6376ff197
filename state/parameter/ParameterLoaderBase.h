#pragma once

#include "can/Id.h"
#include "foundation/units/Unit.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterFunction.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace can {
class DirectNOD;
}
namespace option {
class Units;
}

namespace parameter {

class ParamStorage;
class ParameterContainer;

// Creates the parameters from the definition table: one per row, with a
// getter, the pilot's stored settings and defaults where nothing was stored.
class ParameterLoaderBase
{
public:
   struct DefVal
   {
      can::Id id;
      Function function;
      unit::Key fixedUnit; // user unit of functions without a unit group; -1 = system unit
      std::uint32_t defaultCount;
      const char* names[3];
   };

   // Vector values have at most this many elements (5 bits of index).
   static constexpr unsigned MaxElementCount = 32;

   static unsigned GetDefCount() noexcept;
   static const DefVal& GetDef(unsigned row) noexcept;
   static const DefVal* FindDefault(can::Id id);

   // (system unit, element count) of a new parameter.
   static std::pair<unit::Key, int> BeforeCreate(unsigned storedCount, const DefVal& row);
   static void AfterCreate(Parameter& parameter, const ParamStorage* storage, const option::Units& units,
                           const DefVal& row, int count);

   // Every parameter whose value comes from the CAN bus (ids below 1760).
   static void CreateNODs(ParameterContainer& container, const ParamStorage& storage, const option::Units& units,
                          can::DirectNOD& store);
   // One computed parameter with its own getter; replaces one of the same id.
   static void CreateCallback(ParameterContainer& container, const ParamStorage* storage, const option::Units& units,
                              can::Id id, Getter getter);

   // The getter of a CAN value: the store's value of id | element << 11 as a
   // float, or 0 stamped 25000 ms ago when none was received.
   static Getter MakeStoreGetter(const can::DirectNOD& store);

   static Color GetColor(std::string_view name);
   static bool IsAirspeed(std::string_view name) noexcept;
   static bool IsRPM(std::string_view name) noexcept;
   // Made displayable whatever was stored (the three total times).
   static bool IsEnabled(can::Id id) noexcept;
};

} // namespace parameter
