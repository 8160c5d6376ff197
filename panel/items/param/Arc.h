#pragma once

#include "foundation/geometry/ThickShape2D.h"
#include "panel/items/StripItem.h"
#include "panel/items/param/AbstractParam.h"
#include "panel/items/param/Needle.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace parameter {
class ParameterContainer;
}
namespace vazu::engine {
class AbstractEngineSource;
}

namespace panel::item::param {

// One parameter on a 234 degree band arc, a needle per value, the value
// below and the medium name at the bottom.
class Arc : public AbstractParam, public AbstractStripItem
{
public:
   explicit Arc(const parameter::Parameter* parameter);
   Arc(const QString& name, const parameter::Parameter* parameter);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   QImage CreateBackground() const;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   const geometry::ThickArc2D<float>& GetArc() const noexcept { return m_arc; }
   const Needle& GetNeedle() const noexcept { return m_needle; }

protected:
   Needle m_needle;
   geometry::ThickArc2D<float> m_arc;
};

// The engine RPM arc: also the engine's total time while the engine stands
// (or for 5000 ms after a touch while it runs) and the throttle position while it is fresh.
class ArcEngRpmTotPos : public Arc
{
public:
   // The engine 2 total time and throttle for RPM 2 (501), else engine 1's.
   ArcEngRpmTotPos(const parameter::Parameter* parameter, const parameter::ParameterContainer& parameters,
                   const vazu::engine::AbstractEngineSource* engine);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;

   const parameter::Parameter* GetTotalTime() const noexcept { return m_totalTime; }
   const parameter::Parameter* GetThrottle() const noexcept { return m_throttle; }
   // Whether the total time shows now.
   bool IsTotalTimeShown() const;

private:
   const parameter::Parameter* m_totalTime;
   const parameter::Parameter* m_throttle;
   const vazu::engine::AbstractEngineSource* m_engine; // may be null: the engine counts as standing
   std::optional<std::uint32_t> m_lastTouch;           // none until the first touch
};

// Two parameters on two mirrored arcs with their values side by side; an
// engine or rotor RPM first also shows the throttle and the total time.
class DualArc : public AbstractParam, public AbstractStripItem
{
public:
   DualArc(const parameter::Parameter* first, const parameter::Parameter* second,
           const parameter::ParameterContainer& parameters, const vazu::engine::AbstractEngineSource* engine);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;
   std::vector<const parameter::Parameter*> GetParameters() const override;
   QImage CreateBackground() const;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   const QRect& GetLeftValueRect() const noexcept { return m_left; }
   const QRect& GetRightValueRect() const noexcept { return m_right; }

private:
   const parameter::Parameter* m_second;
   const parameter::Parameter* m_totalTime = nullptr;
   const parameter::Parameter* m_throttle = nullptr;
   const vazu::engine::AbstractEngineSource* m_engine;
   QRect m_left;
   QRect m_right;
   geometry::ThickArc2D<float> m_arc;
   geometry::ThickArc2D<float> m_arc2;
   Needle m_needle;
};

// "TP 45%": the throttle's short name and its value in percent.
std::string FormatThrottle(const parameter::Parameter& throttle);
// The engine's hours with their unit ("123.4 h"); "---" while stale.
std::string FormatTotalTime(const parameter::Parameter& totalTime);
// The throttle text's colour from the engine's start-throttle state: green,
// yellow, red blinking with white; white without an engine status.
QColor GetStartThrottleColour(const vazu::engine::AbstractEngineSource* engine);

} // namespace panel::item::param
