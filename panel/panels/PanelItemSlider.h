#pragma once

#include "panel/AbstractItem.h"

#include <QRect>

namespace panel {

// The touch item of the test panel's slider test: a handle that must be
// dragged steadily from the start zone at the near end (left or top) to the
// target zone at the far end. A jump or a step back sends it home.
class PanelItemSlider : public AbstractItem
{
public:
   explicit PanelItemSlider(const QRect& geometry);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;

   bool IsInTarget() const { return m_target.contains(m_handle); }
   const QRect& GetHandle() const noexcept { return m_handle; }
   const QRect& GetStartZone() const noexcept { return m_start; }
   const QRect& GetTargetZone() const noexcept { return m_target; }

private:
   void ToStart();
   bool IsHorizontal() const { return GetWidth() > GetHeight(); }

   int m_pen = -1;
   QRect m_handle;
   QRect m_start;
   QRect m_target;
};

} // namespace panel
