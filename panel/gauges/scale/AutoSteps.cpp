/*
 * Picks round steps for a dial from the angle wanted between labels and between minor dashes. The
 * ideal label step is split into a power of ten p and a factor v; v selects the label step and a
 * table of major steps that fit it, and the table entry whose minor step is nearest the wanted one
 * wins.
 */
#include "panel/gauges/scale/AutoSteps.h"

#include <array>
#include <cmath>
#include <span>

namespace scale {

namespace {

// A major step as a factor of the power of ten and its minor divisions.
struct SubStep
{
   float factor;
   int divisions;
};

// In each table the major steps divide the label step evenly, so labels can fall on major dashes.
constexpr std::array<SubStep, 3> gaSubStep1 = {{{0.5f, 5}, {1.0f, 2}, {1.0f, 5}}};
constexpr std::array<SubStep, 2> gaSubStep2 = {{{1.0f, 2}, {1.0f, 1}}};
constexpr std::array<SubStep, 2> gaSubStep3 = {{{1.0f, 2}, {3.0f, 3}}};
constexpr std::array<SubStep, 2> gaSubStep5 = {{{1.0f, 2}, {5.0f, 5}}};
constexpr std::array<SubStep, 3> gaSubStep10 = {{{5.0f, 5}, {10.0f, 2}, {10.0f, 5}}};

} // namespace

bool AutoSteps(const common::Range<float>& range, float span, float labelAngle, float minorAngle, float multiplier,
               float& labelStep, float& majorStep, int& minorCount, int& decimals)
{
   const float lo = range.minimum / multiplier;
   const float hi = range.maximum / multiplier;
   // Written as negated comparisons so that NaN fails too. The span is a positive size here,
   // without the sign that marks a direction.
   if (!(lo < hi) || !(span > 0.0f)) {
      return false;
   }
   int places = 0;
   const float r = hi - lo;
   // A range of 240 over 4 rad with labels 0.5 apart gives 30, so v is 3 and p is 10, and the
   // label step is 30.
   float v = r * labelAngle / span;
   float p = 1.0f;
   if (v > 10.0f) {
      while (v > 10.0f) {
         v /= 10.0f;
         p *= 10.0f;
      }
   } else {
      while (v < 1.0f) {
         v *= 10.0f;
         p /= 10.0f;
         ++places;
      }
   }
   const float target = r * minorAngle / span;
   float step = 0.0f;
   std::span<const SubStep> table;
   if (multiplier > 1.0f && p < 1.0f) {
      if (v < 1.25f) {
         step = p, table = gaSubStep1;
      } else if (v < 2.5f) {
         step = 2 * p, table = gaSubStep2;
      } else {
         step = 10 * p, table = gaSubStep10;
      }
   } else if (v < 1.25f) {
      step = p, table = gaSubStep1;
   } else if (v < 2.5f) {
      step = 2 * p, table = gaSubStep2;
   } else if (v < 3.75f) {
      step = 3 * p, table = gaSubStep3;
   } else if (v < 6.25f) {
      step = 5 * p, table = gaSubStep5;
   } else {
      step = 10 * p, table = gaSubStep10;
   }
   const SubStep* best = &table.front();
   // With minor dashes 0.1 rad apart the same range wants steps of 6. The table offers 10 / 2 = 5
   // and 30 / 3 = 10, so the major step is 10 with 2 divisions. A tie keeps the earlier entry.
   for (const SubStep& s : table) {
      if (std::fabs(s.factor * p / static_cast<float>(s.divisions) - target)
          < std::fabs(best->factor * p / static_cast<float>(best->divisions) - target)) {
         best = &s;
      }
   }
   labelStep = step;
   majorStep = best->factor * p;
   minorCount = best->divisions;
   decimals = multiplier > 1.0f ? 0 : places;
   return true;
}

} // namespace scale
