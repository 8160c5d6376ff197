#pragma once

#include "panel/AbstractItem.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "panel/items/utils/TwoRows.h"
#include "state/flight/Autopilot.h"

#include <QRectF>

#include <string>

namespace panel::item {

class AbstractAutopilotSource;

// The autopilot annunciator: for the lateral and the vertical axis the
// mode label, the target or the servo's test and tune state, and the
// torque arrow of its servo. A touch opens or closes the autopilot menu, a
// long touch disconnects.
class Autopilot : public AbstractItem
{
public:
   explicit Autopilot(AbstractAutopilotSource* source);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;
   bool IsVisible() const override;
   void PrepareDraw(PainterGL* painter) override;

   // The value text of an axis in mode: "Test", "Tune", the target in modes
   // 0 and 1, nothing while another mode is engaged.
   static std::string GetValueText(unsigned int mode, const std::string& target);

   const QRectF& GetLateralLabelRect() const noexcept { return m_rows.topLabel; }
   const QRectF& GetVerticalLabelRect() const noexcept { return m_rows.bottomLabel; }

private:
   void PrepareTrimArrows(PainterGL* painter);
   void DrawLateral(PainterGL* painter, const vazu::autopilot::Status& status) const;
   void DrawVertical(PainterGL* painter, const vazu::autopilot::Status& status) const;
   void DrawAxis(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                 unsigned int mode, const std::string& target, std::uint32_t torque, vazu::autopilot::Axis axis) const;

   AbstractAutopilotSource* m_source;
   utils::TwoRows m_rows; // lateral on top, vertical below
   modern::TorqueArrows m_arrows;
};

} // namespace panel::item
