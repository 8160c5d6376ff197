#pragma once

#include "panel/AbstractItem.h"

#include <QRect>

namespace vazu::checklist {
class ActiveList;
}

namespace panel::item {

// The checklist being worked: its name and progress, the previous item
// small, the current one large and the next one below. Touch, knob and OK
// step on (the knob also back); Cancel or a long touch closes it. All state
// is the active list's, so the checklist survives a change of panel.
class Checklist : public AbstractItem
{
public:
   explicit Checklist(vazu::checklist::ActiveList* active);

   bool IsVisible() const override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;
   bool OnKnob(const QPoint& point, int steps) override;
   bool OnOk() override;
   bool OnCancel() override;
   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;

   // The four bands of an item of that size: title, previous, current, next.
   struct Bands
   {
      QRect title;
      QRect previous;
      QRect current;
      QRect next;
   };
   static Bands MakeBands(int width, int height) noexcept;
   const Bands& GetBands() const noexcept { return m_bands; }

private:
   bool IsActive() const;

   vazu::checklist::ActiveList* m_active;
   int m_background = -1;
   Bands m_bands;
};

} // namespace panel::item
