/*
 * Scales design sizes to the real screen and draws the shapes the instruments share: aligned text,
 * coloured arcs and bars, dashes and outlines. SetScreenSize comes first, since it sets the static
 * scale that the pixel and font methods read; until then the scale is 1. DrawArcs and DrawBars
 * walk the value bands and pass each one's colour and relative range to DrawArc or DrawBar, which
 * take positions as fractions of the arc or segment. Pens, brushes and fonts set on a QPainter
 * stay set after the call.
 */
#include "panel/Commons.h"

#include "panel/AbstractItemGroupEdit.h"

#include "panel/PainterGL.h"
#include "ui/widget/ScreenScale.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace panel {

namespace {

constexpr float Pi = 3.1415927f;
constexpr float TwoPi = 6.2831855f;

// Rounding of float as the panels have always done it: halves away from
// zero for positive values, and for negative ones by way of trunc(x - 1).
int RoundFloat(float x)
{
   if (x >= 0) {
      return static_cast<int>(x + 0.5f);
   }
   // The second cast works on a positive number, where truncation after adding a half rounds: -2.7
   // gives -3 + int(0.8) = -3, while the half -2.5 gives -3 + int(1.0) = -2.
   const int below = static_cast<int>(x - 1);
   return below + static_cast<int>(x - static_cast<float>(below) + 0.5f);
}

float NormaliseAngle(float a)
{
   // fmod keeps the sign of its input, so -90 degrees stays negative and needs the added turn to
   // become 270.
   a = std::fmod(a, TwoPi);
   if (a < 0) {
      a += TwoPi;
   }
   return a;
}

// Radians to sixteenths of a degree, as QPainter takes arc angles.
int ToSixteenths(float a)
{
   // A quarter turn, Pi / 2, gives 90 * 16 = 1440.
   return RoundFloat(a * 180 / Pi * 16);
}

std::size_t ColorIndex(parameter::Color c)
{
   // A value outside the table falls back to the first entry; a negative one does too, as the cast
   // makes it huge.
   const auto i = static_cast<std::size_t>(c);
   return i < g_aCol.size() ? i : 0;
}

} // namespace

// Indexed by the value of parameter::Color, so the entries have to keep that enum's order.
const std::array<AlarmColor, parameter::ColorCount> g_aCol = {{
   {QColor(0xd2, 0xd2, 0xd2), QStringLiteral("Empty")},
   {QColor(0xfa, 0x1e, 0x1e), QStringLiteral("Red")},
   {QColor(0xff, 0xdc, 0x1e), QStringLiteral("Yellow")},
   {QColor(0x32, 0xb4, 0x1e), QStringLiteral("Green")},
   {QColor(0x00, 0x28, 0xdc), QStringLiteral("Blue")},
   {QColor(0xfa, 0xfa, 0xfa), QStringLiteral("White")},
}};

Screen Commons::s_eScreen = Screen::Screen800x600;
float Commons::s_fScale = 1.0f;

void Commons::SetScreenSize(QSize size)
{
   AbstractItemGroupEdit::SetScreenSize(size);
   // The message pop-up and the other widgets over the panels scale with them.
   widget::ScreenScale::Functions scale;
   // These read s_fScale when called, so they follow a later change of the scale.
   scale.pixel = [](int n) { return GetPixel(n); };
   scale.pixelF = [](float x) { return GetPixel(x); };
   scale.size = [](QSize s) { return GetPixel(s); };
   scale.fontHeight = [](int f) { return GetFontHeight(static_cast<FontSize>(f)); };
   widget::ScreenScale::Install(scale);
   const int w = size.width();
   const int h = size.height();
   const auto shorter = static_cast<float>(std::min(w, h));
   const auto longer = static_cast<float>(std::max(w, h));
   // The design screen is 800 x 600 and the tighter side decides, whichever way the screen is
   // turned: 1024 x 600 gives min(1, 1.28) = 1, and 1280 x 800 gives min(1.33, 1.6) = 1.33.
   s_fScale = std::min(shorter / 600, longer / 800);
   // Here the orientation counts: 600 x 800 also has scale 1 but is Other.
   if (w == 1024 && h == 600) {
      s_eScreen = Screen::Landscape1024x600;
   } else if (w == 600 && h == 1024) {
      s_eScreen = Screen::Portrait600x1024;
   } else if (w == 800 && h == 600) {
      s_eScreen = Screen::Screen800x600;
   } else if (w == 1280 && h == 800) {
      s_eScreen = Screen::Screen1280x800;
   } else {
      s_eScreen = Screen::Other;
   }
}

int Commons::GetPixel(int n)
{
   return RoundFloat(static_cast<float>(n) * s_fScale);
}

float Commons::GetPixel(float x)
{
   return x * s_fScale;
}

QSize Commons::GetPixel(QSize s)
{
   // Negative sides come out as 0.
   const auto side = [](int v) { return std::max(0, static_cast<int>(static_cast<float>(v) * s_fScale + 0.5f)); };
   return {side(s.width()), side(s.height())};
}

int Commons::GetFontHeight(FontSize f)
{
   // f indexes the table of design heights directly, so it has to lie within it.
   return static_cast<int>(static_cast<float>(g_aiFS[static_cast<std::size_t>(f)]) * s_fScale + 0.5f);
}

QFont Commons::GetFontPixel(int designPx)
{
   QFont font(QString::fromLatin1(FontFamily));
   font.setWeight(FontWeight);
   font.setItalic(false);
   // QFont takes only pixel sizes above 0, so designPx has to scale to at least 1.
   font.setPixelSize(GetPixel(designPx));
   return font;
}

QFont Commons::GetFont(FontSize f)
{
   QFont font(QString::fromLatin1(FontFamily));
   font.setWeight(FontWeight);
   font.setItalic(false);
   font.setPixelSize(GetFontHeight(f));
   return font;
}

void Commons::UseFont(QPainter& p, FontSize f, QColor c, bool bold)
{
   p.setPen(QPen(QBrush(c), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   // Starts from the painter's present font, so family and slant remain; GetFont builds a whole
   // font instead.
   QFont font = p.font();
   font.setPixelSize(GetFontHeight(f));
   font.setWeight(bold ? 75 : 50);
   p.setFont(font);
}

void Commons::UseFont(PainterGL* p, FontSize f, QColor glyph, float weight, QColor outline, float outlineWidth)
{
   p->SetFont(static_cast<float>(GetFontHeight(f)), glyph, weight, outline, outlineWidth);
}

void Commons::UseFont(PainterGL* p, FontSize f, Color glyph, float weight, Color outline, float outlineWidth)
{
   UseFont(p, f, GetStdColor(glyph), weight, GetStdColor(outline), outlineWidth);
}

const QColor& Commons::GetColor(parameter::Color c)
{
   return g_aCol[ColorIndex(c)].color;
}

const QString& Commons::GetColorString(parameter::Color c)
{
   return g_aCol[ColorIndex(c)].name;
}

void Commons::DrawText(QPainter& p, const QPointF& pos, const QString& text, const QPointF& fractions)
{
   // The box is relative to the baseline origin, so subtracting its left and top turns a point of
   // the box into that origin. Fractions (0, 0) put the top-left corner at pos, (1, 1) the
   // bottom-right. With a box at (1, -12) of 40 x 15 and fractions (0.5, 0.5), pos (100, 100)
   // gives the origin (79, 104.5) and the text is centred on pos.
   const QRect box = QFontMetrics(p.font()).boundingRect(text);
   p.drawText(QPointF(pos.x() - (fractions.x() * box.width() + box.left()),
                      pos.y() - (fractions.y() * box.height() + box.top())),
              text);
}

QRect Commons::DrawTextRect(QPainter& p, const QPointF& pos, const QString& text, const QPointF& fractions,
                            const QBrush& brush, int margin)
{
   const QRect box = QFontMetrics(p.font()).boundingRect(text);
   const QPointF origin(pos.x() - (fractions.x() * box.width() + box.left()),
                        pos.y() - (fractions.y() * box.height() + box.top()));
   const QRect filled = QRect(qRound(origin.x()), qRound(origin.y() + box.top()), box.width(), box.height())
                           .adjusted(-margin, -margin, margin, margin);
   // Filled before the text, which would otherwise be covered. The returned rectangle includes the
   // margin: a 40 x 15 box with margin 2 becomes 44 x 19.
   p.fillRect(filled, brush);
   p.drawText(origin, text);
   return filled;
}

void Commons::DrawTextLR(QPainter& p, const QPointF& pos, const QString& left, const QString& right, float gap,
                         QChar separator, float fy)
{
   // Fraction 1 makes the left text end half a gap before pos, and 0 makes the right one begin
   // half a gap after it.
   DrawText(p, QPointF(pos.x() - gap / 2, pos.y()), left, QPointF(1, fy));
   DrawText(p, QPointF(pos.x() + gap / 2, pos.y()), right, QPointF(0, fy));
   DrawText(p, pos, QString(separator), QPointF(0.5, fy));
}

void Commons::DrawArc(QPainter& p, const geometry::ThickArc2D<float>& arc, float from, float to, const QColor& c)
{
   // The flat cap ends the stroke exactly at its angles, so a band doesn't reach into the next
   // one.
   p.setPen(QPen(QBrush(c), RoundFloat(2 * arc.halfThickness), Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
   const QRectF rect(arc.x - arc.radius, arc.y - arc.radius, 2 * arc.radius, 2 * arc.radius);
   // For an arc starting at 180 degrees with a span of 180, the part from 0.25 to 0.5 starts at
   // 225 degrees, or 3600 sixteenths, and spans 45, or 720.
   const int start = ToSixteenths(NormaliseAngle(arc.start + from * arc.span));
   const int span = ToSixteenths((to - from) * arc.span);
   // The arc's angles grow clockwise on the screen, QPainter's the other way.
   p.drawArc(rect, -start, -span);
}

bool Commons::DrawArcs(QPainter& p, const geometry::ThickArc2D<float>& arc, const parameter::Bands& bands)
{
   // False tells the caller that nothing was drawn.
   if (!bands.IsValid()) {
      return false;
   }
   for (int i = 0; i < bands.GetCount(); ++i) {
      const common::Range<float> r = bands.GetRelativeRange(i);
      DrawArc(p, arc, r.minimum, r.maximum, GetColor(bands.GetBand(i).band.color));
   }
   return true;
}

void Commons::DrawArcDash(QPainter& p, const geometry::ThickArc2D<float>& arc, float position, float offset1,
                          float offset2)
{
   const float a = NormaliseAngle(arc.start + position * arc.span);
   const float sign = arc.counterClockwise ? -1.0f : 1.0f;
   // The offsets count in half thicknesses from the middle radius, so -1 to 1 crosses the whole
   // band. Screen y grows downwards, hence the plus sign for clockwise: a quarter turn at radius
   // 50 around (100, 100) is (100, 150), or (100, 50) counter-clockwise.
   const auto at = [&](float rho) { return QPointF(arc.x + rho * std::cos(a), arc.y + sign * rho * std::sin(a)); };
   p.drawLine(at(arc.radius + offset1 * arc.halfThickness), at(arc.radius + offset2 * arc.halfThickness));
}

namespace {

// The unit normal (dy, -dx) / length scaled to the half thickness; none for
// a segment without length.
bool GetBarNormal(const geometry::ThickLineSegment2D<float>& seg, geometry::Vector2D<float>& n)
{
   const float length = std::sqrt(seg.dx * seg.dx + seg.dy * seg.dy);
   // Written this way round, the test also refuses a NaN length.
   if (!(length > 0)) {
      return false;
   }
   // For dx 30, dy 40 and half thickness 5 the length is 50 and the normal (4, -3), which is 5
   // long.
   n = geometry::Vector2D<float>(seg.dy, -seg.dx) * (seg.halfThickness / length);
   return true;
}

} // namespace

void Commons::DrawBar(QPainter& p, const geometry::ThickLineSegment2D<float>& seg, float from, float to,
                      const QColor& c)
{
   geometry::Vector2D<float> n;
   if (!GetBarNormal(seg, n)) {
      return;
   }
   // a and b are opposite corners of an axis-parallel rectangle, which suits horizontal and
   // vertical segments; the PainterGL overload draws slanted ones too. From (0, 10) with dx 100
   // and half thickness 5, the part 0.2 to 0.6 spans (20, 5) to (60, 15).
   const geometry::Vector2D<float> a = seg.GetPoint(from) + n;
   const geometry::Vector2D<float> b = seg.GetPoint(to) - n;
   p.setPen(Qt::NoPen);
   p.setBrush(QBrush(c));
   // Which corner is the upper left depends on the segment's direction, so the rectangle is
   // normalised.
   const QRectF rect = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
   p.drawRects(&rect, 1);
}

bool Commons::DrawBars(QPainter& p, const geometry::ThickLineSegment2D<float>& seg, const parameter::Bands& bands,
                       int alpha)
{
   if (!bands.IsValid()) {
      return false;
   }
   for (int i = 0; i < bands.GetCount(); ++i) {
      const common::Range<float> r = bands.GetRelativeRange(i);
      QColor c = GetColor(bands.GetBand(i).band.color);
      // An alpha of 0 keeps the colour's own alpha; it doesn't make the bar transparent.
      if (alpha != 0) {
         c.setAlpha(alpha);
      }
      DrawBar(p, seg, r.minimum, r.maximum, c);
   }
   return true;
}

void Commons::DrawBar(PainterGL* p, const geometry::ThickLineSegment2D<float>& seg, float from, float to,
                      const QColor& c)
{
   geometry::Vector2D<float> n;
   if (!GetBarNormal(seg, n)) {
      return;
   }
   const geometry::Vector2D<float> s = seg.GetPoint(from);
   const geometry::Vector2D<float> e = seg.GetPoint(to);
   const geometry::Vector2D<float> corners[4] = {s + n, s - n, e - n, e + n};
   const QPointF points[4] = {{corners[0].x, corners[0].y},
                              {corners[1].x, corners[1].y},
                              {corners[2].x, corners[2].y},
                              {corners[3].x, corners[3].y}};
   // Two triangles sharing the diagonal between corners 0 and 2, so the corners have to be listed
   // in order around the bar.
   static const std::vector<unsigned int> Indices = {0, 1, 2, 2, 3, 0};
   // Red is the lowest byte: opaque (0xfa, 0x1e, 0x1e) packs to 0xff1e1efa.
   const unsigned int packed = static_cast<unsigned int>(c.alpha()) << 24 | static_cast<unsigned int>(c.blue()) << 16
                             | static_cast<unsigned int>(c.green()) << 8 | static_cast<unsigned int>(c.red());
   p->AddArea(points, Indices, packed);
}

QImage Commons::CreateBackgroundAndPainter(QPainter& p, QSize size, QColor fill)
{
   // Returned in place (no copy): the painter stays on this very image.
   QImage image(size, QImage::Format_RGBA8888);
   // A new QImage has undefined pixels, so the fill is needed even for a transparent background.
   image.fill(fill);
   // The painter has to be inactive on entry, and the caller has to end it before the image goes
   // away.
   p.begin(&image);
   p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
   return image;
}

QVector<QPoint> Commons::MakeAirplanePolygon(int size)
{
   // Whole-number steps: size 110 gives h 36 and w 39, so the outline is 78 wide and 72 high
   // around (0, 0).
   const int h = static_cast<int>(size * 0.33);
   const int w = static_cast<int>(size * 0.36);
   const QPoint right[8] = {{0, h},
                            {w / 8, h / 4},
                            {w, h / 8},
                            {w, -(h / 8)},
                            {w / 10, -(h / 8)},
                            {w / 10, (-4 * h) / 5},
                            {w / 3, (-9 * h) / 10},
                            {w / 3, -h}};
   QVector<QPoint> polygon;
   polygon.reserve(16);
   for (const QPoint& q : right) {
      polygon.append(q);
   }
   // Mirrors the right half in reverse order, so the outline runs on without crossing itself and
   // ends where it began, at (0, h).
   for (int i = 7; i >= 0; --i) {
      polygon.append(QPoint(-right[i].x(), right[i].y()));
   }
   return polygon;
}

QVector<QPointF> Commons::MakeAzimuthRightHalfBug(int w, int h)
{
   // The lower edge slants at 45 degrees, so h should be at least w: 10 and 14 give the corners
   // (0, 14) and (10, 4).
   return {QPointF(0, 0), QPointF(0, h), QPointF(w, h - w), QPointF(w, 0)};
}

QVector<QPointF> Commons::MakeArrow(QSizeF size, float shaft)
{
   const double w = size.width();
   const double h = size.height();
   const double c = h / 2;
   // Points right, with a head half as long as the arrow is high: 40 x 20 with shaft 6 has its tip
   // at (40, 10), the head from x 30 and the shaft between y 7 and 13.
   return {QPointF(w, c),
           QPointF(w - c, 0),
           QPointF(w - c, c - shaft / 2),
           QPointF(0, c - shaft / 2),
           QPointF(0, c + shaft / 2),
           QPointF(w - c, c + shaft / 2),
           QPointF(w - c, h)};
}

} // namespace panel
