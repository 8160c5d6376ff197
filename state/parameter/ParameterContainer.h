#pragma once

#include "can/Id.h"
#include "state/parameter/FuelLevel.h"
#include "state/parameter/Parameter.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace parameter {

// 16-bit multiplicative hash of an id (the live value store uses the same
// steps). Deliberately not noexcept, so that each map node keeps its hash.
struct KeyHasher
{
   std::size_t operator()(can::Id id) const
   {
      std::uint16_t h = can::ToU16(id);
      h = static_cast<std::uint16_t>((h ^ (h >> 8)) * 53075u);
      h = static_cast<std::uint16_t>((h ^ (h >> 7)) * 62667u);
      return static_cast<std::uint16_t>(h ^ (h >> 10));
   }
};

// Every parameter of the system by id, plus the fuel levels. Find never
// returns null: an unknown id gets the placeholder (id 0). Map nodes never
// move, so pointers handed out stay valid for the run. GUI thread only.
class ParameterContainer
{
public:
   using Map = std::unordered_map<can::Id, Parameter, KeyHasher>;
   static constexpr std::size_t BucketCount = 199;

   ParameterContainer();
   ParameterContainer(const ParameterContainer&) = delete;
   ParameterContainer& operator=(const ParameterContainer&) = delete;

   Map::iterator Search(can::Id id) { return m_parameters.find(id); }
   Map::const_iterator Search(can::Id id) const { return m_parameters.find(id); }
   bool Contains(can::Id id) const { return m_parameters.find(id) != m_parameters.end(); }

   Parameter* Find(can::Id id);
   // The const form cannot create the placeholder; without one it hands out
   // a shared default-made parameter.
   const Parameter* Find(can::Id id) const;
   std::vector<Parameter*> Find(Function function);
   std::vector<const Parameter*> Locate(const can::Id* first, const can::Id* last) const;
   std::vector<const Parameter*> FilterDisplayable(const can::Id* first, const can::Id* last) const;
   bool IsDisplayable(can::Id id) const;

   // Moves the parameter in; one with the same id is move-assigned in place.
   void Insert(Parameter&& parameter);

   void DisableInvalidNonFlight();
   void InitFuelLevel();

   FuelLevel& GetFuelLevel() noexcept { return m_fuelLevel; }
   const FuelLevel& GetFuelLevel() const noexcept { return m_fuelLevel; }

   const Map& GetMap() const noexcept { return m_parameters; }
   Map& GetMap() noexcept { return m_parameters; }
   std::size_t GetSize() const noexcept { return m_parameters.size(); }

   // Set by the parameter editor when it changed settings; cleared by the
   // owner after saving.
   bool IsChanged() const noexcept { return m_changed; }
   void SetChanged(bool changed) noexcept { m_changed = changed; }

   // The stored settings could not be read at start. Saving then would
   // overwrite them with defaults, so it is allowed only once the pilot has
   // changed something.
   bool IsStoredSettingsRejected() const noexcept { return m_storedRejected; }
   void SetStoredSettingsRejected(bool rejected) noexcept { m_storedRejected = rejected; }
   bool IsSaveAllowed() const noexcept { return !m_storedRejected || m_changed; }

   // Largest number of parameters in one bucket.
   std::size_t GetWorstBucketSize() const;

private:
   Map m_parameters;
   FuelLevel m_fuelLevel;
   bool m_changed = false;
   bool m_storedRejected = false;
};

} // namespace parameter
