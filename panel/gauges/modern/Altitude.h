#pragma once

#include "foundation/math/LinearScale.h"
#include "panel/AbstractItem.h"
#include "panel/gauges/modern/ModernCommon.h"

#include <QRectF>

#include <cstdint>
#include <memory>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {
class AbstractAltitudeActions;
class AbstractFlightSource;
} // namespace panel::item

namespace panel::modern {

// The vertical altitude tape right of the modern centre: the baro-corrected
// altitude on a moving scale behind a pointer box (the last three figures
// smaller above 9900), the altitude bug as a cyan mark, the unit above,
// density altitude or height above ground and the barometric correction
// below. A touch in the lower half edits the QNH, in the upper half shows
// the altitude information; a long touch edits the altitude bug.
class Altitude : public AbstractItem
{
public:
   // Where the bug lies against the visible scale.
   enum class BugPlacement : std::uint8_t
   {
      OnScale = 0,
      Above = 1,
      Below = 2,
   };

   // flight gives flying and the altitude bug, actions what a touch opens;
   // either may be null (no bug; touches taken without effect).
   Altitude(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight,
            item::AbstractAltitudeActions* actions);
   ~Altitude() override;

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;
   void PrepareDraw(PainterGL* painter) override;

   void SetPointerRow(int row) noexcept { m_pointerRow = row; }
   int GetPointerRow() const noexcept { return m_pointerRow; }
   const QRectF& GetTape() const noexcept { return m_tape; }
   const QRectF& GetLowerRow() const noexcept { return m_lowerRow; }
   const QRectF& GetPointerTextBox() const noexcept { return m_pointerText; }
   BugPlacement GetBugPlacement() const noexcept { return m_placement; }
   // The first scale for a value, over the whole tape.
   geometry::LinearScale MakeScale(float value, float top, float bottom) const;
   // Whether a label of the value shows its last three figures smaller.
   static bool IsTwoSizeLabel(float value);
   // Whether the row below the tape shows the density altitude (on the
   // ground while it is fresh); otherwise it shows the height above ground.
   bool ShowsDensityAltitude() const;
   // Whether the pointer shows the altitude's text in two sizes.
   static bool IsTwoSizePointer(float value, std::string_view text);

private:
   void DrawScale(PainterGL* painter, const geometry::LinearScale& scale, float top, float bottom,
                  unit::Key unit) const;

   const parameter::Parameter* m_altitude;
   const parameter::Parameter* m_qnh;
   const parameter::Parameter* m_densityAltitude;
   const parameter::Parameter* m_agl;
   const item::AbstractFlightSource* m_flight;
   item::AbstractAltitudeActions* m_actions;
   std::unique_ptr<TwoSizeText> m_pointerTwoSize;
   std::unique_ptr<TwoSizeText> m_labelTwoSize;
   QRectF m_unitRow;
   QRectF m_bugAboveRow;
   QRectF m_bugBelowRow;
   QRectF m_lowerRow; // density altitude or height above ground
   QRectF m_baroRow;
   QRectF m_tape;
   QRectF m_pointerImage;
   QRectF m_pointerText;
   QRectF m_bugImage;
   int m_pointerRow = 0;
   BugPlacement m_placement = BugPlacement::OnScale;
   int m_dashId = -1;
   int m_pointerId = -1;
   int m_bugId = -1;
};

} // namespace panel::modern
