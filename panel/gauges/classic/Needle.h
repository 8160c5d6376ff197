#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

#include <cstdint>

namespace panel {
class PainterGL;
}

namespace panel::gauge {

// The moving pointer of a gauge scale: its outline painted once into an atlas
// image, added each frame turned about the scale centre. A labelled needle
// (one of several values) carries an upright round label ("1", "2", ...).
class Needle
{
public:
   enum Shape : std::uint8_t
   {
      Plain = 0,
      Broad = 1,
      Wedge = 2,
      Labelled = 3,
   };

   void SetSize(int tip, int start, int width);
   void Reset() noexcept { m_imageId = -1; }
   QVector<QPointF> GetScaledPolygon(float length, float width) const;
   QImage CreateNeedleImage();
   QImage CreateLabelImage() const;
   // Angle in radians counter-clockwise from +x on the screen; the painter's
   // matrix stands at the pivot. The matrix is the same afterwards.
   void Draw(PainterGL* painter, float angle);

   void SetShape(std::uint8_t shape) noexcept { m_shape = shape; }
   void SetLabel(const QString& label) { m_label = label; }
   std::uint8_t GetShape() const noexcept { return m_shape; }
   const QRectF& GetImageRect() const noexcept { return m_imageRect; }
   int GetImageId() const noexcept { return m_imageId; }
   int GetTipRadius() const noexcept { return m_start + m_length; }

private:
   int m_length = 0;
   int m_width = 0;
   QRectF m_imageRect;
   int m_start = 0;
   int m_imageId = -1;
   QRect m_labelRect{QPoint(-12, -12), QPoint(11, 11)};
   QString m_label;
   std::uint8_t m_shape = Plain;
};

} // namespace panel::gauge
