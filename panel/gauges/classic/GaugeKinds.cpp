/*
 * Holds the constant table of gauge kinds and answers questions about it: a kind's text, icon and
 * item counts, the kind behind a tag, and the names of its scales, bars and boxes. Lookups by kind
 * go through FindDesc, a binary search, so the rows must stay in enum order; the static_assert
 * stops the build otherwise. For most general kinds the scale names are read out of the tag
 * itself, so tags are data as well as identifiers. AdjustPITs, at the end, uses IsMultiPIT to
 * bring one item's references into the shape its item kind can show.
 */
#include "panel/gauges/classic/GaugeKinds.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace panel::gauge::utils {

namespace {

// clang-format off
constexpr std::array<KindRow, 19> g_aGD = {{
   {Type::Unknown, {"Unknown", "", icon::Id::Question, 0, 0, 0, 0}},
   {Type::AirspeedTop, {"Airspeed zero on top", "airspeed-top", icon::Id::GaugeASITop, 1, 1, 0, 0}},
   {Type::AirspeedBottom, {"Airspeed zero on bottom", "airspeed-bottom", icon::Id::GaugeASIBottom, 1, 1, 0, 0}},
   {Type::Altimeter, {"Altimeter", "altimeter", icon::Id::GaugeALT, 1, 1, 0, 0}},
   {Type::VerticalSpeed, {"Vertical speed", "vertical-speed", icon::Id::GaugeVSI, 1, 1, 0, 0}},
   {Type::GenT, {"Scale", "gen-t", icon::Id::GaugeTopOnly, 1, 0, 0, 0}},
   {Type::GenTV, {"Scale, box", "gen-tv", icon::Id::GaugeTopBox, 1, 1, 0, 0}},
   {Type::GenTVV, {"Scale, two boxes", "gen-tvv", icon::Id::GaugeTopBox2, 1, 2, 0, 0}},
   {Type::GenTB, {"Scale top, bottom", "gen-tb", icon::Id::GaugeTopBottom, 2, 0, 0, 0}},
   {Type::GenLR, {"Scale left, right", "gen-lr", icon::Id::GaugeLeftRight, 2, 0, 0, 0}},
   {Type::GenLRV, {"Scale left, right, box", "gen-lrv", icon::Id::GaugeLeftRightBox, 2, 1, 0, 0}},
   {Type::GenLRB, {"Three scales", "gen-lrb", icon::Id::GaugeLeftRightBottom, 3, 0, 0, 0}},
   {Type::GenLH, {"Scale left, bars", "gen-lh", icon::Id::GaugeLeftBars, 1, 0, 1, 0}},
   {Type::GenHR, {"Bars, scale right", "gen-hr", icon::Id::GaugeBarsRight, 1, 0, 1, 0}},
   {Type::GenH, {"One column of bars", "gen-h", icon::Id::GaugeBars, 0, 0, 1, 0}},
   {Type::GenHH, {"Two columns of bars", "gen-hh", icon::Id::GaugeBarsBars, 0, 0, 2, 0}},
   {Type::GenLF, {"Scale, fuel", "gen-lf", icon::Id::GaugeLeftFuel, 1, 0, 0, 1}},
   {Type::GenTBF, {"Two scales, fuel", "gen-tbf", icon::Id::GaugeTopBottomFuel, 2, 0, 0, 1}},
   {Type::GenRLVVV, {"Rotor scales, boxes", "gen-rlvvv", icon::Id::GaugeRotor, 2, 3, 0, 0}},
}};
// clang-format on

constexpr bool KindsInOrder()
{
   for (std::size_t i = 0; i < g_aGD.size(); ++i) {
      if (static_cast<std::size_t>(g_aGD[i].type) != i) {
         return false;
      }
   }
   return true;
}
static_assert(KindsInOrder(), "the kind of each row is its position");

} // namespace

bool IsGeneral(Type type) noexcept
{
   // Kinds 0 to 4 wrap round to huge unsigned values and fail the test, so one comparison checks
   // both ends: 4 gives 4294967295, 5 gives 0 and 18 gives 13, while 19 gives 14 and is refused. A
   // further general kind needs the 14 raised.
   return static_cast<unsigned int>(type) - 5u < 14u;
}

const Desc* FindDesc(Type type) noexcept
{
   const auto it = std::lower_bound(g_aGD.begin(), g_aGD.end(), type,
                                    [](const KindRow& row, Type t) { return row.type < t; });
   // The search gives the end for a value beyond the table. Falling back to the first row lets
   // callers use the result without a null test.
   if (it == g_aGD.end() || it->type != type) {
      return &g_aGD.front().desc;
   }
   return &it->desc;
}

Type FindTag(const std::string& tag) noexcept
{
   for (const KindRow& row : g_aGD) {
      if (tag == row.desc.tag) {
         return row.type;
      }
   }
   return Type::Unknown;
}

std::vector<Type> GetTypes()
{
   std::vector<Type> types;
   for (const KindRow& row : g_aGD) {
      if (row.type != Type::Unknown) {
         types.push_back(row.type);
      }
   }
   return types;
}

std::vector<std::string> GetScaleNames(Type type)
{
   const auto k = static_cast<unsigned int>(type);
   // The flight kinds' tags are words, not layout codes: read letter by letter, "airspeed-top"
   // would give right and top, so these kinds are answered first.
   if (k >= 1 && k <= 4) {
      return {"main"};
   }
   // The tag has r before l, but list 0 feeds the left scale, so the order is set here.
   if (type == Type::GenRLVVV) {
      return {"left", "right"};
   }
   std::vector<std::string> names;
   // Each l, r, t or b names one scale, in list order: "gen-lrb" gives left, right, bottom. The
   // prefix and the letters h, v and f add nothing, so "gen-h" has no scale names.
   for (const char* c = FindDesc(type)->tag; *c != '\0'; ++c) {
      switch (*c) {
      case 'l': names.emplace_back("left"); break;
      case 'r': names.emplace_back("right"); break;
      case 't': names.emplace_back("top"); break;
      case 'b': names.emplace_back("bottom"); break;
      default: break;
      }
   }
   return names;
}

std::vector<std::string> GetBarsNames(Type type)
{
   switch (type) {
   case Type::GenLH: return {"right"};
   case Type::GenHR: return {"left"};
   case Type::GenH: return {"center"};
   case Type::GenHH: return {"left", "right"};
   default: return {};
   }
}

std::string GetItemName(Type type, ItemType item, unsigned int index)
{
   const auto pick = [index](const std::vector<std::string>& names) {
      return index < names.size() ? names[index] : std::string("Error");
   };
   switch (item) {
   case ItemType::Scale: return pick(GetScaleNames(type));
   // Boxes are numbered, from 1, only where the kind has several: index 1 of GenTVV is "box 2".
   case ItemType::ValueBox: return FindDesc(type)->boxes < 2 ? std::string("box") : "box " + std::to_string(index + 1);
   case ItemType::BarColumn: return pick(GetBarsNames(type));
   }
   return "Error";
}

bool IsMultiPIT(ItemType item, can::Id id) noexcept
{
   switch (item) {
   case ItemType::BarColumn: return true;
   case ItemType::Scale: return can::IsVector(id);
   default: return false;
   }
}

std::size_t GetListCount(Type type) noexcept
{
   const Desc* d = FindDesc(type);
   // A fuel level takes one list however many tanks it shows, so GenTBF needs 2 + 0 + 0 + 1 = 3.
   return std::size_t{d->scales} + d->boxes + d->barColumns + d->fuel;
}

} // namespace panel::gauge::utils

namespace panel::item::utils {

void AdjustPITs(std::vector<ParIndTit>& list, panel::gauge::utils::ItemType type, const ParIndTit& fallback)
{
   if (list.empty()) {
      list.push_back(fallback);
   }
   const can::Id first = list.front().parameter != nullptr ? list.front().parameter->GetId() : can::Id{};
   if (!panel::gauge::utils::IsMultiPIT(type, first)) {
      list.resize(1);
      return;
   }
   if (type == panel::gauge::utils::ItemType::Scale) {
      FilterId(list, first);
      if (list.empty()) {
         list.push_back(fallback);
      }
   }
   // The first of equal entries stays and the order is kept: bar references A0, B0, A0, A1 become
   // A0, B0, A1. After an erase the next entry has moved to position i, so i advances only past an
   // entry that is kept.
   for (std::size_t i = 1; i < list.size();) {
      const ParIndTit& e = list[i];
      const bool placeholder = e.parameter == nullptr || e.parameter->GetId() == can::Id{};
      const bool seen = std::any_of(
         list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
         [&](const ParIndTit& o) { return o.parameter == e.parameter && o.index == e.index; });
      if (seen && !placeholder) {
         list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
         ++i;
      }
   }
}

} // namespace panel::item::utils
