#include "gl/terrain/SyntheticHeights.h"

#include <cmath>
#include <utility>

namespace map {

float GetSyntheticHeight(const Coordinate2D& position) noexcept
{
   // Metres east and north of the origin: long ridges with smaller hills.
   const float x = position.longitude * EarthRadius * std::cos(position.latitude);
   const float y = position.latitude * EarthRadius;
   return 700.0f + 350.0f * std::sin(x / 5300.0f) * std::cos(y / 7100.0f) + 180.0f * std::sin((x + y) / 1900.0f)
        + 70.0f * std::cos((x - 2.0f * y) / 900.0f);
}

HeightSource MakeFieldHeights(HeightField field)
{
   // The worker asks at its own spacing, the one the stand-in samples at.
   return {[field = std::move(field)](const Coordinate2D& centre, float /*spacing*/, int n) {
              return Map3DImage::MakeSamples(field, centre, n);
           },
           [] { return Map3DImage::DefaultColors(); }};
}

HeightSource MakeSyntheticHeights()
{
   return MakeFieldHeights([](const Coordinate2D& position) -> std::optional<float> {
      return GetSyntheticHeight(position);
   });
}

} // namespace map
