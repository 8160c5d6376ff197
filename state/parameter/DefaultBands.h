#pragma once

#include "can/Id.h"
#include "options/rilo/EngineType.h"
#include "state/parameter/Bands.h"
#include "state/parameter/ParameterFunction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace parameter {

class Parameter;

// One row of an engine's band table. Entry 0 of the band array gives only the
// low value; entries 1 .. count-1 are the bands.
struct FuncBand
{
   const Band* bands;
   std::uint32_t count;
   can::Id id;
   Function function;
   std::uint8_t optional; // 1: shown only while its optional sensor reports
};

// Airspeed limits in m/s.
struct IASBands
{
   float greenLow;
   float greenHigh;
   float yellowHigh;
   float whiteLow;
   float whiteHigh;

   bool operator==(const IASBands&) const = default;
};

// 80, 180, 230, 64, 130 km/h.
extern const IASBands g_iasLSA;

// The predefined bands of the engine parameters for every engine model the
// engine unit can be configured for, plus a generic set for all engines.
// Values in the system units of their functions.
class DefaultBands
{
public:
   using Rows = std::pair<const FuncBand*, unsigned int>;
   using Predicate = std::function<bool(const FuncBand&)>;

   // The engines the parameter editor offers, with their names.
   static std::vector<std::pair<rilo::EngineType, std::string>> GetEngines();
   // The engine's table; (null, 0) for a type without one.
   static Rows Find(rilo::EngineType type) noexcept;
   // Bands of the first row that satisfies the predicate; empty bands (low 0,
   // no band) when none does.
   static Bands Find(const FuncBand* rows, unsigned int count, const Predicate& predicate);
   // The engine's row, or the generic row when the engine's bands are not valid.
   static Bands Get(rilo::EngineType type, const Predicate& predicate);
   static Bands Get(rilo::EngineType type, Function function);
   static Bands Get(rilo::EngineType type, can::Id id);
   // The engine's rows in order, then each generic row whose id is new.
   static std::vector<std::pair<can::Id, bool>> GetActiveIds(rilo::EngineType type);
   static std::vector<Function> GetActiveFunctions(rilo::EngineType type);
   // The functions the engine does not have.
   static std::vector<Function> GetInactiveFunctions(rilo::EngineType type);
   // (EGT count, CHT count).
   static std::pair<std::uint8_t, std::uint8_t> GetEgtChtCount(rilo::EngineType type) noexcept;
   // The generic table.
   static Rows GetGeneric() noexcept;

   // Writes the limits into the airspeed parameter: the white arc, and the
   // green, yellow and red bands. Bands of zero width are left out, and the
   // bands stay as they are when the green band would have none.
   static void Apply(const IASBands& limits, Parameter& parameter);
   // Reads the limits back; g_iasLSA without a green band.
   static IASBands Extract(const Parameter& parameter);

   // Top of the red band that Apply writes, m/s.
   static constexpr float RedTop = 340.0f;
};

} // namespace parameter
