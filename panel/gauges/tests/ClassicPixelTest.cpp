// Classic gauges drawn into a real context and read back: needles where the
// value puts them, band colours of the painted scale, crosses over stale and
// unconnected values and lamps, shared label images, and the background's
// atlas image across an emptied atlas.

#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/classic/FlightGauges.h"
#include "panel/gauges/classic/General.h"
#include "panel/gauges/classic/Lamp.h"
#include "panel/gauges/classic/Scale.h"
#include "panel/gauges/scale/Scale.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/tests/support/ParameterFeed.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr float kProbePi = std::numbers::pi_v<float>;

using itemtest::Shade;
using panel::gauge::PitLists;
using panel::item::utils::ParIndTit;
using parameter::Color;
using parameter::Function;
using testsupport::Feed;

class ClassicPixels : public itemtest::PixelProbe
{
protected:
   ClassicPixels()
   {
      Width = 200;
      Height = 200;
   }
   void SetUp() override
   {
      itemtest::PixelProbe::SetUp();
      m_rpm = std::make_unique<parameter::Parameter>(
         testsupport::MakeParameter(can::Id::MAP, Function::ManifoldPressure, m_feed));
      testsupport::SetBands(*m_rpm, 0, {{100, Color::Green}, {150, Color::Yellow}, {200, Color::Red}});
   }
   ParIndTit Pit() const { return ParIndTit(m_rpm.get(), 0, ""); }

   // The point at an angle (degrees, counter-clockwise from +x) and radius
   // about the centre of the 200 x 200 gauge.
   static QPoint At(float degrees, float radius)
   {
      const float a = degrees * std::numbers::pi_v<float> / 180.0f;
      return {static_cast<int>(std::lround(100 + radius * std::cos(a))),
              static_cast<int>(std::lround(100 - radius * std::sin(a)))};
   }
   static QRect Around(QPoint p, int half = 2) { return {p.x() - half, p.y() - half, 2 * half + 1, 2 * half + 1}; }
   // A new value, read afresh: the parameters keep a value they read 30 ms.
   void SetValue(float v)
   {
      m_clock.Advance(100);
      m_feed.Set(v);
   }
   // The value stopped coming age ms ago.
   void SetStale(std::uint32_t age)
   {
      m_clock.Advance(100);
      m_feed.stamp = common::GetTime() - age;
   }

   common::FakeMonotonicClock m_clock{1000000};
   Feed m_feed;
   std::unique_ptr<parameter::Parameter> m_rpm;
};

TEST_F(ClassicPixels, NeedleTurnsWithTheValueOverTheScaleColours)
{
   panel::gauge::General gauge(QStringLiteral("0:gen-t"), PitLists{{Pit()}});
   gauge.SetGeometry(QRect(0, 0, 200, 200));
   struct Case
   {
      float value;
      float degrees; // 225 at 0, clockwise over 270 to 200
   };
   const Case cases[] = {{0, 225}, {200, -45}, {300, -45}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      SetValue(c.value);
      const QImage frame = Draw(gauge);
      EXPECT_GT(Count(frame, Around(At(c.degrees, 40)), Shade::White), 0) << "needle";
      EXPECT_EQ(Count(frame, Around(At(c.degrees + 90, 40)), Shade::White), 0) << "no needle elsewhere";
      EXPECT_EQ(Count(frame, Around(QPoint(100, 100), 6), Shade::Red), 0) << "fresh: no cross";
      // The bands lie 1.8 px outside the radius of 90, between the majors.
      EXPECT_GT(Count(frame, Around(At(225 - 55 * 1.35f, 92), 1), Shade::Green), 0);
      EXPECT_GT(Count(frame, Around(At(225 - 175 * 1.35f, 92), 1), Shade::Red), 0);
      EXPECT_GT(Count(frame, Around(At(225 - 125 * 1.35f, 92), 1), Shade::Yellow), 0);
   }
}

TEST_F(ClassicPixels, StaleAndUnconnectedValuesAreCrossed)
{
   panel::gauge::General gauge(QStringLiteral("0:gen-t"), PitLists{{Pit()}});
   gauge.SetGeometry(QRect(0, 0, 200, 200));
   const QRect centre(95, 80, 10, 12); // where the cross's diagonals meet
   SetValue(50);
   SetStale(2600);
   EXPECT_GT(Count(Draw(gauge), centre, Shade::Red), 0) << "stale";
   SetValue(parameter::NotConnected);
   const QImage nc = Draw(gauge);
   EXPECT_GT(Count(nc, centre, Shade::Red), 0) << "not connected";
   EXPECT_GT(Count(nc, Around(At(225, 40)), Shade::White), 0) << "resting at the start";

   // The airspeed dial with a lowest band: "NC" rests at the dial's start.
   testsupport::SetBands(*m_rpm, 40, {{100, Color::Green}, {150, Color::Yellow}});
   panel::gauge::Airspeed airspeed(QStringLiteral("0:airspeed-top"), PitLists{{Pit()}, {Pit()}});
   airspeed.SetGeometry(QRect(0, 0, 200, 200));
   const QImage a = Draw(airspeed);
   EXPECT_GT(Count(a, Around(At(90, 40)), Shade::White), 0);
   EXPECT_GT(Count(a, Around(QPoint(100, 90), 6), Shade::Red), 0);
}

TEST_F(ClassicPixels, LampOfAStaleValueIsCrossed)
{
   panel::gauge::General gauge(QStringLiteral("0:gen-t"), PitLists{{Pit()}});
   gauge.SetGeometry(QRect(0, 0, 200, 200));
   SetValue(50);
   Draw(gauge); // prepares the gauge: the lamp draws with it below
   panel::gauge::Lamp lamp(Pit(), QPointF(100, 100), 40);
   QImage unused(1, 1, QImage::Format_RGBA8888);
   QPainter p(&unused);
   lamp.PrepareDraw(p, &Painter());
   p.end();
   EXPECT_EQ(lamp.GetRect(), QRectF(80, 80, 40, 40));
   struct LampItem : panel::AbstractItem
   {
      explicit LampItem(const panel::gauge::Lamp& l)
         : AbstractItem(QStringLiteral("lamp"), QRect(0, 0, 200, 200)), lamp(l)
      {
      }
      void PrepareDraw(panel::PainterGL*) override {}
      void Draw(panel::PainterGL* painter) override
      {
         AbstractItem::Draw(painter);
         lamp.Draw(painter);
      }
      const panel::gauge::Lamp& lamp;
   } item(lamp);
   EXPECT_EQ(Count(Draw(item), QRect(80, 80, 40, 40), Shade::Red), 0);
   SetStale(3000);
   EXPECT_GT(Count(Draw(item), QRect(80, 80, 40, 40), Shade::Red), 0);
}

TEST_F(ClassicPixels, LabelledNeedlesShareTheirImages)
{
   Feed feed;
   parameter::Parameter cht = testsupport::MakeParameter(can::Id::CHT, Function::CHT, feed, 2);
   testsupport::SetBands(cht, 0, {{200, Color::Green}});
   feed.Set({50, 150});
   const panel::gauge::PitList list = {ParIndTit(&cht, 0, ""), ParIndTit(&cht, 1, "")};
   panel::gauge::General a(QStringLiteral("0:gen-lr"), PitLists{list, list});
   a.SetGeometry(QRect(0, 0, 200, 200));
   Draw(a);
   const int one = Painter().GetAtlas().FindId("NS-1");
   EXPECT_GE(one, 0);
   EXPECT_GE(Painter().GetAtlas().FindId("NS-2"), 0);
   Draw(a);
   EXPECT_EQ(Painter().GetAtlas().FindId("NS-1"), one);
}

TEST_F(ClassicPixels, BackgroundIsAddedAnewAfterTheAtlasWasEmptied)
{
   panel::gauge::General gauge(QStringLiteral("0:gen-t"), PitLists{{Pit()}});
   gauge.SetGeometry(QRect(0, 0, 200, 200));
   SetValue(50);
   Draw(gauge);
   const int first = gauge.GetImageId();
   ASSERT_GE(first, 0);
   // Prepared again at the same size: replaced in place.
   gauge.Unprepare();
   Draw(gauge);
   EXPECT_EQ(gauge.GetImageId(), first);

   // Emptied: another item's image of the same size now holds the old id.
   Painter().GetAtlas().Clear();
   // Ids count up from 0 again: the image added at the old place takes it.
   int otherId = -1;
   for (int i = 0; i <= first; ++i) {
      QImage other(200, 200, QImage::Format_RGBA8888);
      other.fill(QColor(10, 200, 10));
      otherId = Painter().GetAtlas().AddImage(other, "other " + std::to_string(i));
   }
   ASSERT_EQ(otherId, first);
   gauge.Unprepare();
   const QImage frame = Draw(gauge);
   EXPECT_NE(gauge.GetImageId(), otherId) << "must not overwrite the other image";
   EXPECT_EQ(Count(frame, QRect(2, 2, 5, 5), Shade::Green), 0) << "its own black face";
}

// Text on a QImage wants the application the fixture makes: the dial
// painting checks live here.

float ProbeDegrees(float radians)
{
   return radians * 180.0f / std::numbers::pi_v<float>;
}

TEST_F(ClassicPixels, AirspeedDialCompressesZeroToTheLowestBand)
{
   // Minor dashes every k / 2 and majors every k over 0..k, for k = 45.
   EXPECT_EQ(scale::qt::Scale::GetDashValues({0, 45}, 22), (std::vector<float>{0, 22, 44}));
   EXPECT_EQ(scale::qt::Scale::GetDashValues({0, 45}, 45), (std::vector<float>{0, 45}));

   QImage image(200, 200, QImage::Format_RGBA8888);
   QPainter p(&image);
   const scale::qt::Scale::Arc arc{100, 100, 90, kProbePi / 2, -5.759587f, true};
   const scale::Markings m{10, 2, 60, 20, 1, 0};
   parameter::Bands bands(45.0f);
   bands.Append(120.0f, Color::Green, 0.0f);
   const auto [low, main] = scale::qt::Scale::DrawArcIAS(p, arc, m, {}, bands, parameter::gui::ScaleColors,
                                                         panel::gauge::AbstractGauge::CreateStyle(200),
                                                         panel::gauge::Airspeed::CreateStyleIAS(200));
   EXPECT_NEAR(ProbeDegrees(low.span), -20.0f, 1e-4f);
   EXPECT_NEAR(ProbeDegrees(main.start), 70.0f, 1e-4f);
   EXPECT_NEAR(ProbeDegrees(main.span), -310.0f, 1e-3f);
   parameter::Bands fromZero(0.0f);
   fromZero.Append(120.0f, Color::Green, 0.0f);
   const auto [noLow, whole] = scale::qt::Scale::DrawArcIAS(p, arc, m, {}, fromZero, parameter::gui::ScaleColors,
                                                            panel::gauge::AbstractGauge::CreateStyle(200),
                                                            panel::gauge::Airspeed::CreateStyleIAS(200));
   EXPECT_EQ(noLow.span, 0.0f);
   EXPECT_EQ(whole.start, arc.start);
}

TEST_F(ClassicPixels, AirspeedNeedleBelowTheLowestBandAndForMarkers)
{
   Feed feed;
   parameter::Parameter ias = testsupport::MakeParameter(can::Id::IndicatedAirspeed, Function::Speed, feed);
   testsupport::SetBands(ias, 40.0f, {{80.0f, Color::Green}, {100.0f, Color::Yellow}});
   panel::gauge::Airspeed gauge(QStringLiteral("0:airspeed-top"),
                                PitLists{{ParIndTit(&ias, 0, "")}, {ParIndTit(&ias, 0, "")}});
   gauge.SetGeometry(QRect(0, 0, 200, 200));
   gauge.PrepareGeometry();
   ASSERT_EQ(gauge.GetScales().size(), 1u);
   auto& scale = dynamic_cast<panel::gauge::ScaleAirspeed&>(*gauge.GetScales().front());
   QImage image(200, 200, QImage::Format_RGBA8888);
   QPainter p(&image);
   scale.PrepareDraw(p, nullptr);
   const float start = ProbeDegrees(gauge.GetArcStart());
   const auto clockwiseFromStart = [&](float v) {
      return std::fmod(start - ProbeDegrees(scale.GetNeedleAngle(v)) + 720.0f, 360.0f);
   };
   EXPECT_NEAR(clockwiseFromStart(20.0f), 10.0f, 1e-3f);
   EXPECT_NEAR(clockwiseFromStart(40.0f), 20.0f, 1e-3f);
   EXPECT_NEAR(clockwiseFromStart(0.0f), 0.0f, 1e-3f);
   // "NC" below a non-zero lowest band rests at the start, not somewhere
   // near 10 turns.
   EXPECT_NEAR(clockwiseFromStart(parameter::NotConnected), 0.0f, 1e-3f);
   EXPECT_NEAR(clockwiseFromStart(parameter::AboveRange), 0.0f, 1e-3f);
}

// A scale's numbers are filled and outlined in white: the outline makes
// them a stroke heavier than the glyphs' fill alone.
TEST_F(ClassicPixels, ScaleNumbersAreFilledAndOutlinedInWhite)
{
   QFont font;
   font.setPixelSize(40);
   const QPoint at(10, 50);
   const QString text = QStringLiteral("80");
   const auto paint = [&](const std::function<void(QPainter&)>& draw) {
      QImage image(100, 70, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter p(&image);
      p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
      p.setFont(font);
      draw(p);
      p.end();
      return image;
   };
   QPainterPath path;
   path.addText(at, font, text);
   const QImage drawn = paint([&](QPainter& p) { scale::qt::Scale::DrawTextAsPath(p, at, text); });
   const QImage outlined = paint([&](QPainter& p) {
      p.setPen(Qt::white);
      p.setBrush(Qt::white);
      p.drawPath(path);
   });
   const QImage filled = paint([&](QPainter& p) { p.fillPath(path, Qt::white); });
   EXPECT_TRUE(drawn == outlined);
   const QRect all(0, 0, 100, 70);
   EXPECT_GT(Count(drawn, all, Shade::Any), Count(filled, all, Shade::Any));
}

} // namespace
