#pragma once

#include "options/tank/TankBase.h"

#include <string>
#include <vector>

namespace tank {

// A tank shape as the tank dialogs edit it: a name and points of volume in
// litres against sensor value (in whatever unit the shape's sender has).
class Shape
{
public:
   struct VolSen
   {
      float volume = 0.0f;
      float sensor = 0.0f;
      friend bool operator==(const VolSen&, const VolSen&) = default;
   };

   Shape() = default;
   Shape(std::string name, std::vector<VolSen> points);
   // Slot 0 of a block, named "N/A", in the block's sensor range (c4..c5);
   // a slot of no points or more than 19 becomes the linear 50-litre shape.
   explicit Shape(const TankBase& block);

   const std::string& GetName() const noexcept { return m_name; }
   void SetName(std::string name) { m_name = std::move(name); }
   const std::vector<VolSen>& GetPoints() const noexcept { return m_points; }
   std::vector<VolSen>& GetPoints() noexcept { return m_points; }

   // Two points: empty at 0, the volume at 100.
   void CreateLinear(float volume);
   // Where x lies between the first and the last point's sensor value (0..1);
   // needs 2 points or more.
   float GetNormalizedSensor(float x) const noexcept;
   // Rescales the sensor values so the first becomes low and the last high.
   void NormalizeMinMax(float low, float high);

   // Writes the shape into slot 0 of the block (one shape, pitch 0); with
   // resetCalibration the coefficients become the defaults with c4/c5 the
   // first and last sensor value. False, and the block unchanged, for a
   // shape the slot cannot hold: fewer than 2 or more than 20 points, or
   // equal first and last sensor values (no normalisation exists).
   bool CopyTo(TankBase& block, bool resetCalibration) const;

   // Same number of points, volumes within 0.1 l and normalised sensor
   // values within 0.001, point by point.
   friend bool operator==(const Shape& a, const Shape& b) noexcept;

   // The ready-made shapes of common aircraft and tanks, 28, sorted by name
   // in descending byte order.
   static std::vector<Shape> CreateFactoryShapes();

private:
   std::string m_name;
   std::vector<VolSen> m_points;
};

} // namespace tank
