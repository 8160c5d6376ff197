/*
 * Lays out groups of thin vertical bars across an item and draws them in two stages. AddGroup
 * collects the references; PrepareDraw then places groups and bars and paints titles and letters
 * into one atlas image from those rectangles. Draw reuses that image and goes down through the
 * groups to the bars, which read the live values. Measuring and placing both go by the Style, so a
 * changed measure, like a newly added group, needs PrepareDraw again.
 */
#include "panel/gauges/minibar/Minibar.h"

#include "foundation/geometry/ThickShape2D.h"
#include "foundation/log/Log.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QPainter>

#include <algorithm>

namespace panel::minibar {

// A bar with no parameter has a count of 0 and still gets the width of a single bar, so its place
// in the group remains. With the default sizes four columns take 4 * 4 + 3 * 2 = 22 pixels.
int Style::GetBarWidth(int count) const
{
   if (count <= 1) {
      return barWidth;
   }
   return count * columnWidth + (count - 1) * columnGap;
}

void Style::SetColors(const QColor& first, const QColor& second)
{
   m_colors[0] = first;
   m_colors[1] = second;
}

int Bar::GetCount() const
{
   return m_reference.parameter != nullptr ? m_reference.parameter->GetCount() : 0;
}

void Bar::SetRects(const QRect& outer, int topInset, int bottomInset)
{
   m_outer = outer;
   m_bar = outer.adjusted(0, topInset, 0, -bottomInset);
}

namespace {

// A value older than the freshness limit is crossed.
bool IsStaleStamp(std::uint32_t stamp)
{
   return !common::IsFreshStamp(stamp, common::GetTime());
}

} // namespace

bool Bar::IsStale() const
{
   return m_reference.parameter == nullptr || IsStaleStamp(m_reference.parameter->GetTimeStamp(m_reference.index));
}

// The caller must have checked that the parameter is set and the bar rectangle is not empty: the
// pointer is dereferenced and the length is a divisor.
std::uint32_t Bar::DrawColumn(PainterGL* painter, float x, float thickness, int index) const
{
   const parameter::Parameter& p = *m_reference.parameter;
   // One read for the fill and the cross: the only read of the value in
   // the frame, which its room to move then stands for.
   const common::StampedValue<float> read = p.GetStampedValueSystem(index);
   const float v = read.value;
   // QRect's bottom is the last pixel row inside it, hence the + 1: rows 18 to 97 make a length of
   // 80.
   const float length = static_cast<float>(m_bar.bottom() - m_bar.top() + 1);
   // A fill that moves less than half a pixel, in its band, shows no change.
   p.ShownOnScale(index, 0.5f / (length * static_cast<float>(PainterGL::s_fRetina)));
   geometry::ThickLineSegment2D<float> segment;
   segment.x = x;
   segment.y = static_cast<float>(m_bar.bottom());
   segment.dx = 0.0f;
   segment.dy = -length;
   segment.halfThickness = thickness / 2.0f;
   Commons::DrawBar(painter, segment, 0.0f, p.GetBands().GetRelative(v),
                    Commons::GetColor(p.GetBands().GetColorType(v)));
   return read.ms;
}

void Bar::Draw(PainterGL* painter, const Style& style) const
{
   if (m_reference.parameter == nullptr || m_bar.isEmpty()) {
      return;
   }
   const int n = GetCount();
   // Crossed also when the reference is none of the columns.
   bool stale = true;
   if (n == 1) {
      stale = IsStaleStamp(
         DrawColumn(painter, static_cast<float>((m_bar.left() + m_bar.right()) / 2), style.barWidth, m_reference.index));
   } else {
      // x is the centre of a column, so it starts half a column in: with widths of 4 and gaps of 2
      // the centres lie 2, 8 and 14 pixels from the left edge.
      float x = static_cast<float>(m_bar.left()) + static_cast<float>(style.columnWidth) / 2.0f;
      for (int i = 0; i < n; ++i) {
         const std::uint32_t stamp = DrawColumn(painter, x, style.columnWidth, i);
         // Each column is drawn, but the referenced one alone decides the cross over the whole
         // bar, by the stamp read together with its value.
         if (i == m_reference.index) {
            stale = IsStaleStamp(stamp);
         }
         x += static_cast<float>(style.columnWidth + style.columnGap);
      }
   }
   if (stale) {
      painter->AddCross(QRectF(m_bar));
   }
}

Group::Group(const QString& title, const std::vector<item::utils::ParIndTit>& references) : m_title(title)
{
   m_bars.reserve(references.size());
   for (const item::utils::ParIndTit& r : references) {
      m_bars.emplace_back(r);
   }
}

int Group::GetWidth(const Style& style) const
{
   // Starting one gap below zero cancels the gap added after the last bar: two single bars give
   // -10 + 17 + 17 = 24, which is 7 + 10 + 7. Without bars the width would be negative; AddGroup
   // prevents that by ignoring empty lists.
   int width = -static_cast<int>(style.barGap);
   for (const Bar& bar : m_bars) {
      width += style.GetBarWidth(bar.GetCount()) + style.barGap;
   }
   return width;
}

void Group::Layout(const QRect& rect, const Style& style)
{
   m_rect = rect;
   // The integer division comes before the scaling: a text size of 11 gives 16 above the bar and
   // 26 below.
   const int top = Commons::GetPixel(style.textSize * 3 / 2);
   const int bottom = Commons::GetPixel(style.textSize * 12 / 5);
   int x = rect.left();
   for (Bar& bar : m_bars) {
      const int w = style.GetBarWidth(bar.GetCount());
      bar.SetRects(QRect(QPoint(x, rect.top()), QPoint(x + w - 1, rect.bottom())), top, bottom);
      x += w + style.barGap;
   }
}

void Group::Draw(PainterGL* painter, const Style& style) const
{
   for (const Bar& bar : m_bars) {
      bar.Draw(painter, style);
   }
}

std::vector<item::utils::ParIndTit> Group::GetVecPIT() const
{
   std::vector<item::utils::ParIndTit> list;
   list.reserve(m_bars.size());
   for (const Bar& bar : m_bars) {
      list.push_back(bar.GetReference());
   }
   return list;
}

Minibar::Minibar(const QColor& background)
   : AbstractItemConfig(QStringLiteral("Minibar"), QRect()), m_background(background)
{
}

void Minibar::AddGroup(const QString& title, const std::vector<item::utils::ParIndTit>& references)
{
   if (!references.empty()) {
      m_groups.emplace_back(title, references);
   }
}

GroupData Minibar::GetGroupData() const
{
   GroupData data;
   data.reserve(m_groups.size());
   for (const Group& g : m_groups) {
      data.emplace_back(g.GetTitle(), g.GetVecPIT());
   }
   return data;
}

void Minibar::Layout()
{
   if (m_groups.empty()) {
      return;
   }
   const int m = m_style.margin;
   const QRect inner(QPoint(m, m), QPoint(GetWidth() - 1 - m, GetHeight() - 1 - m));
   int sum = 0;
   for (const Group& g : m_groups) {
      sum += g.GetWidth(m_style);
   }
   // This gap holds only when the groups are wider than the strip; they then start at the left
   // margin and run past the right one.
   int gap = 5;
   int x = inner.left();
   if (GetWidth() - 2 * m < sum) {
      TARVO_WARN(panel, "Group total width is too large.");
   } else {
      // Shares the free width among the spaces before, between and after the groups. With width
      // 200, margin 2 and two groups totalling 160, 36 / 3 gives gaps of 12 and the first group
      // starts at 14. A remainder of the division stays at the right.
      gap = (GetWidth() - 2 * m - sum) / static_cast<int>(m_groups.size() + 1);
      x += gap;
   }
   TARVO_LOG(panel, "Minibar Layout ({}, {}, {}, {}) {} {}", inner.left(), inner.top(), inner.right(), inner.bottom(),
             x, gap);
   for (Group& g : m_groups) {
      const int w = g.GetWidth(m_style);
      g.Layout(QRect(QPoint(x, inner.top()), QPoint(x + w - 1, inner.bottom())), m_style);
      x += w + gap;
   }
}

QImage Minibar::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), m_background);
   QFont font = Commons::GetFontPixel(m_style.textSize);
   font.setWeight(75);
   p.setFont(font);
   const int wide = Commons::GetPixel(20);
   const int b = Commons::GetPixel(11);
   for (const Group& g : m_groups) {
      p.setPen(GetStdColor(Color::White));
      const QRect r = g.GetRect();
      p.drawText(QRect(QPoint(r.left() - wide, r.top()), QPoint(r.right() + wide, r.bottom())),
                 Qt::AlignTop | Qt::AlignHCenter, g.GetTitle());
      for (const Bar& bar : g.GetBars()) {
         const QString title = QString::fromStdString(
            bar.GetReference().parameter != nullptr
               ? bar.GetReference().GetTitle(parameter::NameLength::Abbreviation, false)
               : bar.GetReference().title);
         const QRect o = bar.GetOuterRect();
         // Room for two rows of height b at the foot of the bar, widened by half of b on each side
         // because a letter can be wider than a thin bar. A one-letter title fills the upper row
         // only.
         QRect letter(QPoint(o.left() - b / 2, o.bottom() - 2 * b - 2), QPoint(o.right() + b / 2, o.bottom()));
         for (int i = 0; i < std::min(2, static_cast<int>(title.size())); ++i) {
            p.drawText(letter, Qt::AlignTop | Qt::AlignHCenter, title.mid(i, 1));
            letter.translate(0, b);
         }
      }
   }
   p.end();
   return image;
}

void Minibar::PrepareDraw(PainterGL* painter)
{
   // The background takes its positions from the group and bar rectangles, so the layout has to
   // come first.
   Layout();
   m_image = painter->GetAtlas().AddImage(CreateBackground(), std::string());
}

void Minibar::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_image);
   for (const Group& g : m_groups) {
      g.Draw(painter, m_style);
   }
}

} // namespace panel::minibar
