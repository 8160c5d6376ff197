#pragma once

#include "can/Id.h"
#include "foundation/units/Unit.h"
#include "state/parameter/Parameter.h"

#include <QString>

#include <string>
#include <vector>

namespace panel::item::utils {

// The reference to one value of one parameter with an optional title that
// replaces the parameter's own name: what configurable instruments, gauges
// and layouts name the values they show by.
struct ParIndTit
{
   ParIndTit() = default;
   // Stores the three unchanged, without checks.
   ParIndTit(const parameter::Parameter* parameter, int index, const std::string& title)
      : parameter(parameter), index(index), title(title)
   {
   }

   // A parameter with valid units and bands, and the index among its values.
   bool IsValid() const;
   // No parameter, index 0, no title.
   void Reset();
   // Null resets; the same parameter changes nothing; another keeps the
   // title and falls back to index 0 when the index is not among its values.
   void SetPar(const parameter::Parameter* p);
   // The index when it is among the parameter's values, else 0.
   void SetIndex(int i);

   // The reading operations need a parameter (callers ensure it).
   // The value at the index in the pilot's unit with the type's unit part;
   // "NC", "Lo", "Hi" for the markers.
   std::string FormatUser(unit::FormatType type) const;
   // The colour of the band holding the value at the index.
   parameter::Color GetColor() const;
   // A scale's unit label: "x" and the rounded scale above 1, else the
   // signature of the pilot's unit.
   QString GetUnitText(float scale) const;
   // The value's place on the band scale, 0 to 1, clamped.
   float GetRelativeSystem() const;
   // The parameter's name, with the index + 1 when it has several values.
   std::string GetParamNameIndex(parameter::NameLength length) const;
   // The title when there is one, else the name (with the index on asking).
   std::string GetTitle(parameter::NameLength length, bool withIndex) const;

   bool operator==(const ParIndTit& other) const = default;

   const parameter::Parameter* parameter = nullptr; // not owned
   int index = 0;
   std::string title;
};

// The same by CAN id, as a layout text names it.
struct IdIndTit
{
   can::Id id{};
   int index = 0;
   std::string title;
};

// Keeps the entries of the id, in their order.
void FilterId(std::vector<ParIndTit>& list, can::Id id);
// A caption for the whole list: one entry's full name; otherwise the medium
// name of each run of one id, with its indices + 1 when the run has several
// ("EGT 1-3, CHT 1,2").
std::string GetCompositeParamName(const std::vector<ParIndTit>& list);
// The indices the list uses of p, ascending, each once.
std::vector<int> GetIndicesInUse(const std::vector<ParIndTit>& list, const parameter::Parameter* p);
// The indices of p's values the list does not use, ascending.
std::vector<int> GetIndicesNotInUse(const std::vector<ParIndTit>& list, const parameter::Parameter* p);

} // namespace panel::item::utils
