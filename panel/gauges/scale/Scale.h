#pragma once

#include "foundation/geometry/Arc2D.h"
#include "foundation/geometry/Vector2D.h"
#include "foundation/units/Range.h"
#include "panel/gauges/scale/Markings.h"
#include "panel/gauges/scale/Style.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

namespace parameter {
class Bands;
}

namespace scale::qt {

// Paints the static face of a gauge scale: dashes, band arcs, labels and the
// airspeed dial's white arc, red dashes and V-speed marks. Angles are
// radians counter-clockwise from +x as seen on the screen; a point at angle a
// and radius r lies at (cx + r cos a, cy - r sin a).
class Scale
{
public:
   using Arc = geometry::Arc2D<float>;
   using Vec = geometry::Vector2D<float>;
   using Range = common::Range<float>;
   using Colors = parameter::gui::Colors;

   // The angle of a value of range on the arc, in [0, 2 pi).
   static float GetAngle(float value, const Arc& arc, const Range& range);

   static void DrawDash(QPainter& p, Vec centre, float angle, float r1, float r2);
   static void DrawDash(QPainter& p, float value, const Arc& arc, const Range& range, float length, float offset);
   static void DrawMinorDashes(QPainter& p, const Arc& arc, const Range& range, const QColor& colour,
                               const style::Dash& dash, float offset, float step);
   static void DrawMajorDashes(QPainter& p, const Arc& arc, const Range& range, const QColor& colour,
                               const style::Dash& dash, float offset, float step);
   static void DrawRedDashesIAS(QPainter& p, const Arc& arc, const parameter::Bands& bands, const Colors& colors,
                                const style::Dash& dash, float offset);

   static void DrawBand(QPainter& p, Vec centre, float radius, int start16, int span16);
   // The (start, span) in sixteenths of a degree DrawBand paints for band.
   static std::pair<int, int> GetBandAngles16(const Arc& arc, const Range& band, const Range& scale);
   static void DrawBand(QPainter& p, const Arc& arc, const Range& band, const Range& scale, float radius);
   static void DrawBands(QPainter& p, const Arc& arc, const style::Style& style, const parameter::Bands& bands,
                         const Colors& colors);
   static void DrawBandsIAS(QPainter& p, const Arc& arc, const style::Style& style, const parameter::Bands& bands,
                            const Colors& colors);
   static void DrawWhiteBand(QPainter& p, const Arc& arc, const Range& white, const Range& scale,
                             const style::Band& band, float offset);

   static void DrawTextAsPath(QPainter& p, QPoint point, const QString& text);
   static void DrawLabelAsPath(QPainter& p, Vec centre, float angle, float radius, const QString& text, bool inner);
   static void DrawLabel(QPainter& p, float value, const Arc& arc, const Range& range, const QString& text,
                         float offset);
   // The label values DrawLabels prints.
   static std::vector<float> GetLabelValues(const Arc& arc, const Range& range, const Markings& markings);
   static void DrawLabels(QPainter& p, const Arc& arc, const Range& range, const Markings& markings, float offset);
   static QFont CreateFont(const style::Font& font);

   static bool DrawArc(QPainter& p, const Arc& arc, const Markings& markings, const parameter::Bands& bands,
                       const Colors& colors, const style::Style& style);

   static void DrawTriangle(QPainter& p, Vec centre, float angle, float radius, float size, bool dot);
   static void DrawTriangle(QPainter& p, float value, const Arc& arc, const Range& range, float size, float offset,
                            bool dot);
   static void DrawVMark(QPainter& p, const Arc& arc, const style::Style& style, const style::StyleIAS& ias,
                         const Range& range, const VMark& mark);
   static void DrawVMarkings(QPainter& p, const Arc& arc, const style::Style& style, const style::StyleIAS& ias,
                             const Range& range, const std::vector<VMark>& marks);
   // The airspeed dial; returns the low arc (the compressed part below the
   // lowest band, span 0 without one) and the main arc.
   static std::pair<Arc, Arc> DrawArcIAS(QPainter& p, const Arc& arc, const Markings& markings, const MarkingsIAS& ias,
                                         const parameter::Bands& bands, const Colors& colors, const style::Style& style,
                                         const style::StyleIAS& styleIAS);
   // The values dashes of step fall on within range.
   static std::vector<float> GetDashValues(const Range& range, float step);
};

} // namespace scale::qt
