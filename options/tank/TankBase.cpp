/*
 * Turns a raw sender reading and a pitch angle into litres, and gives access to the block the
 * figures come from. The path runs through GetVolume: GetCP applies the polynomial c0..c3, GetUP
 * rescales the result by c4 and c5, and the slot's own GetVolume interpolates litres, once or for
 * two slots whose pitches enclose the angle. Everything is read from m_words, so the coefficients
 * and slots must be filled first. IsValidShape is a separate check that GetVolume does not make.
 */
#include "options/tank/TankBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tank {

namespace {

constexpr float Pi = 3.1415927f;

// Float to int toward zero, held inside int's range: a reading far outside
// the calibration must give a far-off value, not undefined behaviour.
int ToInt(float v) noexcept
{
   // NaN passes through std::clamp, because its comparisons are false, and converting it to int is
   // undefined.
   if (std::isnan(v)) {
      return 0;
   }
   constexpr float Low = static_cast<float>(std::numeric_limits<int>::min());
   // INT_MAX as a float rounds up to 2^31, which no longer fits an int.
   constexpr float High = 2147483520.0f; // the largest float below 2^31
   return static_cast<int>(std::clamp(v, Low, High));
}

} // namespace

float TankBase::Shape::GetVolume(int s) const noexcept
{
   if (s <= sensor[0]) {
      return static_cast<float>(volume[0]) * 0.01f;
   }
   const int n = GetPointCount();
   if (n == 0) {
      return -1.0f;
   }
   const auto last = static_cast<std::size_t>(n - 1);
   if (s >= sensor[last]) {
      return static_cast<float>(volume[last]) * 0.01f;
   }
   // The first point above s closes the segment. With points (0, 0) and (20000, 5000), s = 5000
   // gives 5000 * 5000 / 20000 = 1250, so 12.5 litres.
   for (std::size_t k = 1; k < static_cast<std::size_t>(n); ++k) {
      if (sensor[k] > s) {
         // sensor[k-1] <= s < sensor[k]: the step is never zero.
         // In single precision and in this order (difference times the
         // sensor step, then divided), as the unit computes it.
         const float v0 = volume[k - 1];
         const float v1 = volume[k];
         const auto ds = static_cast<float>(s - sensor[k - 1]);
         const auto span = static_cast<float>(sensor[k] - sensor[k - 1]);
         return (v0 + (v1 - v0) * ds / span) * 0.01f;
      }
   }
   // Sensor values not ascending and none above s before the last point.
   return static_cast<float>(volume[last]) * 0.01f;
}

std::uint16_t TankBase::GetShapeCount() const noexcept
{
   std::uint16_t count = 0;
   // Copied bytewise because the count fills only half of a 32-bit word; reading it through a
   // 16-bit pointer would break the aliasing rules.
   std::memcpy(&count, reinterpret_cast<const std::uint8_t*>(m_words.data()) + ShapeCountOffset, sizeof count);
   return count;
}

void TankBase::SetShapeCount(std::uint16_t count) noexcept
{
   std::memcpy(reinterpret_cast<std::uint8_t*>(m_words.data()) + ShapeCountOffset, &count, sizeof count);
}

TankBase::Shape TankBase::GetShape(int slot) const noexcept
{
   // Keeps the copy inside m_words: slot 7 becomes slot 2, whose bytes 196 to 279 still lie in the
   // block.
   const auto i = static_cast<std::size_t>(std::clamp(slot, 0, SlotCount - 1));
   Shape shape;
   std::memcpy(&shape, reinterpret_cast<const std::uint8_t*>(m_words.data()) + SlotOffset + i * sizeof(Shape),
               sizeof(Shape));
   return shape;
}

void TankBase::SetShape(int slot, const Shape& shape) noexcept
{
   const auto i = static_cast<std::size_t>(std::clamp(slot, 0, SlotCount - 1));
   std::memcpy(reinterpret_cast<std::uint8_t*>(m_words.data()) + SlotOffset + i * sizeof(Shape), &shape, sizeof(Shape));
}

void TankBase::SetDefaultCalibrationCoefficients() noexcept
{
   SetCoefficient(0, 0.0f);
   SetCoefficient(1, 1.0f);
   SetCoefficient(2, 0.0f);
   SetCoefficient(3, 0.0f);
}

void TankBase::SetDefaultShape(unsigned int volume) noexcept
{
   SetShapeCount(1);
   // Read, change and write back: a fresh Shape would zero the pitch and points 2 to 19.
   Shape shape = GetShape(0);
   shape.count = 2;
   shape.sensor[0] = 0;
   shape.sensor[1] = FullScale;
   shape.volume[0] = 0;
   // The field has 16 bits, so the volume passed must not exceed 65535, which is 655.35 litres.
   shape.volume[1] = static_cast<std::uint16_t>(volume);
   SetShape(0, shape);
}

bool TankBase::IsValidShape() const noexcept
{
   const std::uint16_t count = GetShapeCount();
   if (count != 1 && count != 2) {
      return false;
   }
   for (int i = 0; i < count; ++i) {
      const Shape shape = GetShape(i);
      if (shape.count < 2 || shape.count > Shape::MaxValidPoints) {
         return false;
      }
      for (std::size_t k = 1; k < shape.count; ++k) {
         if (shape.sensor[k] == shape.sensor[k - 1]) {
            return false;
         }
      }
   }
   return count == 1 || GetShape(0).pitch < GetShape(1).pitch;
}

float TankBase::GetCP(float x, float y) const noexcept
{
   // Sums c0 + c1*x + c2*y + c3*x*y in fused steps; plain products may differ in the last bit.
   // With the default coefficients the result is x.
   float r = std::fma(GetCoefficient(1), x, GetCoefficient(0));
   r = std::fma(GetCoefficient(2), y, r);
   return std::fma(GetCoefficient(3) * y, x, r);
}

int TankBase::GetUP(float e) const noexcept
{
   const float c4 = GetCoefficient(4);
   const float c5 = GetCoefficient(5);
   if (c4 == c5) {
      return 0;
   }
   // With c4 = 10 and c5 = 90, e = 30 gives 20 * 20000 / 80 = 5000. Readings beyond the ends are
   // not limited here: e = 100 gives 22500, and the shape then holds its last volume.
   return ToInt((e - c4) * static_cast<float>(FullScale) / (c5 - c4));
}

float TankBase::GetVolume(float pitch, float raw, int y) const noexcept
{
   // Tested before GetUP, whose 0 for this case would pass for a real reading at c4.
   if (GetCoefficient(4) == GetCoefficient(5)) {
      return -1.0f;
   }
   const int s = GetUP(GetCP(raw, static_cast<float>(y)));
   const std::uint16_t count = GetShapeCount();
   if (count == 1) {
      return GetShape(0).GetVolume(s);
   }
   // Radians to 1/100 degree, the unit of the stored pitch: 0.1 becomes 572.96 and rounds to 573.
   // Stored pitches are unsigned, so a negative angle always takes the first slot.
   const int h = ToInt(pitch * 18000.0f / Pi + 0.5f);
   const Shape first = GetShape(0);
   if (first.pitch >= h) {
      return first.GetVolume(s);
   }
   if (count == 0) {
      return -1.0f;
   }
   const Shape last = GetShape(std::min<int>(count, SlotCount) - 1);
   if (last.pitch <= h) {
      return last.GetVolume(s);
   }
   // Finds the upper slot of the pair around h. With two shapes it is always slot 1, since h is
   // already known to be below the last pitch.
   int m = 0;
   if (h <= GetShape(1).pitch) {
      m = 1;
   } else if (count == 3 && h <= GetShape(2).pitch) {
      m = 2;
   } else {
      return -1.0f;
   }
   // Each slot is interpolated at the same s, then the two volumes are blended by angle: 40 and 48
   // litres at pitches 0 and 1000 give 42 at h = 250.
   const Shape a = GetShape(m - 1);
   const Shape b = GetShape(m);
   const float p = a.GetVolume(s);
   const float q = b.GetVolume(s);
   // a.pitch < h <= b.pitch here, so the angles differ.
   return p + (q - p) * static_cast<float>(h - a.pitch) / static_cast<float>(b.pitch - a.pitch);
}

} // namespace tank
