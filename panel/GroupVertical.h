#pragma once

#include "panel/AbstractItemGroup.h"

#include <memory>
#include <vector>

namespace panel {

// An item group whose children come in two ordered lists: a front list
// stacked from the top edge down and a centre list placed as one block in
// the middle of the height left over. The children are the front items
// first, then the centre items, each list in its order.
class Group : public AbstractItemGroup
{
public:
   Group();

   void AddToFront(std::unique_ptr<AbstractItem>&& item);
   void AddToCenter(std::unique_ptr<AbstractItem>&& item);

   void Initialize(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   // False when the centre block does not fit the height left over (it is
   // then left where it is).
   virtual bool Layout() = 0;

   const std::vector<AbstractItem*>& GetFront() const noexcept { return m_front; }
   const std::vector<AbstractItem*>& GetCenter() const noexcept { return m_center; }

private:
   // In list order; the items are owned as the group's children.
   std::vector<AbstractItem*> m_front;
   std::vector<AbstractItem*> m_center;
};

// A column of items, laid out when prepared: the group becomes as wide as
// its widest item, every item aligned in that width.
class GroupVertical : public Group
{
public:
   enum class Align
   {
      Left = 0,
      Right = 1,
      Centre = 2,
   };

   explicit GroupVertical(Align align);

   // The x of an item of the given width in a column of the given width.
   int GetX(int itemWidth, int width) const noexcept;
   bool Layout() override;

   Align GetAlign() const noexcept { return m_align; }

protected:
   // Where the centre block of height s starts between t and b in a group
   // of height h.
   static int CentreStart(int t, int b, int h, int s) noexcept;

private:
   Align m_align;
};

// A column laid out again every frame, counting only the visible items, which
// glide to their new places when a neighbour is shown, hidden or resized.
// The group's own rectangle stays as it is.
class GroupVerticalDynamic : public GroupVertical
{
public:
   using GroupVertical::GroupVertical;

   void Draw(PainterGL* painter) override;
   bool LayoutDynamic();
};

} // namespace panel
