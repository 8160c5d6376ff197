#pragma once

#include "can/Id.h"
#include "foundation/time/StampedValue.h"
#include "foundation/units/Unit.h"
#include "state/parameter/Bands.h"
#include "state/parameter/ParameterFunction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace parameter {

// Markers that travel in the value float itself. Anything at or beyond them
// is special: never filtered, converted or averaged.
inline constexpr float NotConnected = -9999.0f; // "NC"
inline constexpr float BelowRange = -9997.0f;   // "Lo"
inline constexpr float AboveRange = 9.99e20f;   // "Hi"

constexpr bool IsSpecial(float v) noexcept
{
   return v <= BelowRange || v >= AboveRange;
}

// Reads of one element closer together than this are served from the cache.
inline constexpr std::int32_t CacheTimeMs = 30;

enum class NameLength : std::uint8_t
{
   Long = 0,
   Short = 1,
   Abbreviation = 2,
};

// 0 none, 1 low-pass, 2 angle in [-pi, pi), 3 angle in [0, 2 pi).
enum class FilterType : std::uint8_t
{
   None = 0,
   LowPass = 1,
   AngleSigned = 2,
   AngleUnsigned = 3,
};

// What a getter read for one element. A value taken straight from the store
// under the parameter's own key carries the register it came from: a frame
// that shows the element has read that register, even when the cache
// answers later. A value computed here stands for no register.
struct Reading
{
   // Implicit: a getter of a computed value returns the stamped value alone.
   Reading(common::StampedValue<float> v) noexcept : value(v) {}
   Reading(common::StampedValue<float> v, std::uint32_t r) noexcept : value(v), raw(r), fromStore(true) {}

   common::StampedValue<float> value;
   std::uint32_t raw = 0;
   bool fromStore = false;
};

// Supplies the newest value of one element of a parameter.
using Getter = std::function<Reading(can::Id, std::uint8_t)>;

FilterType MakeFilterType(can::Id id, Function function) noexcept;

// One live aircraft value as the screens see it. The value itself lives
// behind the getter; the parameter keeps a per-element cache (refreshed at
// most every 30 ms, filtered on refresh) and everything the pilot sets: units,
// names, bands with alarms, attributes. Values, bands and attributes are all
// in the system unit. GUI thread only.
class Parameter
{
public:
   struct Element
   {
      float value = 0.0f;        // system unit, possibly special
      std::uint32_t stamp = 0;   // source time of the value
      std::int32_t readTime = 0; // monotonic ms of the last refresh
      std::uint32_t raw = 0;     // the store register of the last refresh
      bool fromStore = false;    // raw is meaningful
      bool rawIsValue = false;   // raw is the float of the value read
      bool read = false;         // readTime is meaningful
   };

   // The placeholder: no elements, no getter, id 0, function 0.
   Parameter();
   Parameter(can::Id id, Function function, unit::Key systemUnit, int count, Getter getter);

   Parameter(Parameter&&) noexcept = default;
   Parameter& operator=(Parameter&&) noexcept = default;
   Parameter(const Parameter&) = delete;
   Parameter& operator=(const Parameter&) = delete;

   // Identity and configuration.
   can::Id GetId() const noexcept { return m_id; }
   Function GetFunction() const noexcept { return m_function; }
   FilterType GetFilterType() const noexcept { return m_filterType; }
   float GetTimeConstant() const noexcept { return m_timeConstant; }
   void SetTimeConstant(float ms) noexcept { m_timeConstant = ms; }
   bool GetDisplayable() const noexcept { return m_displayable; }
   void SetDisplayable(bool displayable) noexcept { m_displayable = displayable; }
   unit::Key GetSystemUnit() const noexcept { return m_systemUnit; }
   unit::Key GetUserUnit() const noexcept { return m_userUnit; }
   void SetUserUnit(unit::Key key) noexcept;
   unit::Key GetTextUnit() const noexcept { return m_textUnit; }
   void SetTextUnit(unit::Key key) noexcept { m_textUnit = key; }

   const Bands& GetBands() const noexcept { return m_bands; }
   Bands& GetBands() noexcept { return m_bands; }

   const std::string& GetName(NameLength length) const noexcept;
   void SetName(NameLength length, std::string name);

   // Attributes in the system unit, searched linearly, appended when new.
   const std::vector<std::pair<Attribute, float>>& GetAttributes() const noexcept { return m_attributes; }
   bool HasAttribute(Attribute attribute) const noexcept;
   void SetAttribute(Attribute attribute, float value);
   void ClearAttributes() noexcept;

   // Element count: new records are zeroed, surplus ones dropped from the end.
   int GetCount() const noexcept { return static_cast<int>(m_elements.size()); }
   void SetCount(int count);

   bool IsValid() const noexcept;
   bool IsDisplayable() const noexcept;

   // Reading. Element i is refreshed from the getter at most every 30 ms. An
   // element outside the count, or a parameter without a getter, reads as
   // "NC" with a stale stamp.
   float GetValueSystem(int i = 0) const;
   std::uint32_t GetTimeStamp(int i = 0) const;
   common::StampedValue<float> GetStampedValueSystem(int i = 0) const;
   // Refreshes element i and tells whether its value is fresh (younger than
   // 2500 ms, common::IsFresh).
   bool IsFresh(int i = 0) const;
   // Asks the getter at once and keeps its answer unfiltered.
   void ForceValue(int i = 0) const;
   // Right after a read of element i by a frame that shows it as a place
   // on the bands' scale, where relativeStep of the scale does not show:
   // changes of its register that move it less, within its band, ask for no
   // frame, as long as every read of it in the frame says the same.
   void ShownOnScale(int i, float relativeStep) const noexcept;

   float GetValue(unit::Key key, int i = 0) const;
   float GetValueUser(int i = 0) const;
   float ConvertToUser(float system) const;
   float ConvertToPercent(float system) const;
   void CachePercents() const;
   Bands GetUserBands() const;
   // 0 without the attribute; in the system unit when system is true.
   float GetAttribute(Attribute attribute, bool system) const;

   float GetValueSystemMin() const;
   float GetValueSystemMax() const;
   std::pair<float, float> GetValueSystemRange() const;
   // The worst colour over the elements at most 3000 ms old.
   Color GetCommonColor() const;

   // The first-order filter of one refresh (dt in ms since the last one).
   static float Filter(FilterType type, float timeConstant, float previous, float next, float dt) noexcept;

private:
   const Element* Refresh(int i) const;
   void NoteRead(int i, const Element& e) const noexcept;

   mutable std::vector<Element> m_elements;
   Getter m_getter;
   FilterType m_filterType = FilterType::None;
   float m_timeConstant = 400.0f;
   can::Id m_id = can::Id::Invalid;
   Function m_function{};
   bool m_displayable = true;
   unit::Key m_systemUnit = -1;
   unit::Key m_userUnit = -1;
   unit::Key m_textUnit = -1;
   Bands m_bands;
   std::array<std::string, 3> m_names;
   std::vector<std::pair<Attribute, float>> m_attributes;
   mutable float m_percent100 = 0.0f;
   mutable float m_percent0 = 0.0f;
};

// Never-exceed speed: the lower end of a final red band, else 0.
float GetVNE(const Parameter* parameter);
// The white arc (attributes "White low", "White high"); (0, 0) when empty.
std::pair<float, float> GetWhiteRange(const Parameter* parameter, bool system);

} // namespace parameter
