/*
 * Supplies the modern gauges with shared fonts, colours, sizes, scale steps and atlas images. The
 * size functions turn design pixels into screen pixels, so gauges that use them keep the same
 * proportions. Images are made once while a gauge prepares and are returned as atlas ids with
 * rectangles, which the gauge keeps and passes to the painter when it draws. The step functions
 * work as a set: GetStepsThatFit bounds the count, GetScaleSteps lists the values and IsMultiple
 * picks the major ones.
 */
#include "panel/gauges/modern/ModernCommon.h"

#include "panel/PainterGL.h"
#include "panel/items/utils/Blink.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace panel::modern {

namespace {

// 120 degrees in radians; the tangent of its half is about 1.732.
constexpr float TipAngle120 = 2.0943952f;

// The design pixels of the sizes that stay unrounded.
float Px(float designPixels)
{
   return Commons::GetPixel(designPixels);
}

} // namespace

// clang-format off
const std::array<FontEntry, 10> g_aFONTS = {{
   {Font::Pointer, FontSize::Huge, Color::White, 1.1f},
   {Font::PointerSmall, FontSize::Medium, Color::White, 1.0f},
   {Font::Label, FontSize::Medium, Color::White, 1.0f},
   {Font::LabelSmall, FontSize::Small, Color::White, 1.0f},
   {Font::Unit, FontSize::Medium, Color::White, 1.0f},
   {Font::RowLabel, FontSize::Small, Color::White, 1.0f},
   {Font::RowValue, FontSize::Medium, Color::White, 1.1f},
   {Font::Sink, FontSize::Medium, Color::Yellow, 1.1f},
   {Font::Tag, FontSize::Small, Color::White, 1.0f},
   {Font::Bug, FontSize::Medium, Color::Cyan, 1.1f},
}};
// clang-format on

void UseFont(PainterGL* painter, Font font)
{
   // The enum value is the index, so the table must keep the order of Font; the font stored in an
   // entry is not checked.
   const FontEntry& e = g_aFONTS[static_cast<std::size_t>(font)];
   Commons::UseFont(painter, e.size, e.glyph, e.weight, Color::Black, -1.0f);
}

int GetFontHeight(Font font)
{
   return Commons::GetFontHeight(g_aFONTS[static_cast<std::size_t>(font)].size);
}

QColor GetScaleDashColor()
{
   return QColor(Qt::white);
}

QColor GetDarkBackColor()
{
   return GetStdColor(Color::Shade);
}

QColor GetLightBackColor()
{
   return GetStdColor(Color::GreyShade);
}

QColor GetBugColor()
{
   return GetStdColor(Color::Cyan);
}

// Puts red in the lowest byte and alpha in the highest: red 255, green 128, blue 0, alpha 255
// gives 0xFF0080FF. The casts to unsigned keep the shift of alpha out of the sign bit of an int.
unsigned int Pack(const QColor& c)
{
   return static_cast<unsigned>(c.red()) | (static_cast<unsigned>(c.green()) << 8)
        | (static_cast<unsigned>(c.blue()) << 16) | (static_cast<unsigned>(c.alpha()) << 24);
}

QSize GetVTagSize()
{
   return {Commons::GetPixel(24), Commons::GetPixel(18)};
}

QSize GetTrimTagSize()
{
   return {Commons::GetPixel(20), Commons::GetPixel(16)};
}

QSize GetBugSize()
{
   return {Commons::GetPixel(10), Commons::GetPixel(24)};
}

int GetLabelValueRectHeight()
{
   return Commons::GetPixel(27);
}

int GetPointerHeight()
{
   return Commons::GetPixel(42);
}

float GetSpeedTapeWidth()
{
   return Px(12.0f);
}

float GetSpeedBugWidth()
{
   return Px(4.0f);
}

float GetAltitudeMajorScaleStep()
{
   return Px(30.0f);
}

float GetMajorDashLength()
{
   return Px(20.0f);
}

float GetMinorDashLength()
{
   return Px(10.0f);
}

float GetDashOffset()
{
   return Px(3.0f);
}

float GetLabelOffset()
{
   return Px(9.0f);
}

float GetMajorDashThickness()
{
   // The integer argument gives whole pixels here, unlike the dash lengths, which may be
   // fractions.
   return static_cast<float>(Commons::GetPixel(4));
}

float GetMinorDashThickness()
{
   return static_cast<float>(Commons::GetPixel(3));
}

void DrawLabelAndValue(PainterGL* painter, const QRectF& rect, float split, std::string_view label,
                       std::string_view value, float yAlign)
{
   // The border is rounded to a whole pixel of the width and shared by both parts, so they meet
   // without a gap. For x = 10, width 200 and split 0.3 it is 70: the label ends there,
   // right-aligned, and the value is centred between 70 and 210.
   const int xs = static_cast<int>(rect.x() + static_cast<unsigned>(split * rect.width() + 0.5));
   UseFont(painter, Font::RowLabel);
   painter->AddText(label, QRectF(rect.x(), rect.y(), xs - rect.x(), rect.height()), 1.0f, yAlign);
   UseFont(painter, Font::RowValue);
   painter->AddText(value, QRectF(xs, rect.y(), rect.right() - xs, rect.height()), 0.5f, yAlign);
}

// Measures sample digits instead of the later text, so the boxes stay fixed and the figures don't
// shift as the value changes. Each font must be in use while its sample is measured.
TwoSizeText::TwoSizeText(PainterGL* painter, Font large, Font small) : m_largeFont(large), m_smallFont(small)
{
   UseFont(painter, large);
   const QSizeF l = painter->GetFontRenderer().GetStringSize("00");
   UseFont(painter, small);
   const QSizeF s = painter->GetFontRenderer().GetStringSize("000");
   m_large = QRectF(0, 0, l.width(), l.height());
   // Leaves a gap of a tenth of the small width and lifts the small box by a twentieth of its
   // height. With samples of 30 by 30 and 30 by 20 it starts at (33, 9).
   m_small = QRectF(l.width() + 0.1 * s.width(), l.height() - 0.05 * s.height() - s.height(), s.width(), s.height());
   m_united = m_large.united(m_small);
}

void TwoSizeText::Draw(PainterGL* painter, std::string_view text, const QPointF& point, float xAlign) const
{
   // The point is the vertical middle of the united box, and xAlign picks its left edge (0),
   // centre (0.5) or right edge (1).
   const double dx = point.x() - (m_united.x() + m_united.width() * xAlign);
   const double dy = point.y() - (m_united.y() + 0.5 * m_united.height());
   // "12500" splits into "12" and "500". A text of three characters or fewer has no large part and
   // is drawn in the small font alone.
   const std::size_t split = text.size() >= 3 ? text.size() - 3 : 0;
   if (split > 0) {
      UseFont(painter, m_largeFont);
      // Aligned right, so a longer front part such as "-12" grows to the left and keeps its
      // distance from the small figures.
      painter->AddText(text.substr(0, split), m_large.translated(dx, dy), 1.0f, 1.0f);
   }
   UseFont(painter, m_smallFont);
   painter->AddText(text.substr(split), m_small.translated(dx, dy), 0.0f, 1.0f);
}

std::vector<double> GetScaleSteps(float from, float to, float step, int maxSteps)
{
   std::vector<double> steps;
   // Bounds that are not finite or are reversed give no steps, so the caller's loop draws nothing.
   if (!std::isfinite(from) || !std::isfinite(to) || step <= 0.0f || to < from) {
      return steps;
   }
   const double q = static_cast<double>(from) / step;
   double first = std::floor(q);
   // Rounds up to the first multiple inside the range, but forgives a tiny excess: with step 50,
   // 553 starts at 600, while 100.0004 still starts at 100.
   if (q - first >= 1e-5) {
      first += 1.0;
   }
   for (int k = 0; k < maxSteps; ++k) {
      // Multiplied afresh for each step, so no rounding error adds up along the scale. A step
      // exactly at the upper bound is included.
      const double v = (first + k) * step;
      if (v > to) {
         break;
      }
      steps.push_back(v);
   }
   return steps;
}

int GetStepsThatFit(float pixels, float step, float slope)
{
   // The absolute value is needed because the altitude scale has a negative slope. For 319 pixels,
   // step 50 and slope -0.3, a step takes 15 pixels and the limit is 21 + 3 = 24; the surplus
   // covers the cut fraction and the steps at both ends. A slope of zero gives no steps.
   const float perStep = std::fabs(step * slope);
   return perStep > 0.0f && std::isfinite(pixels) ? static_cast<int>(pixels / perStep) + 3 : 0;
}

bool IsMultiple(float v, float step)
{
   const double q = static_cast<double>(v) / step;
   // The remainder is scaled back to units of v before the test: for step 100, 150 leaves 50 and
   // fails, while 200 and -200 leave 0 and pass.
   return std::fabs(q - std::trunc(q)) * step < 0.1;
}

int AddDashLineToAtlas(PainterGL* painter, const QColor& colour)
{
   return painter->GetAtlas().AddImage(16, {{0.0f, colour}, {0.5f, colour}}, std::string());
}

std::pair<QPolygonF, QRectF> MakePointerPolygon(const QSizeF& size, TipPosition tip, float tipAngle)
{
   const double w = size.width();
   const double h = size.height();
   // Half the tip angle gives the depth of the tip: at 120 degrees and a height of 40 it is 20 /
   // 1.732, about 11.5. The box returned leaves the tip out, so text centred in it stays on the
   // rectangular part.
   const double t = std::tan(tipAngle / 2.0);
   QPolygonF polygon;
   QRectF box;
   switch (tip) {
   case TipPosition::Left: {
      const double l = (h / 2) / t;
      polygon << QPointF(0, h / 2) << QPointF(l, h) << QPointF(w, h) << QPointF(w, 0) << QPointF(l, 0);
      box = QRectF(l, 0, w - l, h);
      break;
   }
   case TipPosition::Right: {
      const double l = (h / 2) / t;
      polygon << QPointF(w, h / 2) << QPointF(w - l, 0) << QPointF(0, 0) << QPointF(0, h) << QPointF(w - l, h);
      box = QRectF(0, 0, w - l, h);
      break;
   }
   case TipPosition::Bottom: {
      const double l = (w / 2) / t;
      polygon << QPointF(w / 2, h) << QPointF(w, h - l) << QPointF(w, 0) << QPointF(0, 0) << QPointF(0, h - l);
      box = QRectF(0, 0, w, h - l);
      break;
   }
   case TipPosition::Top: {
      const double l = (w / 2) / t;
      polygon << QPointF(w / 2, 0) << QPointF(0, l) << QPointF(0, h) << QPointF(w, h) << QPointF(w, l);
      box = QRectF(0, l, w, h - l);
      break;
   }
   }
   return {polygon, box};
}

std::pair<QPolygonF, float> MakeBugPolygon(const QSizeF& size, TipPosition tip, float notchAngle)
{
   const double w = size.width();
   const double h = size.height();
   // The notch takes the middle half of the side and is cut inwards; for a height of 24 and 120
   // degrees it is about 3.5 deep. Every tip other than Left puts it on the right side.
   const double l = (h / 4) / std::tan(notchAngle / 2.0);
   QPolygonF polygon;
   if (tip == TipPosition::Left) {
      polygon << QPointF(l, h / 2) << QPointF(0, 3 * h / 4) << QPointF(0, h) << QPointF(w, h) << QPointF(w, 0)
              << QPointF(0, 0) << QPointF(0, h / 4);
   } else {
      polygon << QPointF(w - l, h / 2) << QPointF(w, h / 4) << QPointF(w, 0) << QPointF(0, 0) << QPointF(0, h)
              << QPointF(w, h) << QPointF(w, 3 * h / 4);
   }
   return {polygon, static_cast<float>(l)};
}

PointerImage MakePointer(PainterGL* painter, int x, int y, const QSize& size, TipPosition tip)
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, size, Qt::transparent);
   // The outline is 2 pixels wide and centred on the polygon's edge, so the shape is made 2 pixels
   // smaller and moved by 1 to keep it inside the image.
   auto [polygon, box] = MakePointerPolygon(QSizeF(size.width() - 2, size.height() - 2), tip, TipAngle120);
   polygon.translate(1, 1);
   p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   p.setBrush(Qt::black);
   p.drawPolygon(polygon);
   // The image is declared after the painter and so destroyed before it; painting has to end while
   // the image still exists.
   p.end();
   PointerImage result;
   // x is the column of the tip for Left and Right, so an image pointing right lies wholly to the
   // left of it. y is the middle row: 200 with a height of 42 starts at 179.
   const int left = tip == TipPosition::Right ? x - size.width() : x;
   const int top = y - size.height() / 2;
   result.imageRect = QRectF(left, top, size.width(), size.height());
   // The extra pixel repeats the shift of the polygon, so that the text box matches the drawn
   // shape.
   result.textBox = box.translated(left + 1, top + 1);
   result.image = painter->GetAtlas().AddImage(image, std::string());
   return result;
}

std::pair<int, QRectF> MakeBug(PainterGL* painter, const QSize& size, TipPosition tip)
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, size, Qt::transparent);
   const QPolygonF polygon = MakeBugPolygon(QSizeF(size), tip, TipAngle120).first;
   p.setPen(Qt::NoPen);
   p.setBrush(GetBugColor());
   p.drawPolygon(polygon);
   p.end();
   return {painter->GetAtlas().AddImage(image, std::string()), QRectF(0, 0, size.width(), size.height())};
}

TorqueArrows PrepareTorqueArrows(PainterGL* painter, float size)
{
   const QSize imageSize(qRound(0.9f * size), qRound(size));
   const QVector<QPointF> arrow = Commons::MakeArrow(QSizeF(0.9 * size, size), 0.35f * size);
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, imageSize, Qt::transparent);
   p.setPen(Qt::NoPen);
   p.setBrush(Commons::GetColor(parameter::Color::Yellow));
   p.drawPolygon(arrow.data(), static_cast<int>(arrow.size()));
   // The yellow image must go into the atlas before red is painted over the same shape.
   const int yellow = painter->GetAtlas().AddImage(image, std::string());
   p.setBrush(Commons::GetColor(parameter::Color::Red));
   p.drawPolygon(arrow.data(), static_cast<int>(arrow.size()));
   p.end();
   const int red = painter->GetAtlas().AddImage(image, std::string());
   const double w = imageSize.width();
   const double h = imageSize.height();
   // Centred on the origin, so that DrawTorqueArrow can turn the arrow about its own middle.
   return {QRectF(-w / 2, -h / 2, w, h), red, yellow};
}

void DrawTorqueArrow(PainterGL* painter, const QRectF& rect, const QPointF& point, vazu::autopilot::TorqueStatus status,
                     vazu::autopilot::Axis axis, int moderate, int strong)
{
   using vazu::autopilot::TorqueStatus;
   // Skipping the arrow while the blink bit is set makes it flash.
   if (status == TorqueStatus::None || item::utils::IsBlinkBitSet()) {
      return;
   }
   const bool negative = status == TorqueStatus::StrongNegative || status == TorqueStatus::ModerateNegative;
   // The one image serves four directions: roll uses 0 or 180 degrees, and pitch adds 90, which
   // gives 90 for positive and 270 for negative torque.
   float angle = negative ? 180.0f : 0.0f;
   if (axis == vazu::autopilot::Axis::Pitch) {
      angle += 90.0f;
   }
   const bool isModerate = status == TorqueStatus::ModerateNegative || status == TorqueStatus::ModeratePositive;
   // The move comes before the rotation, so the arrow turns about the given point and not about
   // the item's origin. The saved matrix is restored afterwards to leave later drawing in place.
   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(point.x()), static_cast<float>(point.y()));
   painter->GetMatrix().rotate(angle, 0.0f, 0.0f, 1.0f);
   painter->SetTopLayer();
   painter->AddImage(rect, isModerate ? moderate : strong);
   painter->SetBaseLayer();
   painter->PopMatrix();
}

} // namespace panel::modern
