// The engine panel's extras: trim indicators, the flap indicator, the OAT
// and clock items and the lamps; where their moving parts stand, their
// colours and which ages cross them.

#include "app/base/Pixmaps.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/Sources.h"
#include "panel/items/extras/CaptionValue.h"
#include "panel/items/extras/Flap.h"
#include "panel/items/extras/Lamp.h"
#include "panel/items/extras/Trim.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <QtMath>

#include "state/format/ValueFormat.h"
#include <cmath>

namespace extrastest {

using itemtest::Shade;
using panel::item::Flap;
using panel::item::Lamp;
using panel::item::param::TrimHorizontal;
using parameter::Color;
using parameter::Function;
using testsupport::Feed;

// The trims ------------------------------------------------------------------

TEST(TrimIndicator, SizeNameAndSliderPlaces)
{
   Feed feed;
   const parameter::Parameter p = testsupport::MakeParameter(can::Id::AileronsTrimPosition, Function::TrimPosition,
                                                             feed);
   // The width follows from the height: 60 × 1.7 = 102. The item keeps that width whatever height
   // it is later offered, so SuggestWidth(200) does not give 340.
   TrimHorizontal trim(60, &p, QStringLiteral("Roll trim"), QStringLiteral("Left"), QStringLiteral("Right"));
   EXPECT_EQ(trim.GetSize(), QSize(102, 60));
   EXPECT_EQ(trim.SuggestWidth(200), 102) << "its own width whatever the height";
   EXPECT_FLOAT_EQ(trim.GetAspectRatio(), 1.7f);
   // The track and slider places are read after Arrange. The track runs from x 10 to 92, and its
   // middle row, 24 + 12 / 2 = 30, is the y of each slider position below.
   trim.Arrange();
   EXPECT_EQ(trim.GetTrack(), QRectF(10, 24, 82, 12));
   struct Case
   {
      float value;
      double x;
   };
   // The slider moves linearly about the track's middle: x = 51 + 41 × value. So -1 gives 10, the
   // track's left end, and 1 gives 92, its right end. A value of 1.5 gives 112.5, which lies
   // beyond the 102 wide item; a clamp added to GetSliderCentre would fail here.
   for (const Case& c : {Case{-1.0f, 10.0}, Case{0.0f, 51.0}, Case{1.0f, 92.0}, Case{1.5f, 112.5}}) {
      EXPECT_DOUBLE_EQ(trim.GetSliderCentre(c.value).x(), c.x) << c.value << " is not clamped";
      EXPECT_DOUBLE_EQ(trim.GetSliderCentre(c.value).y(), 30.0);
   }

   // The three the engine panel places, all named as the roll trim.
   parameter::ParameterContainer parameters;
   // One feed serves all three parameters, because the checks below look at ids, labels and size
   // and never at a value.
   Feed trims;
   for (const can::Id id :
        {can::Id::AileronsTrimPosition, can::Id::ElevatorTrimPosition, can::Id::RudderTrimPosition}) {
      parameters.Insert(testsupport::MakeParameter(id, Function::TrimPosition, trims));
   }
   struct Made
   {
      can::Id id;
      const char* title;
      const char* left;
      const char* right;
   };
   // The title and both end labels are chosen by the parameter's id, while the name stays the same
   // for all three. Code that looks items up by name therefore cannot tell these trims apart.
   for (const Made& m : {Made{can::Id::AileronsTrimPosition, "Roll trim", "Left", "Right"},
                         Made{can::Id::ElevatorTrimPosition, "Pitch trim", "Nose", "Tail"},
                         Made{can::Id::RudderTrimPosition, "Yaw trim", "Left", "Right"}}) {
      panel::item::Inputs inputs;
      inputs.parameters = &parameters;
      inputs.ids = {m.id};
      const auto item = panel::item::Make(panel::item::Kind::Trim, inputs);
      const auto* made = dynamic_cast<const TrimHorizontal*>(item.get());
      // A failed cast ends the test here, since the lines below dereference the pointer.
      ASSERT_NE(made, nullptr) << m.title;
      EXPECT_EQ(made->GetTitle(), QString::fromLatin1(m.title));
      EXPECT_EQ(made->GetLeftLabel(), QString::fromLatin1(m.left));
      EXPECT_EQ(made->GetRightLabel(), QString::fromLatin1(m.right));
      EXPECT_EQ(made->GetName(), QStringLiteral("roll-trim"));
      EXPECT_EQ(made->GetParameter()->GetId(), m.id);
      EXPECT_EQ(made->GetSize(), QSize(102, 60));
   }
}

// Fixture for the tests that draw an item and count pixels by shade. Width and Height set the
// frame, which is larger than any item drawn in it, so the probed squares stay inside the picture.
class ExtrasFamily : public itemtest::PixelProbe
{
protected:
   ExtrasFamily()
   {
      Width = 200;
      Height = 140;
      // The picture folder is static state shared by the whole test program. It has to be set
      // before an item draws its pictures, and the destructor replaces it so that later tests do
      // not inherit this one.
      pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   }
   ~ExtrasFamily() override { pixmap::Pixmaps::SetFolder(QString()); }
};

TEST_F(ExtrasFamily, TrimSliderStandsAtItsValueAndAStaleOneIsCrossed)
{
   struct Case
   {
      float value;
      bool fresh;
   };
   for (const Case& c : {Case{-1.0f, true}, Case{0.0f, true}, Case{1.0f, true}, Case{0.5f, false}}) {
      SCOPED_TRACE(c.value);
      // The fake clock comes before the feed is set, because Set stamps the value with the current
      // time. The high start leaves room to move a stamp back by 2501 ms without passing below
      // zero.
      common::FakeMonotonicClock clock(0x100000);
      Feed feed;
      feed.Set(c.value);
      if (!c.fresh) {
         // Ages the value by moving its stamp back instead of the clock forward, so the clock
         // reads the same in fresh and stale cases.
         feed.stamp -= 2501;
      }
      const parameter::Parameter p = testsupport::MakeParameter(can::Id::ElevatorTrimPosition, Function::TrimPosition,
                                                                feed);
      TrimHorizontal trim(60, &p, QStringLiteral("Pitch trim"), QStringLiteral("Nose"), QStringLiteral("Tail"));
      const QImage frame = Draw(trim);
      // The cast drops the fraction: 0.5 stands at 71.5 and is probed around column 71. The window
      // is 7 × 16 = 112 pixels and covers the track's full height, so more than 30 white ones need
      // a solid slider and not a thin line.
      const int x = static_cast<int>(trim.GetSliderCentre(c.value).x());
      EXPECT_GT(Count(frame, QRect(x - 3, 22, 7, 16), Shade::White), 30) << "the slider";
      // Picks a stretch of track on the other side from the slider. At value 0, x is 51 and not
      // below it, so column 20 is probed; for the stale slider at 71, column 80 would be too
      // close.
      const int away = x < 51 ? 80 : 20;
      EXPECT_EQ(Count(frame, QRect(away - 3, 26, 7, 8), Shade::White), 0) << "only there";
      // This square lies above and to the left of the track, clear of the slider even at -1, so
      // red found here comes from the cross.
      EXPECT_EQ(Count(frame, QRect(5, 5, 6, 6), Shade::Red) > 0, !c.fresh) << "the cross";
   }
}

// The flaps ------------------------------------------------------------------

class FakeFlight : public panel::item::AbstractFlightSource
{
public:
   bool IsFlying() const override { return true; }
   // Hands out a reference to the member below, so whoever keeps it depends on this object staying
   // alive.
   const vazu::autopilot::DisplayData& GetAutopilotDisplay() const override { return display; }
   float GetAltitudeBug() const override { return 0.0f; }
   float GetVerticalSpeedBug() const override { return 0.0f; }
   float GetTurnRateScale() const override { return 0.0f; }
   std::vector<float> GetFlapStops() const override { return stops; }
   // The display is built from two callbacks: one yields a default-constructed stamped status, the
   // other returns false and leaves the limits untouched. The flap tests therefore run with no
   // autopilot data.
   vazu::autopilot::DisplayData display{[] { return common::StampedValue<vazu::autopilot::Status>(); },
                                        [](flash::autopilot::Limits&) { return false; }};
   // The one input the flap tests vary; GetFlapStops returns a copy of it.
   std::vector<float> stops;
};

TEST(FlapIndicator, GeometryByHeight)
{
   Feed feed;
   const parameter::Parameter p = testsupport::MakeParameter(can::Id::FlapsPosition, Function::FlapPosition, feed);
   // A null flight source is accepted here: geometry and age are worked out without asking for the
   // flap stops.
   Flap flap(true, p, nullptr);
   EXPECT_EQ(flap.GetName(), QStringLiteral("flap"));
   EXPECT_FLOAT_EQ(flap.GetAspectRatio(), 1.3f);
   EXPECT_EQ(flap.GetMinimumWidth(), 80);
   EXPECT_EQ(flap.GetMinimumHeight(), 50);
   // All sizes follow from the height of 100 through a unit s = 0.135 × 100 = 13.5. The hinge is
   // at s + 5 = 18.5. The profile is measured from the hinge, from -s over a width of 7 s = 94.5,
   // so its tip is at 81, exactly the scale's radius.
   flap.SetGeometry(QRect(0, 0, 130, 100));
   flap.Arrange();
   EXPECT_NEAR(flap.GetHinge().x(), 18.5, 1e-4);
   EXPECT_NEAR(flap.GetHinge().y(), 18.5, 1e-4);
   EXPECT_NEAR(flap.GetProfile().left(), -13.5, 1e-4);
   EXPECT_NEAR(flap.GetProfile().width(), 94.5, 1e-4);
   EXPECT_NEAR(flap.GetProfile().height(), 27.0, 1e-4);
   EXPECT_EQ(flap.GetScaleRadius(), 81);
   // The picture needs whole pixels, so the width of 94.5 is rounded up to 95; rounding down would
   // cut off the tip.
   EXPECT_EQ(flap.CreateFlap(13.5f).size(), QSize(95, 27));
}

// Once a value has come the indicator stays, crossed past 3000 ms, rather
// than vanishing at 2500 ms with its cross never seen.
TEST(FlapIndicator, StaysVisibleOnceAValueHasComeAndIsCrossedPastThreeSeconds)
{
   common::FakeMonotonicClock clock(0x100000);
   Feed feed;
   const parameter::Parameter p = testsupport::MakeParameter(can::Id::FlapsPosition, Function::FlapPosition, feed);
   Flap flap(true, p, nullptr);
   EXPECT_FALSE(flap.IsVisible()) << "never received";
   clock.Set(0x100000 + 100); // past the parameter's 30 ms read cache
   feed.Set(0.5f);
   struct Case
   {
      std::uint32_t age;
      bool stale;
   };
   for (const Case& c : {Case{0, false}, Case{2600, false}, Case{3000, false}, Case{3001, true}, Case{60000, true}}) {
      // The clock is set from the fixed start and not advanced, so each age counts from the moment
      // the value was set and does not add up from case to case.
      clock.Set(0x100000 + 100 + c.age);
      EXPECT_TRUE(flap.IsVisible()) << c.age;
      // The limit is exclusive: 3000 ms is still good and 3001 is stale.
      EXPECT_EQ(flap.IsStale(), c.stale) << c.age;
   }
}

TEST_F(ExtrasFamily, FlapScaleMarksTheStopsAndTheProfileTurnsWithTheValue)
{
   struct Case
   {
      const char* what;
      std::vector<float> stops;
      float value;
      bool sector;
   };
   const Case cases[] = {
      {"stops 0, 0.5, 1; flaps up", {0.0f, 0.5f, 1.0f}, 0.0f, false},
      {"stops 0, 0.5, 1; half", {0.0f, 0.5f, 1.0f}, 0.5f, false},
      {"no stops; full", {}, 1.0f, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      common::FakeMonotonicClock clock(0x100000);
      Feed feed;
      feed.Set(c.value);
      const parameter::Parameter p = testsupport::MakeParameter(can::Id::FlapsPosition, Function::FlapPosition, feed);
      FakeFlight flight;
      // The stops are filled in before the item is built, and the source is declared before the
      // item so that it outlives it.
      flight.stops = c.stops;
      Flap flap(true, p, &flight);
      flap.SetGeometry(QRect(0, 0, 130, 100));
      const QImage frame = Draw(flap);
      const QPointF hinge = flap.GetHinge();
      const double e = flap.GetScaleRadius();
      // Turns an angle and a distance from the hinge into a pixel. Screen y grows downwards, so 0
      // degrees points right and larger angles turn down, as the flap does. With the hinge at 18.5
      // and e = 81, at(0, 84) is pixel (102, 18).
      const auto at = [&](double degrees, double radius) {
         const double a = qDegreesToRadians(degrees);
         return QPoint(static_cast<int>(hinge.x() + radius * std::cos(a)),
                       static_cast<int>(hinge.y() + radius * std::sin(a)));
      };
      // A square of 2 × half + 1 pixels a side, so half = 2 gives 25 pixels. The slack absorbs the
      // fractions dropped by the casts above.
      const auto around = [](QPoint centre, int half) {
         return QRect(centre.x() - half, centre.y() - half, 2 * half + 1, 2 * half + 1);
      };
      // The yellow arc and, with stops, a mark at 0, 21 and 42 degrees.
      EXPECT_GT(Count(frame, around(at(30, e), 2), Shade::Yellow), 0) << "the arc";
      // The full travel is 42 degrees, so stops 0, 0.5 and 1 mark 0, 21 and 42. The probe sits 3
      // pixels outside the arc, where yellow belongs to a mark and not to the arc itself.
      for (const double mark : {0.0, 21.0, 42.0}) {
         EXPECT_EQ(Count(frame, around(at(mark, e + 3), 1), Shade::Yellow) > 0, !c.stops.empty()) << mark;
      }
      // The filled sector only without stops: grey between the profile and
      // the arc, away from the profile.
      const double away = c.value > 0.75f ? 10.0 : 35.0;
      const QColor inside = frame.pixelColor(at(away, 0.75 * e));
      EXPECT_EQ(inside.red() > 120 && inside.red() < 200, c.sector) << inside.name().toStdString();
      // The white profile along its angle, 4 s from the hinge.
      const double s = 0.135 * 100;
      EXPECT_GT(Count(frame, around(at(42.0 * c.value, 4 * s), 2), Shade::White), 10) << "the profile";
      EXPECT_EQ(Count(frame, QRect(6, 6, 5, 5), Shade::Red), 0) << "fresh: no cross";
   }
}

// OAT, clock and lamps -------------------------------------------------------

// An outside air temperature of 15 and a local time of 10:00, both set now.
struct OatAndClock
{
   // The feeds are declared before the parameters because members are initialised in that order
   // and each parameter is made from its feed. The parameters keep reading the feeds, which is why
   // the constructor can set the values afterwards.
   Feed oatFeed;
   Feed clockFeed;
   parameter::Parameter oat = testsupport::MakeParameter(can::Id::OutsideAirTemperature,
                                                         Function::OutsideAirTemperature, oatFeed);
   parameter::Parameter seconds = testsupport::MakeParameter(can::Id(1765), Function::TimeOfDay, clockFeed);

   OatAndClock()
   {
      oatFeed.Set(15.0f);
      // Time of day counts in seconds: 36000 / 3600 = 10 hours.
      clockFeed.Set(36000.0f);
   }
};

TEST(CaptionValues, OatIsCrossedPastThreeSecondsTheClockNever)
{
   struct Case
   {
      std::uint32_t age;
      bool oatCross;
   };
   for (const Case& c : {Case{2600, false}, Case{3000, false}, Case{3001, true}, Case{100000, true}}) {
      // Made anew for each age and before the values, whose stamps are taken from it. Otherwise
      // the ages would add up over the loop.
      common::FakeMonotonicClock clock(0x200000);
      const OatAndClock values;
      const panel::item::OAT oatItem(&values.oat);
      const panel::item::Clock clockItem(&values.seconds);
      clock.Advance(c.age);
      EXPECT_EQ(oatItem.IsCrossed(), c.oatCross) << c.age;
      // The clock item ignores age altogether: even at 100000 ms, where the temperature has long
      // been crossed, it shows no cross.
      EXPECT_FALSE(clockItem.IsCrossed()) << c.age;
      EXPECT_EQ(oatItem.GetName(), QStringLiteral("OAT"));
      EXPECT_EQ(clockItem.GetName(), QStringLiteral("clock"));
      EXPECT_FLOAT_EQ(oatItem.GetAspectRatio(), 1.0f);
      EXPECT_FLOAT_EQ(clockItem.GetAspectRatio(), 1.5f);
   }
}

TEST_F(ExtrasFamily, OatShowsCaptionValueAndItsCross)
{
   for (const std::uint32_t age : {0u, 3001u}) {
      SCOPED_TRACE(age);
      common::FakeMonotonicClock clock(0x200000);
      Feed feed;
      feed.Set(15.0f);
      const parameter::Parameter oat = testsupport::MakeParameter(can::Id::OutsideAirTemperature,
                                                                  Function::OutsideAirTemperature, feed);
      panel::item::OAT item(&oat);
      item.SetGeometry(QRect(0, 0, 100, 100));
      // The item is already built when the time passes, so the age has to be judged at drawing
      // time. Caption and value are expected in both cases: the cross is drawn in addition to them
      // and does not replace them.
      clock.Advance(age);
      const QImage frame = Draw(item);
      EXPECT_GT(Count(frame, QRect(30, 5, 40, 25), Shade::White), 5) << "OAT";
      EXPECT_GT(Count(frame, QRect(20, 45, 60, 50), Shade::White), 10) << "the value";
      EXPECT_EQ(Count(frame, QRect(6, 6, 5, 5), Shade::Red) > 0, age > 3000);
   }
}

TEST(LampItem, LightByBandColourOrValue)
{
   struct Case
   {
      const char* what;
      std::vector<testsupport::BandDef> bands;
      float value;
      Lamp::Light light;
   };
   // With no coloured band the value decides: 0 is green, 0.2 and 1 are red. As soon as one band
   // has a colour, the band holding the value decides: green and red give their own light, and any
   // other colour, or none, gives yellow. The last case shows that an uncoloured band among
   // coloured ones does not fall back to the value, since 0.2 would then be red.
   const Case cases[] = {
      {"no bands, 0", {}, 0.0f, Lamp::Light::Green},
      {"no bands, 0.2", {}, 0.2f, Lamp::Light::Red},
      {"no bands, 1", {}, 1.0f, Lamp::Light::Red},
      {"uncoloured bands, 1", {{0.5f, Color::None}, {1.0f, Color::None}}, 1.0f, Lamp::Light::Red},
      {"green band", {{0.5f, Color::Green}, {1.0f, Color::Red}}, 0.2f, Lamp::Light::Green},
      {"red band", {{0.5f, Color::Green}, {1.0f, Color::Red}}, 0.8f, Lamp::Light::Red},
      {"yellow band", {{0.5f, Color::Yellow}, {1.0f, Color::Red}}, 0.2f, Lamp::Light::Yellow},
      {"blue band", {{0.5f, Color::Blue}, {1.0f, Color::Red}}, 0.2f, Lamp::Light::Yellow},
      {"white band", {{0.5f, Color::White}, {1.0f, Color::Red}}, 0.2f, Lamp::Light::Yellow},
      {"uncoloured band among coloured", {{0.5f, Color::None}, {1.0f, Color::Red}}, 0.2f, Lamp::Light::Yellow},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Feed feed;
      feed.Set(c.value);
      parameter::Parameter p = testsupport::MakeParameter(can::Id::UserSwitch1, Function::Generic, feed);
      // The bands start at -0.5 and each runs up to its own value. With limits 0.5 and 1.0, the
      // value 0.2 falls in the first band and 0.8 in the second.
      parameter::Bands bands(-0.5f);
      for (const auto& b : c.bands) {
         bands.Append(b.value, b.color, 0.0f);
      }
      p.GetBands() = bands;
      const Lamp lamp(&p, Lamp::TextPos::Above, 0.9f);
      EXPECT_EQ(lamp.GetLight(), c.light);
   }
}

TEST(LampItem, PlacesLampAndLabelBySideAndIsCrossedFrom2500Ms)
{
   // The screen size is static and sets the font height, from which the lamp and label places
   // below follow. Another size would move all of them.
   panel::Commons::SetScreenSize(QSize(800, 600)); // font height 14
   common::FakeMonotonicClock clock(0x100000);
   Feed feed;
   feed.Set(0.0f);
   const parameter::Parameter p = testsupport::MakeParameter(can::Id::MetalDebris1, Function::Generic, feed);
   struct Case
   {
      Lamp::TextPos position;
      QSize size;
      QRectF lamp;
      QPointF label;
      QPointF align;
   };
   // The margins are half the font height, 7. For Right, the lamp spans 7 to 29 and the label
   // starts 7 further on, at 36; Left mirrors this, with the lamp ending at 163 = 170 - 7. The
   // alignment says which point of the text sits on the label point: (1, 0.5) is the middle of its
   // right edge.
   const Case cases[] = {
      {Lamp::TextPos::Above, QSize(100, 100), QRectF(29, 21, 42, 42), QPointF(50, 0), QPointF(0.5, 0)},
      {Lamp::TextPos::Below, QSize(100, 100), QRectF(29, 7, 42, 42), QPointF(50, 100), QPointF(0.5, 1)},
      {Lamp::TextPos::Right, QSize(170, 50), QRectF(7, 14, 22, 22), QPointF(36, 25), QPointF(0, 0.5)},
      {Lamp::TextPos::Left, QSize(170, 50), QRectF(141, 14, 22, 22), QPointF(134, 25), QPointF(1, 0.5)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.position));
      Lamp lamp(&p, c.position, 0.9f);
      lamp.SetGeometry(QRect(QPoint(0, 0), c.size));
      lamp.Arrange();
      EXPECT_EQ(lamp.GetLampRect(), c.lamp);
      EXPECT_EQ(lamp.GetLabelPoint(), c.label);
      EXPECT_EQ(lamp.GetLabelAlignment(), c.align);
      EXPECT_EQ(lamp.GetName(), QStringLiteral("OAT"));
   }
   const Lamp lamp(&p, Lamp::TextPos::Above, 0.9f);
   // Here the limit is inclusive: 2499 ms is still good and 2500 is crossed, unlike the
   // temperature, which is good up to and including 3000. The loop above has not moved the clock,
   // so the value is still new at this point.
   clock.Advance(2499);
   EXPECT_FALSE(lamp.IsCrossed());
   clock.Advance(1);
   EXPECT_TRUE(lamp.IsCrossed());
}

TEST_F(ExtrasFamily, LampShowsItsLightAndName)
{
   struct Case
   {
      float value;
      bool green; // else red
      bool fresh;
   };
   for (const Case& c : {Case{0.0f, true, true}, Case{1.0f, false, true}, Case{0.0f, true, false}}) {
      SCOPED_TRACE(c.value);
      common::FakeMonotonicClock clock(0x100000);
      Feed feed;
      feed.Set(c.value);
      if (!c.fresh) {
         feed.stamp -= 2501;
      }
      parameter::Parameter p = testsupport::MakeParameter(can::Id::UserSwitch1, Function::Generic, feed);
      p.SetName(parameter::NameLength::Long, "User switch");
      p.SetName(parameter::NameLength::Short, "USW");
      p.SetName(parameter::NameLength::Abbreviation, "U");
      Lamp lamp(&p, Lamp::TextPos::Above, 0.9f);
      lamp.SetGeometry(QRect(0, 0, 100, 100));
      // Texts gives the strings the item paints, so this also shows that nothing but the name is
      // written.
      EXPECT_EQ(Texts(lamp), std::vector<std::string>{"USW"}) << "the second of the three names";
      const QImage frame = Draw(lamp);
      // The lamp pictures are shaded: count pixels by their dominant hue.
      int green = 0;
      int red = 0;
      // Six pixels are cut from each side so that the rim of the lamp picture is not counted.
      const QRect inner = lamp.GetLampRect().toRect().adjusted(6, 6, -6, -6);
      for (int y = inner.top(); y <= inner.bottom(); ++y) {
         for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor px = frame.pixelColor(x, y);
            // A pixel counts when one channel clearly leads both others. For example (60, 150, 50)
            // is green, as 150 exceeds both 100 and 90. Grey and white pixels count for neither.
            green += px.green() > px.red() + 40 && px.green() > px.blue() + 40 ? 1 : 0;
            red += px.red() > px.green() + 60 && px.red() > px.blue() + 60 ? 1 : 0;
         }
      }
      EXPECT_GT(c.green ? green : red, 100) << "the light";
      // A stale lamp is left out because its red cross runs over the light and would count as red
      // on a green lamp.
      if (c.fresh) {
         EXPECT_LT(c.green ? red : green, 20) << "not the other";
      }
      EXPECT_GT(Count(frame, QRect(20, 0, 60, 15), Shade::White), 5) << "its short name above";
      // The cross spans the lamp's own rectangle and not the whole item, so the probe sits in that
      // rectangle's corner. The round light does not reach it, which keeps a fresh red lamp from
      // passing as crossed.
      const QRect corner = lamp.GetLampRect().toRect().adjusted(1, 1, 0, 0);
      EXPECT_EQ(Count(frame, QRect(corner.topLeft(), QSize(4, 4)), Shade::Red) > 0, !c.fresh) << "the cross";
   }
}

// The captions above the values: "OAT" over the temperature with its unit
// glyph, "Local Time" over the time without a unit.
TEST_F(ExtrasFamily, CaptionsReadOatAndLocalTimeAboveTheirValues)
{
   const OatAndClock values;
   panel::item::OAT oatItem(&values.oat);
   panel::item::Clock clockItem(&values.seconds);
   oatItem.SetGeometry(QRect(0, 0, 100, 100));
   clockItem.SetGeometry(QRect(0, 0, 150, 100));
   // The expected value comes from the same formatter and parameter, so the test fixes the
   // caption, the order and the format type but not the digits. The outer parentheses are needed:
   // the macro would otherwise split its arguments at the comma inside the braces.
   EXPECT_EQ(Texts(oatItem),
             (std::vector<std::string>{"OAT", vazu::format::ToString(values.oat, 0, unit::FormatType::Glyph1)}));
   EXPECT_EQ(Texts(clockItem),
             (std::vector<std::string>{"Local Time", vazu::format::ToString(values.seconds, 0, unit::FormatType{0})}));
}

} // namespace extrastest
