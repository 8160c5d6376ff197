#pragma once

#include "panel/AbstractItem.h"
#include "panel/items/StripItem.h"
#include "panel/items/param/AbstractParam.h"
#include "state/engine/AbstractEngineStatus.h"

#include <QColor>
#include <QImage>
#include <QRect>

namespace vazu::engine {
class AbstractEngineSource;
}

namespace panel::item {

class AbstractEngineStatusActions;

// The state of an engine with an electronic control unit: the status text
// in its mode's colour, one light per lane with the lane names, the number
// of the generator in use, and the cross while the status is stale. The
// engine status object appears only for engines that have one; until then
// the item says "No status". A touch opens the engine status dialog.
class EngineStatusBase : public AbstractItem, public AbstractStripItem
{
public:
   EngineStatusBase(param::Arrangement arrangement, const vazu::engine::AbstractEngineSource* engine,
                    AbstractEngineStatusActions* actions);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   int SuggestWidth(int height) const override;
   void PrepareDraw(PainterGL* painter) override;
   virtual QImage CreateBackground() const;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   // Places the rectangles for the item's size and arrangement.
   void Arrange();

   // The colour of the status text for a mode.
   static QColor StatusColour(vazu::engine::Mode mode) noexcept;
   // The light of a lane mode in this blink phase: pixmap id of the green,
   // yellow, red or gray lamp.
   static int GetLaneIcon(vazu::engine::Mode mode, bool blinkOn) noexcept;

   const QRect& GetValueRect() const noexcept { return m_value; }
   const QRect& GetLabelRect() const noexcept { return m_label; }
   const QRect& GetLaneArea(int lane) const noexcept { return lane == 1 ? m_lane1 : m_lane2; }
   const QRect& GetLaneTitle(int lane) const noexcept { return lane == 1 ? m_lane1Title : m_lane2Title; }
   // The light square of a lane (1 or 2).
   QRectF GetLight(int lane) const;
   const vazu::engine::AbstractEngineStatus* GetStatus() const noexcept { return m_status; }

private:
   const vazu::engine::AbstractEngineStatus* FindStatus() const;
   int IconId(int pixmap) const;

   const vazu::engine::AbstractEngineSource* m_engine;
   AbstractEngineStatusActions* m_actions;
   const vazu::engine::AbstractEngineStatus* m_status = nullptr;
   param::Arrangement m_arrangement;
   QRect m_value;
   QRect m_label;
   QRect m_lane1;
   QRect m_lane1Title;
   QRect m_lane2;
   QRect m_lane2Title;
   int m_background = -1;
   int m_green = -1;
   int m_red = -1;
   int m_yellow = -1;
   int m_gray = -1;
};

} // namespace panel::item
