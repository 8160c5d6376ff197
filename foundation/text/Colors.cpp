/*
 * Blends two colours in HSV and hands out a running series of hues, kept in one static counter
 * without a lock.
 */
#include "foundation/text/Colors.h"

#include <algorithm>
#include <cmath>

namespace common {

namespace {

// Qt reports -1 as the hue of an achromatic colour; for blending it is red.
int HueOf(const QColor& c)
{
   return std::max(c.hsvHue(), 0);
}

int ClampByte(float v)
{
   return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

} // namespace

QColor Mix(const QColor& first, const QColor& second, float fraction)
{
   const float h1 = static_cast<float>(HueOf(first));
   float d = h1 - static_cast<float>(HueOf(second));
   // Brings the difference into -180 to 180: from hue 350 to 20, 330 becomes -30, so halfway gives
   // 365, which wraps to 5.
   if (d > 180.0f) {
      d -= 360.0f;
   } else if (d < -180.0f) {
      d += 360.0f;
   }
   int hue = static_cast<int>(std::lround(h1 - fraction * d)) % 360;
   if (hue < 0) {
      hue += 360;
   }
   const float s = static_cast<float>(first.hsvSaturation()) * (1.0f - fraction)
                 + static_cast<float>(second.hsvSaturation()) * fraction;
   const float v = static_cast<float>(first.value()) * (1.0f - fraction)
                 + static_cast<float>(second.value()) * fraction;
   return QColor::fromHsv(hue, ClampByte(s), ClampByte(v), 255);
}

QColor GetRandomColor()
{
   static int s_hue = 20;
   // 79 shares no factor with 360, so all 360 hues come up before one repeats; the first is 99.
   s_hue = (s_hue + 79) % 360;
   return QColor::fromHsl(s_hue, 250, 142, 255);
}

} // namespace common
