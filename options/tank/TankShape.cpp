/*
 * Converts between editable points, in litres and sender units, and slot 0 of a tank block. The
 * constructor stretches the stored 0..20000 over c4..c5, and CopyTo maps the first and last sensor
 * values back to 0 and 20000. Comparison uses the same normalisation, so shapes recorded in
 * different sender units can be equal.
 */
#include "options/tank/TankShape.h"

#include "foundation/log/Log.h"

#include <cmath>

namespace tank {

Shape::Shape(std::string name, std::vector<VolSen> points) : m_name(std::move(name)), m_points(std::move(points)) {}

Shape::Shape(const TankBase& block) : m_name("N/A")
{
   const TankBase::Shape slot = block.GetShape(0);
   if (slot.count >= 1 && slot.count <= TankBase::Shape::MaxValidPoints) {
      const float c4 = block.GetCoefficient(4);
      const float c5 = block.GetCoefficient(5);
      for (std::size_t i = 0; i < slot.count; ++i) {
         // With c4 = 10 and c5 = 90, a stored sensor of 5000 becomes 30 and a stored volume of
         // 1250 becomes 12.5 litres.
         m_points.push_back({static_cast<float>(slot.volume[i]) / 100.0f,
                             c4 + static_cast<float>(slot.sensor[i]) * (c5 - c4) / TankBase::FullScale});
      }
   }
   // Also replaces a single point, which has no second end to normalise against.
   if (m_points.size() < 2) {
      CreateLinear(50.0f);
   }
}

void Shape::CreateLinear(float volume)
{
   m_points = {{0.0f, 0.0f}, {volume, 100.0f}};
}

float Shape::GetNormalizedSensor(float x) const noexcept
{
   const float first = m_points.front().sensor;
   return (x - first) / (m_points.back().sensor - first);
}

void Shape::NormalizeMinMax(float low, float high)
{
   TARVO_LOG(options, "Norm MM {:f}, {:f}", low, high);
   if (m_points.empty()) {
      return;
   }
   // Both ends are saved first because the loop overwrites them. Sensors 10, 30, 90 rescaled to
   // 0..100 become 0, 25, 100.
   const float f0 = m_points.front().sensor;
   const float fn = m_points.back().sensor;
   for (std::size_t i = 0; i < m_points.size(); ++i) {
      const float t = (m_points[i].sensor - f0) / (fn - f0);
      m_points[i].sensor = std::fma(t, high - low, low);
      TARVO_LOG(options, "{}: {:f}->{:f}", i, t, m_points[i].sensor);
   }
}

bool Shape::CopyTo(TankBase& block, bool resetCalibration) const
{
   // The size test comes first so that front and back are never taken from an empty list. All
   // checks precede the first write, which keeps the block unchanged on failure.
   if (m_points.size() < 2 || m_points.size() > TankBase::Shape::MaxPoints
       || m_points.front().sensor == m_points.back().sensor) {
      TARVO_WARN(options, "Tank shape \"{}\" of {} points not copied: a block holds 2 to {} points of distinct ends.",
                 m_name, m_points.size(), TankBase::Shape::MaxPoints);
      return false;
   }
   block.SetShapeCount(1);
   TankBase::Shape slot = block.GetShape(0);
   slot.count = static_cast<std::uint16_t>(m_points.size());
   slot.pitch = 0;
   for (std::size_t i = 0; i < m_points.size(); ++i) {
      // Rounds to the nearest 1/100 litre, while the sensor below is cut toward zero: 30 between
      // ends 10 and 90 gives 0.25 and is stored as 5000.
      slot.volume[i] = static_cast<std::uint16_t>(static_cast<int>(std::floor(m_points[i].volume * 100.0f + 0.5f)));
      slot.sensor[i] = static_cast<std::int16_t>(
         static_cast<int>(GetNormalizedSensor(m_points[i].sensor) * TankBase::FullScale));
      TARVO_LOG(options, "{}: V {}, S {}", i, slot.volume[i], slot.sensor[i]);
   }
   block.SetShape(0, slot);
   // Without the reset, the points take on the block's existing c4..c5 range and their own sensor
   // units are dropped.
   if (resetCalibration) {
      block.SetDefaultCalibrationCoefficients();
      block.SetCoefficient(4, m_points.front().sensor);
      block.SetCoefficient(5, m_points.back().sensor);
   }
   return true;
}

bool operator==(const Shape& a, const Shape& b) noexcept
{
   // Equal sizes make the shared index valid for both lists. Names are not compared, and the
   // tolerance makes equality non-transitive: capacities of 50.00, 50.08 and 50.16 match as
   // neighbours, but not first to last.
   if (a.m_points.size() != b.m_points.size()) {
      return false;
   }
   for (std::size_t i = 0; i < a.m_points.size(); ++i) {
      if (std::fabs(a.m_points[i].volume - b.m_points[i].volume) > 0.1f
          || std::fabs(a.GetNormalizedSensor(a.m_points[i].sensor) - b.GetNormalizedSensor(b.m_points[i].sensor))
                > 0.001f) {
         return false;
      }
   }
   return true;
}

} // namespace tank
