#pragma once

#include "foundation/units/Unit.h"
#include "panel/AbstractItem.h"

#include <QRectF>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {
class AbstractFlightSource;
class AbstractVerticalSpeedActions;
} // namespace panel::item

namespace panel::modern {

struct VsMark
{
   float value;
   std::string_view text;
};
// The scale's marks in m/s and, for any other unit, in ft/min.
extern const std::array<VsMark, 9> g_aScaleDataMPS;
extern const std::array<VsMark, 9> g_aScaleDataFPM;

// The non-linear map of the vertical speed scale: fine near zero,
// compressed towards the ends at +-M.
class VerticalSpeedScale
{
public:
   // end: M; row: the zero row; top and bottom: the pixels of +M and -M.
   VerticalSpeedScale(float end, float row, float top, float bottom);

   // The scale's end M for a band high (m/s) shown in unit: whole m/s, or
   // whole thousands of any other unit, halves away from zero.
   static float GetEnd(float bandHighMps, unit::Key unit);
   // q(t) = 1.6 t - 0.6 t^2.
   static float Shape(float t);

   float GetPosition(float v) const;
   float GetEnd() const noexcept { return m_end; }
   // Which of the marks (ordered by value) are drawn, and which of those
   // carry their label: from zero outwards a label that would overlap the
   // last one drawn on its side is left out (its dash stays), so that a
   // short scale never piles ".5" onto "0" and "1".
   struct Shown
   {
      std::array<bool, 9> dash{};
      std::array<bool, 9> label{};
   };
   Shown GetShown(const std::array<VsMark, 9>& marks, float labelHeight) const;

private:
   float m_end;
   float m_row;
   float m_top;
   float m_bottom;
};

// The narrow vertical speed scale beside the altitude tape: a pointer with
// the rate on a fixed non-linear scale, the autopilot's limit and target in
// cyan, the unit above and the vertical acceleration below. A long touch
// edits the vertical speed target.
class VerticalSpeed : public AbstractItem
{
public:
   VerticalSpeed(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight,
                 item::AbstractVerticalSpeedActions* actions);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return true; }
   bool OnLongTouch(const QPoint& point) override;
   void PrepareDraw(PainterGL* painter) override;

   void SetPointerRow(int row) noexcept { m_pointerRow = row; }
   int GetPointerRow() const noexcept { return m_pointerRow; }
   const QRectF& GetScaleRect() const noexcept { return m_scale; }
   const QRectF& GetAccelerationRow() const noexcept { return m_accRow; }
   // The scale of the current band high and unit.
   VerticalSpeedScale MakeScale() const;
   // The pointer's centre row for value v (user unit) and whether it had to
   // be clamped to the scale.
   std::pair<float, bool> GetPointerCentre(const VerticalSpeedScale& scale, float v) const;
   // |v| in the pointer's short form: ft/min in thousands, no leading 0.
   static std::string FormatPointer(float v, unit::Key unit);

private:
   void DrawAutopilot(PainterGL* painter, const VerticalSpeedScale& scale) const;
   void DrawMarks(PainterGL* painter, const VerticalSpeedScale& scale, unit::Key unit) const;

   const parameter::Parameter* m_vs;
   const parameter::Parameter* m_acc;
   const item::AbstractFlightSource* m_flight;
   item::AbstractVerticalSpeedActions* m_actions;
   QRectF m_unitRow;
   QRectF m_scale;
   QRectF m_accRow;
   QRectF m_pointerImage;
   QRectF m_pointerBody; // the pointer right of its tip, where the text goes
   int m_pointerRow = 0;
   int m_pointerId = -1;
   int m_dashId = -1;
};

} // namespace panel::modern
