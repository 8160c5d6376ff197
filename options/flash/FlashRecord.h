#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"

#include <numbers>

// A unit's flash record edited by a settings table: the record itself, with
// the dirty flag of an option block, and its fields bound by member.
namespace flash {

template <class T>
struct Record : option::Base
{
   Record() = default;
   explicit Record(const T& v) : value(v) {}
   T value{};
};

namespace detail {

template <class>
struct FieldOf;
template <class T, class F>
struct FieldOf<F T::*>
{
   using Owner = T;
   using Type = F;
};

template <auto M>
double GetRecord(const option::Base& base)
{
   using Traits = FieldOf<decltype(M)>;
   return option::field::detail::ToNumber(static_cast<const Record<typename Traits::Owner>&>(base).value.*M);
}

template <auto M>
void SetRecord(option::Base& base, double v)
{
   using Traits = FieldOf<decltype(M)>;
   auto& record = static_cast<Record<typename Traits::Owner>&>(base);
   record.Set(record.value.*M, option::field::detail::FromNumber<typename Traits::Type>(v));
}

template <auto M, int Parts>
double GetParts(const option::Base& base)
{
   return GetRecord<M>(base) / Parts;
}

template <auto M, int Parts>
void SetParts(option::Base& base, double v)
{
   SetRecord<M>(base, v * Parts); // integers round to the nearest
}

} // namespace detail

// A field of Record<T> bound to the member M of T.
template <auto M>
constexpr option::field::Info RecordMember(option::field::Info info)
{
   info.get = &detail::GetRecord<M>;
   info.set = &detail::SetRecord<M>;
   return info;
}

// A field kept in parts of its unit (hundredths of a second): the row
// shows and sets the whole unit.
template <auto M, int Parts>
constexpr option::field::Info RecordParts(option::field::Info info)
{
   info.get = &detail::GetParts<M, Parts>;
   info.set = &detail::SetParts<M, Parts>;
   return info;
}

// Degrees to radians, for ranges declared in degrees.
constexpr double Deg(double degrees) noexcept
{
   return degrees * std::numbers::pi / 180.0;
}

} // namespace flash
