#pragma once

#include "panel/AbstractItemGroupEdit.h"

namespace panel {

namespace item {

// A fixed gap of n pixels (n x n, invisible; drawn only in edit mode).
class SpaceItem : public AbstractItem
{
public:
   explicit SpaceItem(int n);
   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}
   int GetSpace() const noexcept { return m_n; }
   // The new size and an n x n rectangle at the same top left.
   void SetSpace(int n);

private:
   int m_n;
};

// A flexible gap that takes its share of the free length by its factor.
class StretchItem : public AbstractItem
{
public:
   explicit StretchItem(int factor);
   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}
   int GetFactor() const noexcept { return m_factor; }
   void SetFactor(int factor) noexcept { m_factor = factor; }

private:
   int m_factor;
};

} // namespace item

// A row or column of children inside the layout's rectangle less a margin:
// fixed spaces, stretches sharing the free length by factor, and at most
// one stretchable child that takes all the others leave. In edit mode the
// children can be resized by a handle on their far edge.
class AbstractBoxLayout : public AbstractItemGroupEdit
{
public:
   enum class Orientation
   {
      Horizontal = 0,
      Vertical = 1,
   };

   static constexpr unsigned int NotifyLayout = 8;

   using AbstractItemGroupEdit::AbstractItemGroupEdit;

   void Draw(PainterGL* painter) override;
   void Notify(unsigned int code) override;
   void PrepareDraw(PainterGL* painter) override;
   void Remove(const AbstractItem* item) override;
   void ReplaceItem(AbstractItem* old, std::unique_ptr<AbstractItem>&& replacement) override;
   void Clear() override;
   QRect GetResizeHandle(const AbstractItem* item) const override;
   QRect GetPanHandle(const AbstractItem* item) const override;

   virtual bool Layout() = 0;
   virtual void SetItemAbsoluteSize(AbstractItem& item, int n) const = 0;
   virtual void SetItemRelativeSize(AbstractItem& item, float f) const = 0;
   // Refused for an item with an aspect ratio.
   virtual void SetItemStrechable(AbstractItem& item) = 0;
   virtual Orientation GetOrientation() const = 0;

   void SetStrechable(AbstractItem* item) noexcept { m_stretchable = item; }
   AbstractItem* GetStrechable() const noexcept { return m_stretchable; }
   bool IsSpace(const AbstractItem* item) const;
   bool IsStretch(const AbstractItem* item) const;
   bool IsStretchAtBack() const;
   void SetMargin(int margin) noexcept { m_margin = margin; }
   int GetMargin() const noexcept { return m_margin; }

protected:
   // The layout along one axis: the children's lengths along it and their
   // positions; the cross length is the inner cross length for every child.
   bool LayoutAlong(bool horizontal);

private:
   int m_margin = 0;
   int m_framePen = -1;
   int m_resizeV = -1;
   int m_resizeH = -1;
   AbstractItem* m_stretchable = nullptr;
};

class LayoutHorizontal : public AbstractBoxLayout
{
public:
   // The cross-axis alignment: 1 far side, 2 centred, other near side.
   enum class Align
   {
      Near = 0,
      Far = 1,
      Centre = 2,
   };

   explicit LayoutHorizontal(Align align = Align::Centre);

   bool Layout() override;
   void SetItemAbsoluteSize(AbstractItem& item, int n) const override;
   void SetItemRelativeSize(AbstractItem& item, float f) const override;
   void SetItemStrechable(AbstractItem& item) override;
   Orientation GetOrientation() const override { return Orientation::Horizontal; }
   QRect GetResizeHandle(const AbstractItem* item) const override;

private:
   int m_align;
};

class LayoutVertical : public AbstractBoxLayout
{
public:
   using Align = LayoutHorizontal::Align;

   explicit LayoutVertical(Align align = Align::Centre);

   bool Layout() override;
   void SetItemAbsoluteSize(AbstractItem& item, int n) const override;
   void SetItemRelativeSize(AbstractItem& item, float f) const override;
   void SetItemStrechable(AbstractItem& item) override;
   Orientation GetOrientation() const override { return Orientation::Vertical; }
   QRect GetResizeHandle(const AbstractItem* item) const override;

private:
   int m_align;
};

} // namespace panel
