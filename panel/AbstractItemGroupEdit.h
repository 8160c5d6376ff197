#pragma once

#include "panel/AbstractItemGroup.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

namespace panel {

// A group the pilot rearranges in edit mode: one child is selected and
// framed, a child moves by the handle at its top-left corner and resizes by
// the one at its bottom-right corner, the knob steps the selection over the
// editable children, and OK or a tap asks the owner (the action callback)
// what to do with an item. A selected child that is an editable group with
// its own selection gets the knob, OK and Cancel first.
class AbstractItemGroupEdit : public AbstractItemGroup
{
public:
   using Callback = std::function<void(AbstractItemGroupEdit*, AbstractItem*)>;
   static constexpr int HandleSide = 30;
   // A drag to a position below this snaps to the group's edge.
   static constexpr int SnapDistance = 6;

   // The drag in progress: which item, from where, moving or resizing.
   class PanHelper
   {
   public:
      enum class Mode
      {
         Move = 0,
         Resize = 1,
      };

      PanHelper() = default;
      PanHelper(const QPointF& start, AbstractItem* item, Mode mode);
      // False when this is another gesture (other start) or no item.
      bool Update(const QPoint& start, const QPoint& now);

      AbstractItem* GetItem() const noexcept { return m_item; }
      Mode GetMode() const noexcept { return m_mode; }

   private:
      int m_startWidth = -1;
      int m_startHeight = -1;
      int m_startX = 0;
      int m_startY = 0;
      QPoint m_start;
      AbstractItem* m_item = nullptr;
      Mode m_mode = Mode::Resize;
   };

   explicit AbstractItemGroupEdit(const QString& name);
   ~AbstractItemGroupEdit() override;

   void Draw(PainterGL* painter) override;
   void Notify(unsigned int code) override;
   bool OnTouch(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   bool OnOk() override;
   bool OnCancel() override;
   void PrepareDraw(PainterGL* painter) override;
   void Remove(const AbstractItem* item) override;
   void ReplaceItem(AbstractItem* old, std::unique_ptr<AbstractItem>&& replacement) override;
   void Clear() override;

   // Before a child; appended when before is not a child (or null).
   virtual void Insert(const AbstractItem* before, std::unique_ptr<AbstractItem>&& item);
   virtual void AskAction(AbstractItem* item);
   // In the group's coordinates; null for a screen-sized item.
   virtual QRect GetResizeHandle(const AbstractItem* item) const;
   virtual QRect GetPanHandle(const AbstractItem* item) const;

   bool IsResizeHandle(const QPoint& p, const AbstractItem* item) const;
   AbstractItem* GetFirstEditable() const;
   // The next (previous) editable child, or the one at it when none.
   AbstractItem* GetNextEditable(Children::const_iterator it) const;
   AbstractItem* GetPrevEditable(Children::const_iterator it) const;
   // Drops the selection here and down the chain of selected groups.
   void Unselect();

   AbstractItem* GetSelected() const noexcept { return m_selected; }
   void SetCallback(Callback callback) { m_callback = std::move(callback); }
   const Callback& GetCallback() const noexcept { return m_callback; }
   void SetResizeEnabled(bool on) noexcept { m_resizeEnabled = on; }
   bool IsResizeEnabled() const noexcept { return m_resizeEnabled; }

   // The screen size: an item that large has no handles.
   static void SetScreenSize(QSize size) noexcept { s_screen = size; }

protected:
   // Whether this child is an editable group with a selection of its own.
   static AbstractItemGroupEdit* AsSelectingGroup(AbstractItem* item);

private:
   static QSize s_screen;

   PanHelper m_pan;
   AbstractItem* m_selected = nullptr;
   int m_selectionPen = -1;
   Callback m_callback;
   bool m_resizeEnabled = false;
};

} // namespace panel
