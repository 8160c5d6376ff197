#pragma once

#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"
#include "options/OptionBase.h"
#include "options/OptionKey.h"
#include "options/OptionSerialize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// What the settings dialogs need to know of an option field: its title,
// how it is edited, its range in the system unit and the unit it is shown
// in, and how to read and write it in its block. Each block keeps the table
// of its fields beside it; a settings row is built by naming the field.
// The default is never restated: it is the field of a block as made.
namespace option::field {

enum class Editor : std::uint8_t
{
   Spin,   // a number in a range
   Choice, // one of the choice values
   Toggle, // 0 or 1
   Text,
   Degree, // a latitude or longitude, rad
};

// What a change of the field needs.
enum Flag : std::uint8_t
{
   Restart = 1, // used only after the program restarts
   Push = 2,    // goes to the other display with the settings image
   WholeInFpm = 4, // shown without decimals when shown in ft/min
};

struct Choice
{
   std::string_view text;
   double value;
};

struct Info
{
   std::string_view name = {}; // the member's name
   std::string_view title = {}; // the row's title
   Editor editor = Editor::Spin;
   // Range and step in the system unit (Spin).
   double lower = 0;
   double upper = 0;
   double step = 1;
   int decimals = 0;
   unit::Key systemUnit = unit::NoUnit;
   // Shown in the pilot's unit of the group, or in the fixed unit when the
   // group is None (the system unit when that is NoUnit too).
   parameter::UnitGroup group = parameter::UnitGroup::None;
   unit::Key fixedUnit = unit::NoUnit;
   // Shown in place of the number at the limits ("Disable", "Inactive").
   std::string_view lowerText = {};
   std::string_view upperText = {};
   std::span<const Choice> choices = {};
   std::uint8_t flags = 0;
   // Numbers (every editor but Text), as double.
   double (*get)(const Base&) = nullptr;
   void (*set)(Base&, double) = nullptr;
   // Text fields.
   std::string (*getText)(const Base&) = nullptr;
   void (*setText)(Base&, const std::string&) = nullptr;

   bool Has(Flag flag) const noexcept { return (flags & flag) != 0; }
   // The unit the row shows: the pilot's unit of the group (given), the
   // fixed unit, or the system unit.
   unit::Key ShownUnit(unit::Key groupUnit) const noexcept
   {
      if (group != parameter::UnitGroup::None) {
         return groupUnit;
      }
      return fixedUnit != unit::NoUnit ? fixedUnit : systemUnit;
   }
};

// The fields of one block kind.
struct Block
{
   Key key;
   std::string_view name;
   std::span<const Info> fields;
   // A block as made (its defaults) and the block kind's serializer.
   std::shared_ptr<Base> (*make)();
   std::unique_ptr<Serialize> (*serializer)();

   const Info* Find(std::string_view field) const noexcept
   {
      const auto it = std::find_if(fields.begin(), fields.end(), [field](const Info& i) { return i.name == field; });
      return it != fields.end() ? &*it : nullptr;
   }
};

// Every block with a field table.
std::span<const Block* const> Blocks() noexcept;
const Block* FindBlock(Key key) noexcept;
// The field of a block by its name; null when either is unknown.
const Info* Find(Key key, std::string_view field) noexcept;

namespace detail {

template <class>
struct MemberOf;
template <class B, class T>
struct MemberOf<T B::*>
{
   using Block = B;
   using Type = T;
};

template <class T>
double ToNumber(const T& v) noexcept
{
   if constexpr (std::is_enum_v<T>) {
      return static_cast<double>(static_cast<std::underlying_type_t<T>>(v));
   } else {
      return static_cast<double>(v);
   }
}

// Integers are rounded and kept within their type; not a number gives 0.
template <class T>
T FromNumber(double v) noexcept
{
   if constexpr (std::is_same_v<T, bool>) {
      return v != 0.0;
   } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(v);
   } else if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(FromNumber<std::underlying_type_t<T>>(v));
   } else {
      if (std::isnan(v)) {
         return T{};
      }
      const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
      const double hi = static_cast<double>(std::numeric_limits<T>::max());
      return static_cast<T>(std::clamp(std::round(v), lo, hi));
   }
}

template <auto M>
double Get(const Base& base)
{
   using Traits = MemberOf<decltype(M)>;
   return ToNumber(static_cast<const typename Traits::Block&>(base).*M);
}

template <auto M>
void Set(Base& base, double value)
{
   using Traits = MemberOf<decltype(M)>;
   auto& block = static_cast<typename Traits::Block&>(base);
   block.Set(block.*M, FromNumber<typename Traits::Type>(value));
}

template <auto M>
std::string GetText(const Base& base)
{
   using Traits = MemberOf<decltype(M)>;
   return static_cast<const typename Traits::Block&>(base).*M;
}

template <auto M>
void SetText(Base& base, const std::string& value)
{
   using Traits = MemberOf<decltype(M)>;
   auto& block = static_cast<typename Traits::Block&>(base);
   block.Set(block.*M, value);
}

} // namespace detail

// A field bound to a member of its block (numbers, enums, flags).
template <auto M>
constexpr Info Member(Info info)
{
   info.get = &detail::Get<M>;
   info.set = &detail::Set<M>;
   return info;
}

// A text field bound to a std::string member.
template <auto M>
constexpr Info TextMember(Info info)
{
   info.editor = Editor::Text;
   info.getText = &detail::GetText<M>;
   info.setText = &detail::SetText<M>;
   return info;
}

// The make and serializer functions of a block kind.
template <class B>
std::shared_ptr<Base> Make()
{
   return std::make_shared<B>();
}
template <class S>
std::unique_ptr<Serialize> MakeSerializer()
{
   return std::make_unique<S>();
}

} // namespace option::field
