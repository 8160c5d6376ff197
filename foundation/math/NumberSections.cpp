/*
 * Splits a number into sections that can be turned one by one, and joins them again. Split turns
 * the value into whole steps of the resolution and hands them to the sections, each of which picks
 * out its own digit by place and radix. Move changes one section, joins all of them through
 * Combine and splits again only when the result left the allowed range. The digits hold
 * magnitudes; the sign lives in the sign section or, without one, in the top section.
 */
#include "foundation/math/NumberSections.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace numeric {

void NumberSection::Set(std::int32_t steps) noexcept
{
   // With place 60 and radix 60, 3725 steps give 62 and then 2. A place of 0 gives 0 instead of a
   // division by zero.
   value = place != 0 ? steps / place : 0;
   if (radix != 0)
      value %= radix;
}

void NumberSection::Move(Step step) noexcept
{
   // Added in 64 bits, since a value near the 32-bit limit would overflow. The overshoot is
   // dropped when wrapping: a digit 0 to 9 at 8 moved by 5 becomes 0, not 3.
   const std::int64_t next = static_cast<std::int64_t>(value) + step;
   if (next > maximum)
      value = wrap ? minimum : maximum;
   else if (next < minimum)
      value = wrap ? maximum : minimum;
   else
      value = static_cast<std::int32_t>(next);
}

NumberSections::NumberSections(double resolution, double minimum, double maximum,
                               const std::vector<std::int32_t>& radices, bool signSection)
   : m_resolution(resolution), m_minimum(minimum), m_maximum(maximum), m_signSection(signSection)
{
   // Digit sections least significant first, then reversed below.
   std::vector<NumberSection> digits;
   digits.reserve(radices.size());
   // Each place is the product of the radices before it: radices 10, 6 give digit places 1 and 10
   // and a top place of 60. The product saturates at the 32-bit maximum.
   std::int32_t place = 1;
   for (std::int32_t r : radices) {
      const std::int32_t radix = std::max<std::int32_t>(r, 2);
      digits.push_back(NumberSection{place, radix, 0, radix - 1, true, 0});
      const std::int64_t next = static_cast<std::int64_t>(place) * radix;
      place = next > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                              : static_cast<std::int32_t>(next);
   }

   NumberSection top;
   top.place = place;
   top.radix = 0;
   // With a sign section the top holds a magnitude and so starts at 0; otherwise it carries the
   // sign and may go below 0.
   top.minimum = signSection ? 0 : ToRes(minimum) / place;
   top.maximum = ToRes(maximum) / place;
   top.wrap = false;

   m_sections.reserve(digits.size() + 2);
   if (signSection)
      m_sections.push_back(NumberSection{1, 2, 0, 1, true, 0});
   m_sections.push_back(top);
   m_sections.insert(m_sections.end(), digits.rbegin(), digits.rend());
}

std::int32_t NumberSections::ToRes(double value) const noexcept
{
   const double steps = std::round(value / m_resolution);
   // Both tests are negated so that NaN is caught too and returns the 32-bit minimum; casting NaN
   // or an out-of-range double would be undefined.
   if (!(steps > std::numeric_limits<std::int32_t>::min()))
      return std::numeric_limits<std::int32_t>::min();
   if (!(steps < std::numeric_limits<std::int32_t>::max()))
      return std::numeric_limits<std::int32_t>::max();
   return static_cast<std::int32_t>(steps);
}

void NumberSections::Split(double value) noexcept
{
   // std::clamp requires that the minimum is not above the maximum.
   value = std::clamp(value, m_minimum, m_maximum);
   const std::int32_t s = ToRes(value);
   // The 32-bit minimum has no positive counterpart, so std::abs would overflow on it.
   const std::int32_t m = s == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                                        : std::abs(s);
   const std::size_t top = TopIndex();
   if (m_signSection) {
      m_sections[0].Set(s >= 0 ? 1 : 0);
      m_sections[top].Set(m);
   } else {
      m_sections[top].Set(s);
   }
   for (std::size_t i = top + 1; i < m_sections.size(); ++i)
      m_sections[i].Set(m);
}

double NumberSections::Combine() const noexcept
{
   const std::size_t topIndex = TopIndex();
   const NumberSection& top = m_sections[topIndex];
   const std::int64_t topSteps = static_cast<std::int64_t>(top.value) * top.place;
   bool positive;
   if (m_signSection)
      positive = static_cast<std::int64_t>(m_sections[0].value) * m_sections[0].place != 0;
   else
      positive = topSteps >= 0;

   // The sign is applied only after the digits are added: a top of -1 at place 100 with digits 2
   // and 5 is -125, where adding to the signed top would give -75.
   std::int64_t b = topSteps < 0 ? -topSteps : topSteps;
   for (std::size_t i = topIndex + 1; i < m_sections.size(); ++i)
      b += static_cast<std::int64_t>(m_sections[i].value) * m_sections[i].place;
   const double steps = static_cast<double>(positive ? b : -b);
   return steps * m_resolution;
}

void NumberSections::Move(int index, NumberSection::Step step) noexcept
{
   if (!IsIndex(index))
      return;
   // With a maximum of 150, turning the middle digit of 149 up gives 159, which is then split
   // again as 150.
   m_sections[static_cast<std::size_t>(index)].Move(step);
   const double value = Combine();
   if (value < m_minimum)
      Split(m_minimum);
   else if (value > m_maximum)
      Split(m_maximum);
}

void NumberSections::SetMax(int index, std::int32_t maximum) noexcept
{
   // Only the section's own limit changes; its current value stays until the next Move or Split.
   if (IsIndex(index))
      m_sections[static_cast<std::size_t>(index)].SetMax(maximum);
}

std::int32_t NumberSections::operator[](int index) const noexcept
{
   return IsIndex(index) ? m_sections[static_cast<std::size_t>(index)].value : 0;
}

bool NumberSections::IsNegative() const noexcept
{
   if (m_signSection)
      return static_cast<std::int64_t>(m_sections[0].place) * m_sections[0].value == 0;
   const NumberSection& top = m_sections[TopIndex()];
   return static_cast<std::int64_t>(top.place) * top.value < 0;
}

} // namespace numeric
