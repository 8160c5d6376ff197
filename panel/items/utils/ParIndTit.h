#pragma once

#include "can/Id.h"

#include <string>

namespace parameter {
class Parameter;
}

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

} // namespace panel::item::utils
