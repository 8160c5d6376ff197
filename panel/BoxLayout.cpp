/*
 * Lays children out in a row or column and draws the gaps, frame and resize handles. LayoutAlong
 * serves both directions: it sums the lengths the children suggest, hands the remainder to the
 * stretches or the one stretchable child, then sizes and places the children in order. It runs
 * from PrepareDraw and on NotifyLayout; the SetItem methods don't call it, so their sizes are
 * fitted into the row or column by the next pass. The stretchable child is a plain pointer that
 * Remove, ReplaceItem and Clear keep in step with the children.
 */
#include "panel/BoxLayout.h"

#include <QColor>

#include <array>
#include <typeinfo>

namespace panel {

namespace {

// Red goes into the lowest byte and alpha into the highest: 160, 64, 160, 112 gives 0x70a040a0.
// Each part has to lie in 0 to 255, or it would spill into its neighbour.
unsigned int Pack(int r, int g, int b, int a)
{
   return static_cast<unsigned int>(r) | (static_cast<unsigned int>(g) << 8) | (static_cast<unsigned int>(b) << 16)
        | (static_cast<unsigned int>(a) << 24);
}

} // namespace

namespace item {

SpaceItem::SpaceItem(int n) : AbstractItem(QStringLiteral("space"), QRect(0, 0, n, n)), m_n(n)
{
   SetVisible(false);
}

void SpaceItem::SetSpace(int n)
{
   m_n = n;
   SetGeometry(QRect(GetGeometry().topLeft(), QSize(n, n)));
}

void SpaceItem::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddArea(QRectF(0, 0, GetWidth(), GetHeight()), Pack(160, 64, 160, 112));
}

StretchItem::StretchItem(int factor) : AbstractItem(QStringLiteral("stretch"), QRect(0, 0, 0, 0)), m_factor(factor)
{
   SetVisible(false);
}

void StretchItem::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddArea(QRectF(1, 1, GetWidth() - 2, GetHeight() - 2), Pack(32, 128, 240, 112));
}

} // namespace item

// Common --------------------------------------------------------------------

bool AbstractBoxLayout::IsSpace(const AbstractItem* item) const
{
   // The exact type counts, so a subclass of SpaceItem is no space. The null test comes first
   // because typeid on a dereferenced null pointer throws.
   return item != nullptr && typeid(*item) == typeid(item::SpaceItem);
}

bool AbstractBoxLayout::IsStretch(const AbstractItem* item) const
{
   return item != nullptr && typeid(*item) == typeid(item::StretchItem);
}

bool AbstractBoxLayout::IsStretchAtBack() const
{
   return !GetChildren().empty() && IsStretch(GetChildren().back().get());
}

void AbstractBoxLayout::Notify(unsigned int code)
{
   if (code == NotifyLayout) {
      Layout();
   }
   AbstractItemGroupEdit::Notify(code);
}

void AbstractBoxLayout::PrepareDraw(PainterGL* painter)
{
   AbstractItemGroupEdit::PrepareDraw(painter);
   Layout();
   opengl::TextureAtlas::Stops stops;
   stops.emplace_back(0.0f, QColor(Qt::gray));
   // Draw uses these atlas numbers, so PrepareDraw has to come before it; until then they are -1.
   m_framePen = painter->GetAtlas().AddImage(8, std::move(stops), "");
   m_resizeV = painter->AddToAtlas(pixmap::Id::ResizeV, "");
   m_resizeH = painter->AddToAtlas(pixmap::Id::ResizeH, "");
}

void AbstractBoxLayout::Remove(const AbstractItem* item)
{
   // Forgets the pointer while the item is still a child, so that it never outlasts the item's
   // place in the group.
   if (item != nullptr && item == m_stretchable && Contains(item)) {
      m_stretchable = nullptr;
   }
   AbstractItemGroupEdit::Remove(item);
}

void AbstractBoxLayout::ReplaceItem(AbstractItem* old, std::unique_ptr<AbstractItem>&& replacement)
{
   if (old != nullptr && old == m_stretchable && Contains(old)) {
      // Read before the base class call, since the move may leave replacement empty.
      m_stretchable = replacement.get();
   }
   AbstractItemGroupEdit::ReplaceItem(old, std::move(replacement));
}

void AbstractBoxLayout::Clear()
{
   m_stretchable = nullptr;
   AbstractItemGroupEdit::Clear();
}

QRect AbstractBoxLayout::GetResizeHandle(const AbstractItem* item) const
{
   // Their length follows from what the others leave, so there is nothing to drag.
   if (IsStretch(item) || item == m_stretchable) {
      return {};
   }
   if (IsSpace(item)) {
      // With a pixel added at each end, even a gap of length 0 has a handle 2 pixels long.
      return item->GetGeometry().adjusted(-1, -1, 1, 1); // the whole gap
   }
   return AbstractItemGroupEdit::GetResizeHandle(item);
}

QRect AbstractBoxLayout::GetPanHandle(const AbstractItem*) const
{
   // The order of the children decides where they stand, so none gets a handle for moving.
   return {};
}

void AbstractBoxLayout::Draw(PainterGL* painter)
{
   AbstractItemGroupEdit::Draw(painter);
   if (!IsEditMode()) {
      return;
   }
   const auto w = static_cast<float>(GetWidth());
   const auto h = static_cast<float>(GetHeight());
   painter->SetBaseLayer();
   painter->AddArea(QRectF(0, 0, w, h), Pack(96, 96, 96, 32));
   painter->SetTopLayer();
   const std::array<QPointF, 5> frame = {QPointF(1, 1), QPointF(w - 1, 1), QPointF(w - 1, h - 1), QPointF(1, h - 1),
                                         QPointF(1, 1)};
   painter->AddPolyline(frame, m_framePen, 1.5f, false, 0);
   if (!IsResizeEnabled()) {
      return;
   }
   for (const auto& c : GetChildren()) {
      // A space is dragged by its whole area without a picture, and the size setters refuse items
      // with an aspect ratio.
      if (IsStretch(c.get()) || IsSpace(c.get()) || c->GetAspectRatio() > 0) {
         continue;
      }
      const QRect handle = GetResizeHandle(c.get());
      if (!handle.isNull()) {
         painter->AddImage(QRectF(handle), handle.width() > handle.height() ? m_resizeV : m_resizeH);
      }
   }
}

// Takes two passes, as a stretch's share is known only once the other lengths are summed. With an
// inner length of 300, children suggesting 80 and 120 and stretches of factor 1 and 3, 100 is
// free, 25 a unit, and the stretches get 25 and 75.
bool AbstractBoxLayout::LayoutAlong(bool horizontal)
{
   const int innerW = GetWidth() - 2 * m_margin;
   const int innerH = GetHeight() - 2 * m_margin;
   const int innerLength = horizontal ? innerW : innerH;
   const int innerCross = horizontal ? innerH : innerW;
   auto suggest = [&](const AbstractItem& c) {
      return horizontal ? c.SuggestWidth(innerCross) : c.SuggestHeight(innerCross);
   };
   auto length = [&](const AbstractItem& c) { return horizontal ? c.GetWidth() : c.GetHeight(); };
   auto setSize = [&](AbstractItem& c, int along) {
      QRect g = c.GetGeometry();
      g.setSize(horizontal ? QSize(along, innerCross) : QSize(innerCross, along));
      c.SetGeometry(g);
   };

   int total = 0;
   int used = 0;
   for (const auto& c : GetChildren()) {
      if (IsStretch(c.get())) {
         total += static_cast<const item::StretchItem&>(*c).GetFactor();
      } else {
         used += suggest(*c);
      }
   }
   int free = innerLength - used;
   if (m_stretchable != nullptr && Contains(m_stretchable)) {
      // Its present length is taken out of the sum again: with 300 inside, 200 used and 50 of that
      // its own, it becomes 150. Nothing is then free, so stretches shrink to 0.
      setSize(*m_stretchable, innerLength - (used - length(*m_stretchable)));
      free = 0;
   }
   const float perUnit = total == 0 ? 0.0f : static_cast<float>(free) / static_cast<float>(total);
   int at = m_margin;
   for (const auto& c : GetChildren()) {
      // The cast drops fractions, so the stretches can end a little short: 100 free over factors 1
      // and 2 gives 33 and 66.
      const int along = IsStretch(c.get()) ? static_cast<int>(
                           static_cast<float>(static_cast<const item::StretchItem&>(*c).GetFactor()) * perUnit)
                                           : suggest(*c);
      setSize(*c, along);
      // Every child fills the inner cross length, so each alignment places
      // it at the margin.
      const QPoint to = horizontal ? QPoint(at, m_margin) : QPoint(m_margin, at);
      c->Move(to, IsEditMode());
      at += along;
   }
   return true;
}

// Horizontal ----------------------------------------------------------------------

LayoutHorizontal::LayoutHorizontal(Align align)
   : AbstractBoxLayout(QStringLiteral("hbox")), m_align(static_cast<int>(align))
{
}

bool LayoutHorizontal::Layout()
{
   return LayoutAlong(true);
}

void LayoutHorizontal::SetItemAbsoluteSize(AbstractItem& item, int n) const
{
   if (item.GetAspectRatio() <= 0) {
      item.SetGeometry(QRect(item.GetGeometry().topLeft(), QSize(n, GetHeight())));
   }
}

void LayoutHorizontal::SetItemRelativeSize(AbstractItem& item, float f) const
{
   if (item.GetAspectRatio() <= 0) {
      // f is a share of the full width, margin included, rounded to the nearest pixel: 0.25 of 603
      // gives 151.
      const int w = static_cast<int>(f * static_cast<float>(GetWidth()) + 0.5f);
      item.SetGeometry(QRect(item.GetGeometry().topLeft(), QSize(w, GetHeight())));
   }
}

void LayoutHorizontal::SetItemStrechable(AbstractItem& item)
{
   if (item.GetAspectRatio() > 0) {
      return;
   }
   SetStrechable(&item);
   // The square is only a starting size; Layout later gives the item its real length.
   item.SetGeometry(QRect(item.GetGeometry().topLeft(), QSize(GetHeight(), GetHeight())));
}

QRect LayoutHorizontal::GetResizeHandle(const AbstractItem* item) const
{
   const QRect base = AbstractBoxLayout::GetResizeHandle(item);
   if (IsSpace(item) || base.isNull()) {
      return base;
   }
   const QRect g = item->GetGeometry();
   const int m = (g.top() + g.bottom()) / 2;
   // Centred on the right edge and reaching inwards: for a child at x 100 of width 80, right() is
   // 179 and the handle covers 154 to 179, both included.
   return QRect(QPoint(g.right() - 25, m - 25), QPoint(g.right(), m + 25));
}

// Vertical ------------------------------------------------------------------------

LayoutVertical::LayoutVertical(Align align)
   : AbstractBoxLayout(QStringLiteral("vbox")), m_align(static_cast<int>(align))
{
}

bool LayoutVertical::Layout()
{
   return LayoutAlong(false);
}

void LayoutVertical::SetItemAbsoluteSize(AbstractItem& item, int n) const
{
   if (item.GetAspectRatio() <= 0) {
      item.SetGeometry(QRect(item.GetGeometry().topLeft(), QSize(GetWidth(), n)));
   }
}

void LayoutVertical::SetItemRelativeSize(AbstractItem& item, float f) const
{
   if (item.GetAspectRatio() <= 0) {
      // The cast truncates, so 0.25 of 603 gives 150, where a row would give 151.
      const int h = static_cast<int>(static_cast<float>(GetHeight()) * f); // no rounding here
      item.SetGeometry(QRect(item.GetGeometry().topLeft(), QSize(GetWidth(), h)));
   }
}

void LayoutVertical::SetItemStrechable(AbstractItem& item)
{
   if (item.GetAspectRatio() > 0) {
      return;
   }
   SetStrechable(&item);
   item.SetGeometry(QRect(item.GetGeometry().topLeft(), QSize(GetWidth(), GetWidth())));
}

QRect LayoutVertical::GetResizeHandle(const AbstractItem* item) const
{
   const QRect base = AbstractBoxLayout::GetResizeHandle(item);
   if (IsSpace(item) || base.isNull()) {
      return base;
   }
   const QRect g = item->GetGeometry();
   const int m = (g.left() + g.right()) / 2;
   // The row's handle turned: 51 wide and 26 high, which is how Draw tells the two pictures apart.
   return QRect(QPoint(m - 25, g.bottom() - 25), QPoint(m + 25, g.bottom()));
}

} // namespace panel
