#pragma once

// Texts painted into an item's static image with QPainter: the test paints
// the text alone, where and as the item's description places it, over the
// image's fill with the same render hints, and counts the pixels of the
// text's box that differ.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>

namespace itemtest {

inline int TextDifference(const QImage& image, const QColor& fill, const QRect& box,
                          const std::function<void(QPainter&)>& draw)
{
   QImage expected(image.size(), QImage::Format_RGBA8888);
   expected.fill(fill);
   QPainter p(&expected);
   p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
   draw(p);
   p.end();
   const QImage actual = image.convertToFormat(QImage::Format_RGBA8888);
   int n = 0;
   const QRect r = box.intersected(image.rect());
   for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
         n += actual.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
      }
   }
   return n;
}

} // namespace itemtest
