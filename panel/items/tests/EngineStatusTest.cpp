// The engine status item and the designation box: their rectangles, the
// lane lights and generator number, the dialog a touch opens, and the
// designation's text size.

#include "panel/items/engine/EngineStatus.h"
#include "app/base/Pixmaps.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/Sources.h"
#include "panel/items/extras/Designation.h"
#include "panel/items/tests/support/PaintedText.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/engine/AbstractEngineSource.h"

namespace enginestatustest {

using itemtest::Shade;
using panel::item::EngineStatusBase;
using panel::item::param::Arrangement;
using vazu::engine::Lane;
using vazu::engine::Mode;

// The getters that matter to the item return public fields, so a test changes a field and draws or
// touches again. The rest return fixed values.
class FakeStatus : public vazu::engine::AbstractEngineStatus
{
public:
   void Read(const can::container::HashNOD&, bool) override {}
   rilo::EngineType GetType() const override { return rilo::EngineType{}; }
   bool IsFresh() const override { return fresh; }
   Mode GetStatusMode() const override { return mode; }
   std::string_view GetStatusText(bool, bool) const override { return "OK"; }
   std::uint32_t GetCapabilities() const override { return 0; }
   bool IsEconomy() const override { return false; }
   vazu::engine::TitledList GetList(vazu::engine::Capability) const override { return {}; }
   Lane GetGeneratorControl() const override { return control; }
   // Gives the same number for either lane, so the lane on which a generator number appears is
   // decided by the control field alone.
   std::uint8_t GetGeneratorInUse(Lane) const override { return inUse; }
   // Lane::A reads lane1 and every other value reads lane2.
   Mode GetLaneMode(Lane lane) const override { return lane == Lane::A ? lane1 : lane2; }
   vazu::engine::Light GetWarningLight(Lane) const override { return vazu::engine::Light::None; }
   bool IsFresh(Lane) const override { return true; }
   std::string_view GetLaneText(Lane lane) const override { return lane == Lane::A ? "ECU A" : "ECU B"; }
   std::string_view GetStatusLabel() const override { return "Engine"; }
   vazu::engine::StartThrottle GetStartThrottlePos() const override { return {}; }

   bool fresh = true;
   Mode mode = Mode::OK;
   Mode lane1 = Mode::OK;
   Mode lane2 = Mode::OK;
   Lane control = Lane::None;
   std::uint8_t inUse = 0;
};

// Starts with a null status, the state in which the item has nothing to report. Tests set the
// pointer later to make a status appear.
class FakeEngine : public vazu::engine::AbstractEngineSource
{
public:
   const vazu::engine::AbstractEngineStatus* GetEngineStatus() const noexcept override { return status; }
   bool IsEngineRunning() const noexcept override { return true; }
   const vazu::engine::AbstractEngineStatus* status = nullptr;
};

class FakeActions : public panel::item::AbstractEngineStatusActions
{
public:
   void ShowEngineStatus() override { ++shown; }
   int shown = 0;
};

TEST(EngineStatusItem, WideRectangles)
{
   panel::Commons::SetScreenSize(QSize(800, 600));
   FakeEngine engine;
   EngineStatusBase item(Arrangement::Wide, &engine, nullptr);
   EXPECT_EQ(item.GetName(), QStringLiteral("engine-status"));
   EXPECT_FLOAT_EQ(item.GetAspectRatio(), 2.7f);
   // 300 / 2.7 is 111.1, so this size matches the wide aspect ratio to the pixel.
   item.SetGeometry(QRect(0, 0, 300, 111));
   // Works out the rectangles from the geometry. It is called directly here because this test
   // reads them without drawing the item.
   item.Arrange();
   // Takes inclusive corners, as QRect does when built from two points: columns 0 to 99 are 100
   // pixels wide.
   const auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
   // The width splits into three columns of 100: lane 1, lane 2, then the label above the value.
   // The label and the value share row 43, and the value stops at row 109, one above the last row
   // of the item.
   EXPECT_EQ(item.GetLaneArea(1), box(0, 0, 99, 110));
   EXPECT_EQ(item.GetLaneArea(2), box(100, 0, 199, 110));
   EXPECT_EQ(item.GetLaneTitle(1), box(0, 0, 99, 43));
   EXPECT_EQ(item.GetLaneTitle(2), box(100, 0, 199, 43));
   EXPECT_EQ(item.GetLabelRect(), box(200, 0, 299, 43));
   EXPECT_EQ(item.GetValueRect(), box(200, 43, 299, 109));
   // The light: 0.42 of the lane's larger side, at 0.7 of its height.
   const QRectF light = item.GetLight(2);
   // A lane is 100 x 111, so its larger side is the height: the light is 46.62 pixels wide and
   // centred at (150, 77.7).
   EXPECT_NEAR(light.width(), 0.42 * 111, 1e-3);
   EXPECT_NEAR(light.center().x(), 150.0, 1e-3);
   EXPECT_NEAR(light.center().y(), 0.7 * 111, 1e-3);

   for (const Arrangement a : {Arrangement::GraphicTop, Arrangement::LabelTop}) {
      const EngineStatusBase upright(a, &engine, nullptr);
      EXPECT_FLOAT_EQ(upright.GetAspectRatio(), 0.5f);
      // The suggestion is half the argument up to the limit: 100 gives 50, while 400 would give
      // 200 and is held at 60.
      EXPECT_EQ(upright.SuggestWidth(400), 60) << "never wider than 60 design pixels";
      EXPECT_EQ(upright.SuggestWidth(100), 50);
   }
}

TEST(EngineStatusItem, LaneLightsAndStatusColours)
{
   struct Case
   {
      Mode mode;
      bool blinkOn;
      pixmap::Id light;
   };
   // Caution alternates with green as the blink goes on and off, while OK stays green even with
   // the blink off. Inactive is gray, and so is a mode value with no light of its own, here 7.
   const Case cases[] = {
      {Mode::OK, false, pixmap::Id::LightIconGreen},      {Mode::Warning, true, pixmap::Id::LightIconRed},
      {Mode::Caution, true, pixmap::Id::LightIconYellow}, {Mode::Caution, false, pixmap::Id::LightIconGreen},
      {Mode::Inactive, true, pixmap::Id::LightIconGray},  {static_cast<Mode>(7), true, pixmap::Id::LightIconGray},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(EngineStatusBase::GetLaneIcon(c.mode, c.blinkOn), static_cast<int>(c.light))
         << static_cast<int>(c.mode);
   }
   // The status colour takes no blink argument: it depends on the mode alone.
   EXPECT_EQ(EngineStatusBase::StatusColour(Mode::Inactive), QColor(200, 200, 200));
   EXPECT_EQ(EngineStatusBase::StatusColour(Mode::OK), QColor(50, 180, 30));
   EXPECT_EQ(EngineStatusBase::StatusColour(Mode::Caution), QColor(255, 220, 10));
   EXPECT_EQ(EngineStatusBase::StatusColour(Mode::Warning), QColor(250, 30, 30));
}

TEST(EngineStatusItem, ATouchOpensTheDialogOnlyWithAStatus)
{
   FakeEngine engine;
   FakeActions actions;
   EngineStatusBase item(Arrangement::Wide, &engine, &actions);
   EXPECT_TRUE(item.OnTouch(QPoint(10, 10))) << "consumed without a status";
   EXPECT_EQ(actions.shown, 0);
   FakeStatus status;
   // The status is set after the item was made. The item has to ask its source at each touch,
   // since a pointer kept from construction would still be null.
   engine.status = &status;
   EXPECT_TRUE(item.OnTouch(QPoint(10, 10)));
   EXPECT_EQ(actions.shown, 1);

   // The catalogue makes items from the same engine and actions, so the counter carries on from 1
   // and reaches 2 with the strip's touch below.
   panel::item::Inputs inputs;
   inputs.engine = &engine;
   inputs.engineStatusActions = &actions;
   const auto wide = panel::item::Make(panel::item::Kind::EngineStatus, inputs);
   // The cast gives null if the catalogue made another type, and the test then stops before using
   // the item.
   ASSERT_NE(dynamic_cast<EngineStatusBase*>(wide.get()), nullptr);
   EXPECT_FLOAT_EQ(wide->GetAspectRatio(), 2.7f) << "the engine panel's is wide";
   const auto strip = panel::item::Make(panel::item::Kind::StripEngineStatus, inputs);
   ASSERT_NE(dynamic_cast<EngineStatusBase*>(strip.get()), nullptr);
   EXPECT_FLOAT_EQ(strip->GetAspectRatio(), 0.5f);
   EXPECT_TRUE(strip->OnTouch(QPoint(1, 1)));
   EXPECT_EQ(actions.shown, 2);
}

class EngineStatusFamily : public itemtest::PixelProbe
{
protected:
   EngineStatusFamily()
   {
      Width = 320;
      Height = 130;
      // The image folder is set through a static call and so outlasts the fixture. The destructor
      // sets it back so that later tests do not draw with these images.
      pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   }
   ~EngineStatusFamily() override { pixmap::Pixmaps::SetFolder(QString()); }
};

TEST_F(EngineStatusFamily, LightsGeneratorNumberAndStaleCross)
{
   struct Case
   {
      const char* what;
      Lane control;
      std::uint8_t inUse;
      std::uint32_t clockBit;
      bool fresh;
      bool redNumber; // on lane 2's light
      bool cross;
   };
   // The number needs both a lane in control and the bright half of the blink. The third row keeps
   // generator 2 in use on a bright half but has no lane in control, so nothing red may appear.
   const Case cases[] = {
      {"generator 2 on lane 2, bright half", Lane::B, 2, 0x400, true, true, false},
      {"generator 2 on lane 2, dark half", Lane::B, 2, 0x000, true, false, false},
      {"no generator control", Lane::None, 2, 0x400, true, false, false},
      {"stale", Lane::None, 0, 0x000, false, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The base value has bit 0x400 clear, so clockBit alone picks the half of the blink. The
      // clock is not handed to the item: it takes effect by being alive while the item is drawn.
      common::FakeMonotonicClock clock(0x100000 | c.clockBit);
      FakeEngine engine;
      FakeStatus status;
      status.lane1 = Mode::OK;
      // A gray light on lane 2 leaves the red generator number as the only red near its centre,
      // and lets the check below demand no green at all there.
      status.lane2 = Mode::Inactive;
      status.control = c.control;
      status.inUse = c.inUse;
      status.fresh = c.fresh;
      engine.status = &status;
      EngineStatusBase item(Arrangement::Wide, &engine, nullptr);
      item.SetGeometry(QRect(0, 0, 300, 111));
      const QImage frame = Draw(item);
      // Drawn in by 4 pixels on each side, so the count is taken from the body of the light and
      // not from its edge.
      const QRect light1 = item.GetLight(1).toRect().adjusted(4, 4, -4, -4);
      const QRect light2 = item.GetLight(2).toRect();
      EXPECT_GT(Count(frame, light1, Shade::Green), 8) << "lane 1 is green";
      EXPECT_EQ(Count(frame, light2, Shade::Green), 0) << "lane 2 is gray";
      // A box of 12 x 16 around the centre of the light, large enough to catch the digit.
      const QRect number(light2.center().x() - 6, light2.center().y() - 8, 12, 16);
      EXPECT_EQ(Count(frame, number, Shade::Red) > 3, c.redNumber);
      // Holds for the stale row too: the cross is drawn over the item, and the status text and
      // lane 1's light remain.
      EXPECT_GT(Count(frame, item.GetValueRect(), Shade::Green), 3) << "the status text";
      EXPECT_EQ(Count(frame, QRect(2, 2, 6, 6), Shade::Red) > 0, c.cross) << "the corner";
   }
}

TEST_F(EngineStatusFamily, AStatusArrivingLaterShowsItsNames)
{
   FakeEngine engine;
   EngineStatusBase item(Arrangement::Wide, &engine, nullptr);
   item.SetGeometry(QRect(0, 0, 300, 111));
   const QImage without = Draw(item);
   // Read after the draw, as is the second check below: each draw picks up what the source holds
   // at that moment, first null and then the new status.
   EXPECT_EQ(item.GetStatus(), nullptr);
   EXPECT_GT(Count(without, item.GetLabelRect(), Shade::White), 3) << "No status";
   EXPECT_EQ(Count(without, item.GetValueRect(), Shade::Any), 0) << "nothing else";
   FakeStatus status;
   engine.status = &status;
   const QImage with = Draw(item);
   EXPECT_EQ(item.GetStatus(), &status);
   EXPECT_GT(Count(with, item.GetValueRect(), Shade::Green), 3) << "the status text";
   // The label has to be painted anew when a status arrives. Keeping the earlier picture of it
   // would leave "No status" beside a live value.
   EXPECT_NE(with.copy(item.GetLabelRect()), without.copy(item.GetLabelRect())) << "its label replaces No status";
}

// The designation box ------------------------------------------------------

TEST(DesignationBox, TextSizeFollowsTheBoxHeight)
{
   EXPECT_EQ(panel::item::Designation::TextPixelSize(58), 18);
   EXPECT_EQ(panel::item::Designation::TextPixelSize(57), 18);
   EXPECT_EQ(panel::item::Designation::TextPixelSize(45), 15);
   const panel::item::Designation box("OK-ABC");
   // The size a box has before anyone calls SetGeometry.
   EXPECT_EQ(box.GetGeometry(), QRect(0, 0, 120, 58));
   EXPECT_EQ(box.GetName(), QStringLiteral("designation"));
   EXPECT_EQ(box.GetStripKind(), QStringLiteral("designation"));
}

class DesignationFamily : public itemtest::PixelProbe
{
};

TEST_F(DesignationFamily, FramedBoxWithTheTextAtEverySize)
{
   struct Case
   {
      std::string text;
      QSize size;
      int minTextHeight;
      int maxTextHeight;
   };
   // The upper limits are the text's pixel size plus one: 18 + 1 for a height of 58 and 15 + 1 for
   // 45. An empty designation must leave no white row at all.
   const Case cases[] = {
      {"OK-ABC", QSize(120, 58), 11, 19},
      {"OK-ABC", QSize(120, 45), 9, 16},
      {"", QSize(120, 58), 0, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.size.height());
      panel::item::Designation box(c.text);
      box.SetGeometry(QRect(QPoint(0, 0), c.size));
      const QImage frame = Draw(box);
      const int w = c.size.width();
      const int h = c.size.height();
      // Row 2 is examined from x = 10 to 109, clear of the corners, and more than 60 of those 100
      // pixels must be painted.
      EXPECT_GT(Count(frame, QRect(10, 2, w - 20, 1), Shade::Any), w / 2) << "the frame's top";
      EXPECT_EQ(Count(frame, QRect(0, 0, w, 1), Shade::Any), 0) << "2 pixels inside";
      // White text rows inside the box.
      int rows = 0;
      // Counts the rows with some white in them, which gives the height of the text. The margins
      // of 4 rows and 6 columns keep the frame out of the count; otherwise the empty box could not
      // come to 0.
      for (int y = 4; y < h - 4; ++y) {
         rows += Count(frame, QRect(6, y, w - 12, 1), Shade::White) > 0 ? 1 : 0;
      }
      EXPECT_GE(rows, c.minTextHeight);
      EXPECT_LE(rows, c.maxTextHeight);
   }
}

class EngineStatusTexts : public itemtest::PixelProbe
{
};

// Without an engine status object the label reads "No status" and both lane
// titles "N/A", each centred in its rectangle in the small white font.
TEST_F(EngineStatusTexts, WithoutAStatusTheTitlesReadNoStatusAndNotAvailable)
{
   FakeEngine engine;
   EngineStatusBase item(Arrangement::Wide, &engine, nullptr);
   item.SetGeometry(QRect(0, 0, 300, 111));
   // The rectangles must exist before the background is made, and the comparisons below use the
   // same ones.
   item.Arrange();
   const QImage image = item.CreateBackground();
   // Returns a painter for the expected text. The inner lambda copies the rectangle and the
   // pointer, so it stays usable after this call returns; the pointer refers to a string literal.
   const auto centred = [](const QRect& rect, const char* text) {
      return [rect, text](QPainter& p) {
         panel::Commons::UseFont(p, panel::FontSize::Small, Qt::white, false);
         p.drawText(rect, Qt::AlignCenter, QString::fromLatin1(text));
      };
   };
   // Draws the expected text in the same font and place; 0 means that no pixel differs.
   EXPECT_EQ(
      itemtest::TextDifference(image, Qt::transparent, item.GetLabelRect(), centred(item.GetLabelRect(), "No status")),
      0);
   for (const int lane : {1, 2}) {
      EXPECT_EQ(itemtest::TextDifference(image, Qt::transparent, item.GetLaneTitle(lane),
                                         centred(item.GetLaneTitle(lane), "N/A")),
                0)
         << lane;
   }
   // The counter-check: a single capital letter must already give a difference, which shows that
   // the zeros above mean something.
   EXPECT_GT(
      itemtest::TextDifference(image, Qt::transparent, item.GetLabelRect(), centred(item.GetLabelRect(), "No Status")),
      0)
      << "another text differs";
}

} // namespace enginestatustest
