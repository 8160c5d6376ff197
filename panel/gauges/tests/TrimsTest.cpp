// The trims items: the flap stops' marks, where the tags sit, a stale tag
// crossed, what a stale aileron hides and the pitch servo's arrow.

#include "panel/gauges/modern/Trims.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/tests/support/FakeFlight.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include "panel/items/tests/support/PaintedText.h"
#include <QFontMetrics>
#include <map>

namespace {

using gaugetest::FakeAutopilot;
using gaugetest::FakeFlight;
using itemtest::Shade;
using panel::item::HorizontalTrims;
using panel::item::VerticalTrims;
using parameter::Function;

class TrimsFamily : public itemtest::PixelProbe
{
protected:
   TrimsFamily()
   {
      Width = 200;
      Height = 200;
   }
   void SetUp() override
   {
      // The base is set up first, before this fixture adds its own parameters.
      itemtest::PixelProbe::SetUp();
      for (const can::Id id : {can::Id::FlapsPosition, can::Id::ElevatorTrimPosition, can::Id::AileronsTrimPosition,
                               can::Id::RudderTrimPosition}) {
         // The parameter stays tied to its feed: what a test later sets through FeedOf() is what
         // the item reads.
         m_parameters.Insert(testsupport::MakeParameter(id, Function::Generic, m_feeds[static_cast<std::size_t>(id)]));
      }
   }
   // An id not registered in SetUp() gets a new, empty feed here instead of an error, and no
   // parameter reads it.
   testsupport::Feed& FeedOf(can::Id id) { return m_feeds[static_cast<std::size_t>(id)]; }

   // A map keeps its elements in place while it grows, so feeds already tied to parameters stay
   // valid as SetUp() adds more. Declared before the parameters, the feeds are also destroyed
   // after them.
   std::map<std::size_t, testsupport::Feed> m_feeds;
   parameter::ParameterContainer m_parameters;
};

TEST_F(TrimsFamily, FlapStopsMarkTheInnerStopsOnly)
{
   FakeFlight flight;
   VerticalTrims trims(m_parameters, &flight, nullptr);
   trims.SetGeometry(QRect(0, 0, 70, 119));
   FeedOf(can::Id::FlapsPosition).Set(0.0f);
   Draw(trims);
   // Both ends are cut to whole pixels before the rows are worked out, as the expected values
   // below need. Using the fractional ends could move a row by one.
   const auto top = static_cast<float>(static_cast<int>(trims.GetTape().top()));
   const auto bottom = static_cast<float>(static_cast<int>(trims.GetTape().bottom()));
   // No stops, a single one, or just the two ends: none of these has a stop in between to mark.
   for (const std::vector<float>& stops : {std::vector<float>{}, {0.0f}, {0.0f, 1.0f}}) {
      // The list changes without another draw, so GetStopRows() has to read the flight's stops at
      // the time of the call.
      flight.flapStops = stops;
      EXPECT_TRUE(trims.GetStopRows().empty()) << stops.size();
   }
   flight.flapStops = {0.0f, 0.3f, 0.6f, 1.0f};
   const std::vector<int> rows = trims.GetStopRows();
   ASSERT_EQ(rows.size(), 2u);
   // The stop's fraction of the tape, measured from the top and rounded to the nearest row. With a
   // top of 10 and a bottom of 110, a stop at 0.3 falls on row 40.
   EXPECT_EQ(rows[0], static_cast<int>(top + 0.3f * (bottom - top) + 0.5f));
   EXPECT_EQ(rows[1], static_cast<int>(top + 0.6f * (bottom - top) + 0.5f));
}

TEST_F(TrimsFamily, TagsFollowTheirValuesAndAStaleTagIsCrossed)
{
   common::FakeMonotonicClock clock(0x200000);
   FakeFlight flight;
   FakeAutopilot status;
   VerticalTrims trims(m_parameters, &flight, &status);
   trims.SetGeometry(QRect(0, 0, 70, 119));
   // Flaps run from 0 at the top to 1 at the bottom, while the elevator runs from -1 to 1, which
   // puts its 0 in the middle.
   FeedOf(can::Id::FlapsPosition).Set(1.0f);
   FeedOf(can::Id::ElevatorTrimPosition).Set(0.0f);
   QImage frame = Draw(trims);
   // Full flap at the tape's bottom, elevator 0 on the middle mark.
   EXPECT_FLOAT_EQ(trims.GetFlapTagRect().center().y(), trims.GetTape().bottom());
   EXPECT_FLOAT_EQ(trims.GetElevatorTagRect().center().y(), trims.GetTape().center().y());
   EXPECT_EQ(Count(frame, trims.GetFlapTagRect().toRect(), Shade::Red), 0);

   // A stale elevator value: both tapes still drawn, its tag crossed.
   clock.Set(0x201000);
   // Set again after the clock has moved, the flap value has age 0, while the elevator's is
   // 0x1000, or 4096 ms, old.
   FeedOf(can::Id::FlapsPosition).Set(1.0f);
   frame = Draw(trims);
   EXPECT_GT(Count(frame, trims.GetElevatorTagRect().toRect(), Shade::Red), 0);
   EXPECT_EQ(Count(frame, trims.GetFlapTagRect().toRect(), Shade::Red), 0);
   // Having no red isn't enough, since a missing tag has none either; this shows that the flap tag
   // is really drawn.
   EXPECT_GT(Count(frame, trims.GetFlapTagRect().toRect(), Shade::Any), 10);

   // Both stale: nothing at all.
   clock.Set(0x204000);
   // The flap value is now 0x3000, or 12288 ms, old and the elevator's 16384 ms. With neither
   // fresh, the tapes go too, not just the tags.
   frame = Draw(trims);
   EXPECT_EQ(Count(frame, QRect(0, 0, 70, 119), Shade::Any), 0);
}

TEST_F(TrimsFamily, PitchTorqueNibbleFiveBlinksARedArrowOnlyForAFreshStatus)
{
   FakeFlight flight;
   FakeAutopilot status;
   VerticalTrims trims(m_parameters, &flight, &status);
   trims.SetGeometry(QRect(0, 0, 70, 119));
   struct Case
   {
      const char* what;
      std::uint32_t clock;
      std::uint32_t age;
      bool red;
   };
   const Case cases[] = {
      {"shown half", 0x000, 0, true},
      {"dark half", 0x400, 0, false},
      {"old status: no torque", 0x000, 3000, false},
   };
   std::uint32_t now = 0x200000;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Each case starts 0x800 after the last, which leaves bit 0x400 clear, so the case's own
      // offset alone picks the half: 0x200800 is lit, 0x201400 dark. The values are set after
      // this, so they are fresh in each case.
      common::FakeMonotonicClock clock((now += 0x800) + c.clock);
      FeedOf(can::Id::FlapsPosition).Set(0.0f);
      FeedOf(can::Id::ElevatorTrimPosition).Set(-1.0f); // tag at the top, clear of the arrow
      // Puts 5 into bits 20 to 23, the pitch servo's nibble.
      status.word = 0b0101u << 20;
      // The last case is in the lit half, so its missing arrow can come only from the status being
      // 3000 ms old.
      status.age = c.age;
      const QImage frame = Draw(trims);
      const QRect around(35, 40, 35, 40);
      EXPECT_EQ(Count(frame, around, Shade::Red) > 10, c.red);
   }
}

TEST_F(TrimsFamily, AStaleAileronHidesItsTagAndArrowOnly)
{
   FakeAutopilot status;
   // The same 5, now in the aileron servo's nibble, bits 16 to 19. With a fresh aileron value it
   // would call for a red arrow, and the clock below is in the lit half, so neither status nor
   // blink accounts for its absence.
   status.word = 0b0101u << 16;
   common::FakeMonotonicClock clock(0x100000);
   HorizontalTrims trims(m_parameters, &status);
   trims.SetGeometry(QRect(0, 0, 120, 56));
   EXPECT_EQ(trims.GetName(), QStringLiteral("ver-trims"));
   FeedOf(can::Id::RudderTrimPosition).Set(0.0f);
   FeedOf(can::Id::AileronsTrimPosition).values = {0.0f}; // never received
   const QImage frame = Draw(trims);
   // A rudder value of 0 puts the tag at the middle of the width, x 60. Finding it there proves
   // that the item as a whole isn't hidden.
   EXPECT_GT(Count(frame, QRect(50, 36, 20, 19), Shade::Any), 10) << "the rudder tag";
   EXPECT_EQ(Count(frame, QRect(0, 0, 120, 56), Shade::Red), 0) << "no arrow";
   EXPECT_EQ(Count(frame, QRect(52, 2, 16, 14), Shade::White), 0) << "no aileron tag";
}

// The texts of the tapes: "0" and "F" at the ends of the flap tape
// right-aligned to its line, "DN" and "UP" at the elevator tape's
// left-aligned; "L" and "R" beside the horizontal tape; the letters of the
// tags the items made.
TEST_F(TrimsFamily, TapeEndsAndTagsReadTheirLetters)
{
   const QColor dark = panel::modern::GetDarkBackColor();
   // Text drawn at a point with alignment fractions, and its box.
   const auto at = [](QPointF point, const char* text, QPointF fractions, const QColor& colour) {
      // Captured by value, because the returned function runs after this call's arguments are
      // gone.
      return [=](QPainter& p) {
         panel::Commons::UseFont(p, panel::FontSize::Small, colour, false);
         panel::Commons::DrawText(p, point, QString::fromLatin1(text), fractions);
      };
   };
   // Sized like the font that UseFont() selects, so that the measured box fits the drawn text.
   QFont small;
   small.setPixelSize(panel::Commons::GetFontHeight(panel::FontSize::Small));
   const auto box = [&small](QPointF point, const char* text, QPointF fractions) {
      const QRect b = QFontMetrics(small).boundingRect(QString::fromLatin1(text));
      // The fractions say which part of the text lies on the point: 0 its left or top edge, 0.5
      // its middle, 1 its right or bottom edge. A text 8 wide at x 45 with fraction 1 starts at
      // 37. The extra pixel on each side covers the cut to whole numbers.
      return QRect(static_cast<int>(point.x() - fractions.x() * b.width()),
                   static_cast<int>(point.y() - fractions.y() * b.height()), b.width(), b.height())
         .adjusted(-1, -1, 1, 1);
   };
   struct End
   {
      bool flap;
      float x;
      float y;
      const char* text;
      QPointF fractions;
   };
   VerticalTrims vertical(m_parameters, nullptr, nullptr);
   vertical.SetGeometry(QRect(0, 0, 100, 200));
   // Needed before CreateBackground(), and again for the atlas look-ups at the end, which find the
   // tags the two items put there while preparing.
   vertical.PrepareDraw(&Painter());
   // The height of a label's row; the end labels sit half a row inside the 200 pixels. With a font
   // height of 10 the row is 16, the top label is centred at 8 and the bottom one at 191.5.
   const float l = 1.6f * static_cast<float>(panel::Commons::GetFontHeight(panel::FontSize::Small));
   const float top = l / 2;
   const float bottom = 200 - 1 - l + (l + 1) / 2;
   for (const End& e : {End{true, 45, top, "0", {1, 0.5}}, End{true, 45, bottom, "F", {1, 0.5}},
                        End{false, 5, top, "DN", {0, 0.5}}, End{false, 5, bottom, "UP", {0, 0.5}}}) {
      const QImage image = vertical.CreateBackground(e.flap);
      EXPECT_EQ(itemtest::TextDifference(image, dark, box({e.x, e.y}, e.text, e.fractions),
                                         at({e.x, e.y}, e.text, e.fractions, Qt::white)),
                0)
         << e.text;
   }

   HorizontalTrims horizontal(m_parameters, nullptr);
   horizontal.SetGeometry(QRect(0, 0, 200, 60));
   horizontal.PrepareDraw(&Painter());
   // The margin beside the tape, with each letter centred in it. With a font height of 10 it is
   // 13, and as 13 / 2 gives 6, "L" stands at x 7 and "R" 6 to the right of the tape's end.
   const int m = static_cast<int>(1.3f * static_cast<float>(panel::Commons::GetFontHeight(panel::FontSize::Small)));
   const int x2 = static_cast<int>(horizontal.GetTape().right());
   const QImage image = horizontal.CreateBackground();
   for (const auto& [x, text] : {std::pair<float, const char*>{static_cast<float>(m - m / 2), "L"},
                                 std::pair<float, const char*>{static_cast<float>(x2 + m / 2), "R"}}) {
      EXPECT_EQ(itemtest::TextDifference(image, dark, box({x, 30}, text, {0.5, 0.5}),
                                         at({x, 30}, text, {0.5, 0.5}, Qt::white)),
                0)
         << text;
   }

   struct Tag
   {
      QSize size;
      panel::TipPosition tip;
      const char* text;
   };
   const QSize flat = panel::modern::GetTrimTagSize();
   // Tags pointing up or down swap width and height.
   const QSize upright(flat.height(), flat.width());
   for (const Tag& t : {Tag{flat, panel::TipPosition::Right, "F"}, Tag{flat, panel::TipPosition::Left, "E"},
                        Tag{upright, panel::TipPosition::Bottom, "A"}, Tag{upright, panel::TipPosition::Top, "R"}}) {
      // The second member is the box without its tip, so the letter is centred on the tag's body
      // and not on the whole outline.
      const QPointF centre = panel::modern::MakePointerPolygon(QSizeF(t.size), t.tip, 2.0943952f).second.center();
      // Takes off the margin that box() adds, so that just the letter's own area is compared.
      const QRect letter = box(centre, t.text, {0.5, 0.5}).adjusted(1, 1, -1, -1);
      const QImage tag = panel::item::CreateTag(t.size, t.tip, t.text);
      EXPECT_EQ(
         itemtest::TextDifference(tag, QColor(0xc8, 0xc8, 0xc8), letter, at(centre, t.text, {0.5, 0.5}, Qt::black)), 0)
         << t.text;
      // The very image the items put into the atlas.
      EXPECT_GE(Painter().GetAtlas().FindId(opengl::NameIdMap::GetImageHash(tag)), 0) << t.text;
   }
}

} // namespace
