/*
 * Keeps a group's children in two lists and stacks them in a column. PrepareDraw runs Layout,
 * which takes the group's width from its widest item; the dynamic variant places the visible items
 * again after each Draw. Both layouts place the front items first, because the room left under
 * them decides whether and where the centre block goes.
 */
#include "panel/GroupVertical.h"

#include <algorithm>
#include <cmath>

namespace panel {

Group::Group() : AbstractItemGroup(QStringLiteral("group")) {}

void Group::AddToFront(std::unique_ptr<AbstractItem>&& item)
{
   if (item) {
      m_front.push_back(item.get());
      InsertItem(m_front.size() - 1, std::move(item));
   }
}

void Group::AddToCenter(std::unique_ptr<AbstractItem>&& item)
{
   if (item) {
      m_center.push_back(item.get());
      // Centre items follow all front items among the children, so the index counts both lists:
      // after 2 front items the first centre item goes to index 2.
      InsertItem(m_front.size() + m_center.size() - 1, std::move(item));
   }
}

void Group::Initialize(PainterGL*) {}

void Group::PrepareDraw(PainterGL* painter)
{
   AbstractItemGroup::PrepareDraw(painter);
   Layout();
}

GroupVertical::GroupVertical(Align align) : m_align(align) {}

int GroupVertical::GetX(int itemWidth, int width) const noexcept
{
   switch (m_align) {
   case Align::Centre: return (width - itemWidth) / 2;
   case Align::Right: return width - itemWidth;
   case Align::Left: break;
   }
   return 0;
}

int GroupVertical::CentreStart(int t, int b, int h, int s) noexcept
{
   const int half = s / 2;
   const int mid = static_cast<int>(std::trunc(h * 0.5));
   // With h and b 600 and s 200, a front list ending at 100 leaves the block on the middle,
   // starting at 200. With t 250 only 50 remain above the middle, less than half the block, so it
   // centres between 250 and 600 and starts at 325.
   const int centre = (mid - t > half && b - mid > half) ? mid : (t + b) / 2;
   return centre - half;
}

bool GroupVertical::Layout()
{
   int w = 0;
   int s = 0;
   for (const AbstractItem* item : GetFront()) {
      w = std::max(w, item->GetWidth());
   }
   for (const AbstractItem* item : GetCenter()) {
      w = std::max(w, item->GetWidth());
      s += item->GetHeight();
   }

   QRect r = GetGeometry();
   switch (GetAlign()) {
   case Align::Left: r.setRight(r.left() + w - 1); break;
   case Align::Right: r.setLeft(r.right() - w + 1); break;
   case Align::Centre:
      // setLeft keeps the right edge and so changes the width; the right edge is therefore set
      // afterwards, from the new left.
      r.setLeft(r.left() + (r.width() - w) / 2);
      r.setRight(r.left() + w - 1);
      break;
   }
   SetGeometry(r);

   int y = 0;
   int t = 0;
   for (AbstractItem* item : GetFront()) {
      item->Move(QPoint(GetX(item->GetWidth(), w), y), false);
      y += item->GetHeight();
      t = item->GetGeometry().bottom();
   }
   const int h = GetHeight();
   const int b = h;
   if (s > b - t) {
      return false;
   }
   y = CentreStart(t, b, h, s);
   for (AbstractItem* item : GetCenter()) {
      item->Move(QPoint(GetX(item->GetWidth(), w), y), false);
      y += item->GetHeight();
   }
   return true;
}

void GroupVerticalDynamic::Draw(PainterGL* painter)
{
   GroupVertical::Draw(painter);
   LayoutDynamic();
}

bool GroupVerticalDynamic::LayoutDynamic()
{
   const int w = GetWidth();
   int s = 0;
   for (const AbstractItem* item : GetCenter()) {
      if (item->IsVisible()) {
         s += item->GetHeight();
      }
   }
   int y = 0;
   for (AbstractItem* item : GetFront()) {
      if (item->IsVisible()) {
         item->Move(QPoint(GetX(item->GetWidth(), w), y), true);
         y += item->GetHeight();
      }
   }
   const int t = y;
   const int h = GetHeight();
   const int b = h;
   // The front items have already moved when this gives up; only the centre items keep their
   // places.
   if (s > b - t) {
      return false;
   }
   y = CentreStart(t, b, h, s);
   for (AbstractItem* item : GetCenter()) {
      if (item->IsVisible()) {
         item->Move(QPoint(GetX(item->GetWidth(), w), y), true);
         y += item->GetHeight();
      }
   }
   return true;
}

} // namespace panel
