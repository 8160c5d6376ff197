/*
 * Turns a map scale into a bar of round length: the width is converted to the unit, rounded down
 * to the 1, 2, 5 series and converted back to pixels.
 */
#include "foundation/text/Format.h"
#include "panel/PainterGL.h"
#include "panel/chart/items/DistanceScale.h"

#include <QPointF>

#include <array>
#include <cmath>
#include <string>

namespace panel::chart::items {

namespace {

constexpr float MaxScaleMetresPerPixel = 2000.0f;
constexpr float ScaleBracketWidth = 6.0f;

// Whole lengths without decimals, shorter ones with the decimals they need
// (0.5 reads "0.5", 0.05 reads "0.05").
int ScaleLabelDecimals(float length)
{
   if (length >= 1.0f) {
      return 0;
   }
   // The small allowance keeps rounding noise in the logarithm from adding a digit: 0.1 needs 1
   // decimal, not 2.
   return static_cast<int>(std::ceil(-std::log10(length) - 1e-3f));
}

} // namespace

float GetRoundScaleLength(float full) noexcept
{
   if (!std::isfinite(full) || full <= 0.0f) {
      return 0.0f;
   }
   // Seeks the power of ten p at or just above full, so that f lies between 0.1 and 1. For 37, p
   // is 100 and f 0.37, which gives 20; for 0.03, p is 0.1 and the result 0.02.
   float p = 1.0f;
   if (full > 1.0f) {
      p = 10.0f;
      while (p < full) {
         p *= 10.0f;
      }
   } else if (full <= 0.1f) {
      p = 0.1f;
      while (full < p / 10.0f) {
         p /= 10.0f;
      }
   }
   const float f = full / p;
   if (f >= 1.0f) {
      return p;
   }
   if (f >= 0.5f) {
      return p * 0.5f;
   }
   if (f >= 0.2f) {
      return p * 0.2f;
   }
   return p * 0.1f;
}

float DrawDistanceSymbol(PainterGL* painter, float width, float height, float metresPerPixel, unit::Key unit, int penId)
{
   if (!std::isfinite(metresPerPixel) || metresPerPixel <= 0.0f || metresPerPixel > MaxScaleMetresPerPixel) {
      return 0.0f;
   }
   const float full = unit::Convert(metresPerPixel * width, unit::key::m, unit);
   const float length = GetRoundScaleLength(full);
   if (length <= 0.0f) {
      return 0.0f;
   }
   // At 100 m a pixel and 120 px, full is 12 km and length 10 km, so half is 50 px.
   const float half = unit::Convert(length, unit, unit::key::m) * 0.5f / metresPerPixel;
   const std::array<QPointF, 4> bracket = {QPointF(-half, -height), QPointF(-half, height), QPointF(half, height),
                                           QPointF(half, -height)};
   painter->AddPolyline(bracket, penId, ScaleBracketWidth, true, 0.0f);
   const std::string label = common::FormatFloat(length, ScaleLabelDecimals(length)) + unit::GetSignature(unit);
   painter->AddText(label, QPointF(0, 0), 0.5f, 1.0f);
   return length;
}

} // namespace panel::chart::items
