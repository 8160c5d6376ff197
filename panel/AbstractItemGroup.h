#pragma once

#include "panel/AbstractItem.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace panel {

// An item that owns an ordered list of children: drawn first to last (later
// ones on top), offered input last to first (the topmost wins).
class AbstractItemGroup : public AbstractItem
{
public:
   using Children = std::vector<std::unique_ptr<AbstractItem>>;

   // Notification codes a group itself reacts to.
   static constexpr unsigned int NotifyEditModeOn = 9;
   static constexpr unsigned int NotifyEditModeOff = 10;

   explicit AbstractItemGroup(const QString& name);
   ~AbstractItemGroup() override;

   void Draw(PainterGL* painter) override;
   void RenderLocal(PainterGL* painter, PainterGL::Local local) override;
   void Notify(unsigned int code) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPinch(const QPoint& p, float scale) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   bool OnOk() override;
   bool OnCancel() override;
   void Unprepare() override;
   void PrepareDraw(PainterGL* painter) override;
   // Its own or any visible child's.
   bool NeedsFrame() const override;

   // Takes ownership; null is ignored.
   virtual void AddItem(AbstractItem* item);
   // Destroys the item when it is a child.
   virtual void Remove(const AbstractItem* item);
   // When old is a child, replacement takes its place and receives old.
   virtual void ReplaceItem(AbstractItem* old, std::unique_ptr<AbstractItem>&& replacement);
   virtual void Clear();

   // Depth first in child order; null when none.
   AbstractItem* FindItem(const QString& name);
   // The topmost child whose geometry holds the point, visible or not.
   AbstractItem* FindItem(const QPoint& p) const;
   Children::iterator Find(const AbstractItem* item);
   Children::const_iterator Find(const AbstractItem* item) const;
   bool Contains(const AbstractItem* item) const;
   bool IsLast(const AbstractItem* item) const;
   // p in the coordinates of item's geometry to those of the root group's
   // parent; (-1, -1) when the item is not in the tree.
   QPoint MapToScreen(const QPoint& p, const AbstractItem* item) const;
   // What lies over the item: the rectangles of the visible items drawn
   // after it (a group counts by its visible members), in the coordinates
   // MapToScreen gives; empty when the item is not in the tree.
   std::vector<QRect> GetOverlayRects(const AbstractItem* item) const;
   // The groups from this one down to the one holding item; empty if none.
   std::vector<AbstractItem*> GetOwners(const AbstractItem* item);
   static bool OwnerSearchRecursive(AbstractItemGroup* group, const AbstractItem* item,
                                    std::vector<AbstractItem*>& owners);

   const Children& GetChildren() const noexcept { return m_children; }
   bool IsEditMode() const noexcept { return m_editMode; }
   void SetEditMode(bool on) noexcept { m_editMode = on; }

protected:
   // Takes ownership at a place of the child order (clamped to the end);
   // null is ignored.
   void InsertItem(std::size_t index, std::unique_ptr<AbstractItem>&& item);

private:
   std::optional<QPoint> Map(const QPoint& p, const AbstractItem* item) const;
   // The visible members from the index on, moved by origin.
   void AddVisibleRects(std::size_t from, const QPoint& origin, std::vector<QRect>& rects) const;
   bool AddOverlayRects(const AbstractItem* item, const QPoint& origin, std::vector<QRect>& rects) const;
   // Offers a point event to the visible children holding the point, with
   // the point in each child's coordinates.
   template <typename Offer>
   bool OfferAt(const QPoint& p, Offer&& offer);

   Children m_children;
   bool m_editMode = false;
};

// The plain concrete group.
class SimpleGroup : public AbstractItemGroup
{
public:
   using AbstractItemGroup::AbstractItemGroup;
   void Initialize(PainterGL* painter) override;
};

} // namespace panel
