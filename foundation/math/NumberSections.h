#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace numeric {

// One section of a sectioned number: a digit of some radix, or the open top
// section (radix 0) that holds everything above the digits.
struct NumberSection
{
   // The signed step Move adds: +1 for a knob turn up, -1 for a turn down.
   using Step = std::int32_t;

   std::int32_t place = 1; // value of one unit of this section, in steps
   std::int32_t radix = 0; // 0 for the open top section
   std::int32_t minimum = 0;
   std::int32_t maximum = 0;
   bool wrap = false;
   std::int32_t value = 0;

   // value = steps / place (toward zero), then modulo radix unless radix is 0.
   void Set(std::int32_t steps) noexcept;
   // Adds step; past an end it wraps to the other end or stops at the end.
   // A wrapping digit carries nothing into its neighbour.
   void Move(Step step) noexcept;
   void SetMax(std::int32_t max) noexcept { maximum = max; }
};

// A number split into sections that a knob changes one at a time: an
// optional sign section, the open top section and digit sections, most
// significant first. Values are whole steps of the resolution.
class NumberSections
{
public:
   // Radices are given least significant first; a radix below 2 is taken
   // as 2. With a sign section, its value 1 means positive, 0 negative.
   NumberSections(double resolution, double minimum, double maximum, const std::vector<std::int32_t>& radices,
                  bool signSection);
   NumberSections(double resolution, double minimum, double maximum, std::initializer_list<std::int32_t> radices,
                  bool signSection)
      : NumberSections(resolution, minimum, maximum, std::vector<std::int32_t>(radices), signSection)
   {
   }

   // lround(value / resolution), saturated to the 32-bit range.
   std::int32_t ToRes(double value) const noexcept;
   void Split(double value) noexcept;
   double Combine() const noexcept;
   // Moves one section, then clamps the whole value into [minimum, maximum].
   // An index outside the sections does nothing.
   void Move(int index, NumberSection::Step step) noexcept;
   void SetMax(int index, std::int32_t maximum) noexcept;
   // Value of one section; 0 for an index outside the sections.
   std::int32_t operator[](int index) const noexcept;
   bool IsNegative() const noexcept;

   int GetCount() const noexcept { return static_cast<int>(m_sections.size()); }
   const NumberSection& GetSection(int index) const { return m_sections.at(static_cast<std::size_t>(index)); }
   bool HasSignSection() const noexcept { return m_signSection; }
   double GetResolution() const noexcept { return m_resolution; }
   double GetMinimum() const noexcept { return m_minimum; }
   double GetMaximum() const noexcept { return m_maximum; }

private:
   bool IsIndex(int index) const noexcept { return index >= 0 && index < GetCount(); }
   std::size_t TopIndex() const noexcept { return m_signSection ? 1u : 0u; }

   double m_resolution;
   double m_minimum;
   double m_maximum;
   std::vector<NumberSection> m_sections;
   bool m_signSection;
};

} // namespace numeric
