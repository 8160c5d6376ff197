// The gauge preview painted into an image and probed where the arc, the
// bands, the white arc and the alarm letters fall.

#include "dialogs/parameter/WidgetParameter.h"
#include "dialogs/parameter/tests/support/ParameterRig.h"
#include "panel/Commons.h"
#include "ui/tests/support/WidgetApp.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

using dialog::WidgetParameter;
using parameter::Color;

// Renders the widget into an image and reads single pixels back. The probe points come from the
// same MakeArc the widget offers, so they follow its layout instead of being fixed coordinates.
class Preview : public uitest::UiTest
{
protected:
   Preview() { widget.resize(400, 300); }

   QImage Paint()
   {
      QImage image(widget.size(), QImage::Format_ARGB32);
      // Black is filled in first so that a pixel the widget leaves alone has a known colour.
      image.fill(Qt::black);
      widget.render(&image);
      return image;
   }
   // The point of the arc at relative position x and radius r.
   QPoint At(float x, float r) const
   {
      // The position runs along the span from the start angle, so 0 is the beginning of the scale
      // and 1 its end. With bands from 0 to 100, x = 0.25 is the value 25.
      const geometry::ThickArc2D<float> arc = WidgetParameter::MakeArc(widget.width(), widget.height());
      const float a = arc.start + x * arc.span;
      return {static_cast<int>(std::lround(arc.x + r * std::cos(a))),
              static_cast<int>(std::lround(arc.y + r * std::sin(a)))};
   }
   float Radius() const { return WidgetParameter::MakeArc(widget.width(), widget.height()).radius; }
   float Half() const { return WidgetParameter::MakeArc(widget.width(), widget.height()).halfThickness; }
   // Pixels of the colour within 12 px of a point.
   static int Count(const QImage& image, QPoint centre, QColor colour)
   {
      int n = 0;
      for (int y = centre.y() - 12; y <= centre.y() + 12; ++y) {
         for (int x = centre.x() - 12; x <= centre.x() + 12; ++x) {
            // The area is a square of 25 by 25 pixels, and parts of it outside the image are
            // skipped. The colour must match exactly, so blended pixels at the edge of a letter do
            // not count.
            if (image.rect().contains(x, y) && image.pixelColor(x, y).rgb() == colour.rgb()) {
               ++n;
            }
         }
      }
      return n;
   }

   // Declared before the widget, so it is destroyed after it and the parameters handed to the
   // widget outlive it.
   paramtest::ParameterRig rig;
   WidgetParameter widget;
};

TEST_F(Preview, LandscapeArcWithItsBandsAndLetters)
{
   // A square widget is laid out as a landscape one.
   const geometry::ThickArc2D<float> square = WidgetParameter::MakeArc(300, 300);
   EXPECT_EQ(square.radius, 84.0f);
   EXPECT_FLOAT_EQ(square.x, 168.0f);
   EXPECT_FLOAT_EQ(square.y, 174.0f);

   parameter::Parameter* p = rig.Find(can::Id::OilTemperature);
   widget.SetParameter(p);
   parameter::Bands bands(0.0f);
   bands.Append(50.0f, Color::Green, 0.0f);
   bands.Append(100.0f, Color::Red, 0.0f);
   bands.SetAlarm(1, parameter::Alarm("Hot", "", vazu::alarms::ConditionBit::None, vazu::alarms::SignalBit::None, 3));
   // The green band's alarm is enabled on purpose: that no letter appears there is then due to the
   // band and not to a disabled alarm.
   bands.SetAlarm(0, parameter::Alarm("Cold", "", vazu::alarms::ConditionBit::Always,
                                      vazu::alarms::SignalBit::None, 3));
   widget.SetBands(bands);
   QImage image = Paint();
   const QColor green = panel::Commons::GetColor(Color::Green);
   const QColor red = panel::Commons::GetColor(Color::Red);
   // The probes at 0.25 and 0.75 are the values 25 and 75, the middles of the two bands and well
   // away from the limit at 50.
   EXPECT_EQ(image.pixelColor(At(0.25f, Radius())).rgb(), green.rgb());
   EXPECT_EQ(image.pixelColor(At(0.75f, Radius())).rgb(), red.rgb());
   // The red band's alarm is not enabled: a grey letter inside its middle;
   // the green band never gets one.
   const float inner = Radius() - 4 * Half() - 4;
   // The probe lies well inside the arc, four half thicknesses and 4 px from its centre line, so
   // the band's own colour does not get into the count.
   EXPECT_GT(Count(image, At(0.75f, inner), QColor(128, 128, 128)), 0);
   EXPECT_EQ(Count(image, At(0.75f, inner), red), 0);
   EXPECT_EQ(Count(image, At(0.25f, inner), green), 0);
   EXPECT_EQ(Count(image, At(0.25f, inner), QColor(128, 128, 128)), 0);

   // Enabled, the letter takes the band's colour.
   bands.SetAlarm(1, parameter::Alarm("Hot", "", vazu::alarms::ConditionBit::Always, vazu::alarms::SignalBit::None, 3));
   widget.SetBands(bands);
   image = Paint();
   EXPECT_GT(Count(image, At(0.75f, inner), red), 0);
   EXPECT_EQ(Count(image, At(0.75f, inner), QColor(128, 128, 128)), 0);
}

TEST_F(Preview, InvalidBandsAndNoParameterDrawOnlyTheirText)
{
   parameter::Bands bands(0.0f);
   bands.Append(50.0f, Color::Green, 0.0f);
   widget.SetBands(bands);
   QImage image = Paint(); // no parameter
   EXPECT_NE(image.pixelColor(At(0.5f, Radius())).rgb(), panel::Commons::GetColor(Color::Green).rgb());
   // Dark grey is painted by the widget itself, as the image was filled with black; so it did
   // draw, but without the band.
   EXPECT_EQ(image.pixelColor(At(0.5f, Radius())).rgb(), QColor(Qt::darkGray).rgb());

   widget.SetParameter(rig.Find(can::Id::OilTemperature));
   image = Paint();
   // One band is enough for the preview, although IsSent asks for more. The bands were set before
   // the parameter and are still used once it is there.
   EXPECT_EQ(image.pixelColor(At(0.5f, Radius())).rgb(), panel::Commons::GetColor(Color::Green).rgb());
   // Only a lower limit and no band at all, which is the invalid case with a parameter present.
   widget.SetBands(parameter::Bands(0.0f));
   image = Paint();
   EXPECT_EQ(image.pixelColor(At(0.5f, Radius())).rgb(), QColor(Qt::darkGray).rgb());
}

TEST_F(Preview, TheAirspeedsWhiteArcOnlyWhenItHasWidth)
{
   parameter::Parameter* ias = rig.Find(can::Id::IndicatedAirspeed);
   widget.SetParameter(ias);
   parameter::Bands bands(0.0f);
   bands.Append(50.0f, Color::Green, 0.0f);
   bands.Append(100.0f, Color::Red, 0.0f);
   widget.SetBands(bands);
   ias->SetAttribute(parameter::Attribute::WhiteLow, 20.0f);
   ias->SetAttribute(parameter::Attribute::WhiteHigh, 40.0f);
   // On a scale of 0 to 100 the position 0.3 is the value 30, the middle of the white arc from 20
   // to 40. That arc runs three half thicknesses inside the centre line of the bands.
   const QPoint white = At(0.3f, Radius() - 3 * Half());
   EXPECT_EQ(Paint().pixelColor(white).rgb(), QColor(250, 250, 250).rgb());
   // Low and high are now both 20, so the arc has no width. The widget is told nothing of this;
   // the attributes are read anew at each painting.
   ias->SetAttribute(parameter::Attribute::WhiteHigh, 20.0f);
   EXPECT_NE(Paint().pixelColor(white).rgb(), QColor(250, 250, 250).rgb());
}

} // namespace
