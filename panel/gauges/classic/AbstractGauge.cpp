/*
 * Supplies what the classic gauges build on: shared pictures, conversion between relative and
 * pixel coordinates, the common scale style and the parsing of item names. The pictures sit in one
 * static holder that the setters fill and the getters read, so a change reaches each gauge that
 * asks afterwards. Pixel results follow the item's current width and height, so positions computed
 * before a resize have to be computed again.
 */
#include "panel/gauges/classic/AbstractGauge.h"

#include <QPainter>
#include <QStringList>

namespace panel::gauge {

namespace {

// Loaded once at start by the program, before any gauge draws.
struct SharedPictures
{
   std::unique_ptr<QPixmap> round;
   std::unique_ptr<QPixmap> rect;
   std::unique_ptr<QPixmap> needleCenter;
};

// Starts with three null pointers. Pixmaps are created only in the setters, because a QPixmap
// needs the GUI application to exist first.
SharedPictures& Pictures()
{
   static SharedPictures pictures;
   return pictures;
}

// Meant for sizes of zero or more: 2.5 gives 3, but the cast cuts toward zero, so -1.2 would give
// 0.
int RoundPixels(double v)
{
   return static_cast<int>(v + 0.5);
}

} // namespace

AbstractGauge::AbstractGauge(const QString& name, PitLists&& lists)
   : AbstractItemConfig(name, QRect()), m_lists(std::move(lists))
{
   SetAspectRatio(1.0f);
}

// A file that fails to load leaves a non-null pointer to a null pixmap, which is why users test
// both.
void AbstractGauge::SetNeedleCenter(const QString& file)
{
   Pictures().needleCenter = std::make_unique<QPixmap>(file);
}

// Replacing a picture destroys the old pixmap, so pointers obtained from the getters before this
// call must not be used after it.
void AbstractGauge::SetDefaultBackgrounds(const QString& round, const QString& rect)
{
   Pictures().round = std::make_unique<QPixmap>(round);
   Pictures().rect = std::make_unique<QPixmap>(rect);
}

const QPixmap* AbstractGauge::GetRoundBase() noexcept
{
   return Pictures().round.get();
}

const QPixmap* AbstractGauge::GetRectBase() noexcept
{
   return Pictures().rect.get();
}

const QPixmap* AbstractGauge::GetNeedleCenter() noexcept
{
   return Pictures().needleCenter.get();
}

QPointF AbstractGauge::RelToAbsF(const QPointF& p) const
{
   return {GetWidth() * (p.x() + 1.0) / 2.0, GetHeight() * (p.y() + 1.0) / 2.0};
}

geometry::Vector2D<float> AbstractGauge::RelToAbsG(float x, float y) const
{
   const QPointF p = RelToAbsF(QPointF(x, y));
   return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// The centre is in -1..+1 units, but the size is a fraction of the full width and height. On a 200
// x 200 gauge, centre (0, 0.42) with size 0.24 x 0.075 gives a 48 x 15 box at (76, 134.5).
QRectF AbstractGauge::RelToAbs(const QPointF& centre, const QSizeF& size) const
{
   const QPointF c = RelToAbsF(centre);
   const double w = RoundPixels(GetWidth() * size.width());
   const double h = RoundPixels(GetHeight() * size.height());
   return {c.x() - w / 2, c.y() - h / 2, w, h};
}

// The inverse of RelToAbsG; width and height must not be zero.
geometry::Vector2D<float> AbstractGauge::AbsToRelG(float x, float y) const
{
   return {2.0f * x / static_cast<float>(GetWidth()) - 1.0f, 2.0f * y / static_cast<float>(GetHeight()) - 1.0f};
}

int AbstractGauge::GetScaleRadius(int size)
{
   return RoundPixels(size * 0.45);
}

// Lengths and the label offset grow with the size, while line widths, band and font stay fixed:
// size 200 gives -12 for major, -8 for minor and -23 for labels.
scale::style::Style AbstractGauge::CreateStyle(int size)
{
   const auto s = static_cast<float>(size);
   scale::style::Style style;
   style.major = {-0.06f * s, 2.8f};
   style.minor = {-0.04f * s, 1.2f};
   style.bandWidth = 4.0f;
   style.font = {"Orvelant", 19, true};
   style.majorOffset = 0.0f;
   style.minorOffset = 0.0f;
   style.labelOffset = -0.115f * s;
   style.bandOffset = 1.8f;
   return style;
}

QString AbstractGauge::ToUpper(const std::string& text)
{
   return QString::fromStdString(text).toUpper();
}

// The first part is the index and the last is the tag: "3:ias" gives 3 and "ias", "3:a:b" gives 3
// and "b". A name without a colon comes back whole with index 0.
std::pair<unsigned int, QString> AbstractGauge::GetIndexName() const
{
   const QStringList parts = GetName().split(QLatin1Char(':'), Qt::KeepEmptyParts);
   if (parts.size() < 2) {
      return {0u, GetName()};
   }
   bool ok = false;
   const unsigned int index = parts.front().toUInt(&ok, 10);
   return {ok ? index : 0u, parts.back()};
}

void AbstractGauge::DrawNeedleCenter(QPainter& p) const
{
   const QPixmap* cap = GetNeedleCenter();
   if (cap == nullptr || cap->isNull()) {
      return;
   }
   // The cap scales with the width alone: 200 pixels give a 28 pixel square starting at 86.
   const double side = 0.14 * GetWidth();
   p.drawPixmap(QRectF(GetWidth() / 2.0 - side / 2, GetHeight() / 2.0 - side / 2, side, side), *cap,
                QRectF(cap->rect()));
}

} // namespace panel::gauge
