#pragma once

#include "panel/AbstractItem.h"

#include <QRectF>

namespace panel::item::utils {

// The label-and-value quarters of the two-row text items (radio,
// transponder, autopilot): labels on the left 40 %, values on the right.
struct TwoRows
{
   QRectF topLabel;
   QRectF topValue;
   QRectF bottomLabel;
   QRectF bottomValue;

   static TwoRows Make(const AbstractItem& item)
   {
      const auto quarter = [&item](float fx, float fy, float fw, float fh) {
         const QRect r = item.GetLocalRectRel(fx, fy, fw, fh);
         return QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
      };
      return {quarter(0.0f, 0.0f, 0.4f, 0.5f), quarter(0.4f, 0.0f, 0.6f, 0.5f), quarter(0.0f, 0.5f, 0.4f, 0.5f),
              quarter(0.4f, 0.5f, 0.6f, 0.5f)};
   }
};

} // namespace panel::item::utils
