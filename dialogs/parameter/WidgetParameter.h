#pragma once

#include "foundation/geometry/ThickShape2D.h"
#include "state/parameter/Bands.h"

#include <QWidget>

namespace parameter {
class Parameter;
}

namespace dialog {

// The gauge preview of the parameter editor: the edited bands on a
// 240-degree arc with the value at each band end, a letter for each band
// with an alarm message, the white arc of the airspeed, and the
// parameter's attributes. The editor hands it its rows' bands.
class WidgetParameter : public QWidget
{
public:
   explicit WidgetParameter(QWidget* parent = nullptr);
   ~WidgetParameter() override;

   void SetParameter(const parameter::Parameter* parameter) noexcept { m_parameter = parameter; }
   void SetBands(const parameter::Bands& bands) { m_bands = bands; }
   const parameter::Bands& GetBands() const noexcept { return m_bands; }

   // The arc for a widget size.
   static geometry::ThickArc2D<float> MakeArc(int width, int height);

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   void DrawValue(QPainter& painter, const geometry::ThickArc2D<float>& arc, const QString& text, float x) const;
   void DrawAlarm(QPainter& painter, const geometry::ThickArc2D<float>& arc, int band, float x) const;

   const parameter::Parameter* m_parameter = nullptr;
   parameter::Bands m_bands;
};

} // namespace dialog
