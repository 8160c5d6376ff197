/*
 * Ties a parameter, one of its value indices and an optional title together, and answers questions
 * about lists of such references. The setters keep the index within the parameter's values,
 * whereas the constructor and the public fields do not, so IsValid is the test to make before the
 * reading methods, which dereference the parameter unchecked. The list functions compare by CAN id
 * or by parameter address, depending on what they are given.
 */
#include "panel/items/utils/ParIndTit.h"

#include "foundation/text/Strings.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"

#include <algorithm>

namespace panel::item::utils {

bool ParIndTit::IsValid() const
{
   return parameter != nullptr && parameter->IsValid() && index >= 0 && index < parameter->GetCount();
}

void ParIndTit::Reset()
{
   parameter = nullptr;
   index = 0;
   title.clear();
}

void ParIndTit::SetPar(const parameter::Parameter* p)
{
   if (p == nullptr) {
      Reset();
      return;
   }
   // Compared by address, not by id, so another object with the same id counts as a new parameter.
   if (p == parameter) {
      return;
   }
   parameter = p;
   // Index 2 survives a change to a parameter with four values but becomes 0 for one with two.
   if (index < 0 || index >= p->GetCount()) {
      index = 0;
   }
}

void ParIndTit::SetIndex(int i)
{
   index = parameter != nullptr && i >= 0 && i < parameter->GetCount() ? i : 0;
}

std::string ParIndTit::FormatUser(unit::FormatType type) const
{
   return vazu::format::ToString(*parameter, index, type);
}

parameter::Color ParIndTit::GetColor() const
{
   return parameter->GetBands().GetColorType(parameter->GetValueSystem(index));
}

QString ParIndTit::GetUnitText(float scale) const
{
   if (scale > 1.0f) {
      // Adding 0.5 before the cast rounds to the nearest whole number: 9.7 gives "x10", while 1.2
      // gives "x1".
      return QStringLiteral("x") + QString::number(static_cast<unsigned>(scale + 0.5f));
   }
   return QString::fromStdString(vazu::format::FormatUnit(parameter->GetUserUnit(), unit::FormatType::Text));
}

float ParIndTit::GetRelativeSystem() const
{
   return parameter->GetBands().GetRelative(parameter->GetValueSystem(index));
}

std::string ParIndTit::GetParamNameIndex(parameter::NameLength length) const
{
   const std::string& name = parameter->GetName(length);
   if (parameter->GetCount() > 1) {
      return name + " " + std::to_string(index + 1);
   }
   return name;
}

std::string ParIndTit::GetTitle(parameter::NameLength length, bool withIndex) const
{
   if (!title.empty()) {
      return title;
   }
   return withIndex ? GetParamNameIndex(length) : parameter->GetName(length);
}

void FilterId(std::vector<ParIndTit>& list, can::Id id)
{
   // Entries without a parameter go as well; the null test must come first, since the id is read
   // through the pointer.
   std::erase_if(list, [id](const ParIndTit& r) { return r.parameter == nullptr || r.parameter->GetId() != id; });
}

std::string GetCompositeParamName(const std::vector<ParIndTit>& list)
{
   if (list.empty()) {
      return {};
   }
   if (list.size() == 1) {
      return list.front().parameter->GetName(parameter::NameLength::Long);
   }
   std::string text;
   for (std::size_t i = 0; i < list.size();) {
      const can::Id id = list[i].parameter->GetId();
      std::vector<int> indices;
      std::size_t end = i;
      // Only neighbours form a run, so an id that returns later in the list is named again.
      // Indices 0 and 1 are passed on as 1 and 2; a run of one entry gets the name alone.
      for (; end < list.size() && list[end].parameter->GetId() == id; ++end) {
         indices.push_back(list[end].index + 1);
      }
      if (!text.empty()) {
         text += ", ";
      }
      text += list[i].parameter->GetName(parameter::NameLength::Short);
      if (indices.size() >= 2) {
         text += " " + common::FormatSequence(indices);
      }
      i = end;
   }
   return text;
}

std::vector<int> GetIndicesInUse(const std::vector<ParIndTit>& list, const parameter::Parameter* p)
{
   std::vector<int> used;
   used.reserve(p != nullptr ? static_cast<std::size_t>(p->GetCount()) : 0u);
   for (const ParIndTit& r : list) {
      if (r.parameter == p) {
         used.push_back(r.index);
      }
   }
   std::sort(used.begin(), used.end());
   // std::unique drops only adjacent duplicates, hence the sort before it.
   used.erase(std::unique(used.begin(), used.end()), used.end());
   return used;
}

std::vector<int> GetIndicesNotInUse(const std::vector<ParIndTit>& list, const parameter::Parameter* p)
{
   const std::vector<int> used = GetIndicesInUse(list, p);
   std::vector<int> free;
   const int count = p != nullptr ? p->GetCount() : 0;
   auto u = used.begin();
   for (int i = 0; i < count; ++i) {
      // Both sequences ascend, so one pass is enough: used 1 and 3 out of five values leave 0, 2
      // and 4. This loop steps over negative indices, which an unchecked entry may carry.
      while (u != used.end() && *u < i) {
         ++u;
      }
      if (u == used.end() || *u != i) {
         free.push_back(i);
      }
   }
   return free;
}

} // namespace panel::item::utils
