/*
 * Connects three editable rows to a tank's block through getter and setter functions. The "empty"
 * and "full" rows work on coefficients 4 and 5, the "capacity" row on the shape in slot 0. A
 * setter marks the record dirty only when the stored value differs, but runs the written callback
 * after every write. The record's tank pointer must be set before a row is used.
 */
#include "options/tank/TankFields.h"

#include "options/tank/TankShape.h"

#include <cstdio>
#include <cstdlib>

namespace tank {

namespace {

using option::field::Editor;
using option::field::Info;

// The cast is unchecked: a base passed here must be the base of a TankRecord.
TankRecord& Of(option::Base& base)
{
   return static_cast<TankRecord&>(base);
}
const TankBase& Of(const option::Base& base)
{
   return *static_cast<const TankRecord&>(base).tank;
}

void Written(TankRecord& r, std::string_view field)
{
   // Calling an empty std::function throws, so a record without a callback is skipped.
   if (r.written) {
      r.written(field);
   }
}

std::string Fixed2(float v)
{
   char text[32];
   std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
   return text;
}

template <int C>
std::string GetEnd(const option::Base& b)
{
   return Fixed2(Of(b).GetCoefficient(C));
}

template <int C>
void SetEnd(option::Base& b, const std::string& text)
{
   TankRecord& r = Of(b);
   const float v = std::strtof(text.c_str(), nullptr); // 0 when it is no number
   // Compared before storing, or no change would show. The row displays 2 decimals, so entering
   // the shown 1.23 over a stored 1.234 counts as a change.
   if (r.tank->GetCoefficient(C) != v) {
      r.SetDirty(true);
   }
   r.tank->SetCoefficient(C, v);
   Written(r, C == 4 ? "empty" : "full");
}

double GetLitres(const option::Base& b)
{
   return GetCapacity(Of(b));
}

void SetLitres(option::Base& b, double litres)
{
   TankRecord& r = Of(b);
   Shape linear;
   linear.CreateLinear(static_cast<float>(litres));
   const TankBase before = *r.tank;
   // False keeps c0..c5, so a new capacity leaves the entered empty and full values alone. The
   // shape count becomes 1 and the pitch 0, hence the comparison of whole blocks.
   linear.CopyTo(*r.tank, false);
   if (!(before == *r.tank)) {
      r.SetDirty(true);
   }
   Written(r, "capacity");
}

} // namespace

float GetCapacity(const TankBase& tank) noexcept
{
   const TankBase::Shape s = tank.GetShape(0);
   const int n = s.GetPointCount();
   return n > 0 ? s.volume[static_cast<std::size_t>(n - 1)] / 100.0f : 0.0f;
}

const option::field::Block& TankFields() noexcept
{
   static const Info fields[] = {
      {.name = "empty", .title = "Empty", .editor = Editor::Text, .getText = &GetEnd<4>, .setText = &SetEnd<4>},
      {.name = "full", .title = "Full", .editor = Editor::Text, .getText = &GetEnd<5>, .setText = &SetEnd<5>},
      {.name = "capacity", .title = "Tank capacity", .lower = 5, .upper = 200, .step = 1, .decimals = 0,
       .systemUnit = unit::key::l, .group = parameter::UnitGroup::Volume, .get = &GetLitres, .set = &SetLitres},
   };
   static const option::field::Block block{TankKey, "Tank", fields, nullptr, nullptr};
   return block;
}

} // namespace tank
