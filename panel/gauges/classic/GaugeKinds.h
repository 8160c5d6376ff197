#pragma once

#include "app/base/Icons.h"
#include "can/Id.h"
#include "panel/items/utils/ParIndTit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panel::gauge::utils {

// The kind of a classic gauge: 1 to 4 the flight gauges, 5 to 18 the
// general kinds.
enum class Type : std::uint8_t
{
   Unknown = 0,
   AirspeedTop = 1,
   AirspeedBottom = 2,
   Altimeter = 3,
   VerticalSpeed = 4,
   GenT = 5,
   GenTV = 6,
   GenTVV = 7,
   GenTB = 8,
   GenLR = 9,
   GenLRV = 10,
   GenLRB = 11,
   GenLH = 12,
   GenHR = 13,
   GenH = 14,
   GenHH = 15,
   GenLF = 16,
   GenTBF = 17,
   GenRLVVV = 18,
};

// The kind of one parameter item of a gauge.
enum class ItemType : std::uint8_t
{
   Scale = 1,
   ValueBox = 2,
   BarColumn = 3,
};

// What a kind is: its text, layout tag, icon and item counts. A gauge's
// reference lists come scales first, then value boxes, bar columns and the
// fuel level (tanks, then the total).
struct Desc
{
   const char* description;
   const char* tag;
   icon::Id icon;
   std::uint8_t scales;
   std::uint8_t boxes;
   std::uint8_t barColumns;
   std::uint8_t fuel;
};

struct KindRow
{
   Type type;
   Desc desc;
};

bool IsGeneral(Type type) noexcept;
// The row of the kind; "Unknown" for a kind beyond the table. Never null.
const Desc* FindDesc(Type type) noexcept;
// The kind of an exact tag (case matters); Unknown when none has it.
Type FindTag(const std::string& tag) noexcept;
// Every kind but Unknown, in table order.
std::vector<Type> GetTypes();
std::vector<std::string> GetScaleNames(Type type);
std::vector<std::string> GetBarsNames(Type type);
// The editor label of an item; "Error" for an unknown item kind or index.
std::string GetItemName(Type type, ItemType item, unsigned int index);
bool IsMultiPIT(ItemType item, can::Id id) noexcept;
// The number of reference lists a kind's gauge uses.
std::size_t GetListCount(Type type) noexcept;

} // namespace panel::gauge::utils

namespace panel::item::utils {

// Normalises the references of one gauge item: an empty list gets the
// fallback; single-value items keep their first entry; a scale keeps the
// first entry's parameter; duplicates go (placeholder entries excepted).
void AdjustPITs(std::vector<ParIndTit>& list, panel::gauge::utils::ItemType type, const ParIndTit& fallback);

} // namespace panel::item::utils
