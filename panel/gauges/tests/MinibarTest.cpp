// The minibar strip and the "mini-engine" layout language: group widths and
// the shared free width, the stale cross, the default text against the
// worked text, the editor's writer against xmllint and RapidXml, and the
// readers with their fallbacks; the bars drawn and read back.

#include "panel/gauges/minibar/Minibar.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/xml/XmlReader.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/gauges/tests/support/LayoutSupport.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include "panel/items/tests/support/PaintedText.h"
#include <QFontMetrics>
#include <string>
#include <vector>

namespace minibartest {

namespace {

using layouttest::Aircraft;
using panel::gauge::Composer;
using panel::gauge::Factory;
using panel::item::utils::ParIndTit;
using panel::minibar::GroupData;
using panel::minibar::Minibar;

// The entry keeps a pointer to the parameter that Find returns, so the container must outlive
// every entry made here, and the id must already be in it. IdOf follows that pointer.
ParIndTit Ref(const parameter::ParameterContainer& p, unsigned id, int index = 0, const std::string& title = {})
{
   return ParIndTit(p.Find(static_cast<can::Id>(id)), index, title);
}

unsigned IdOf(const ParIndTit& r)
{
   return static_cast<unsigned>(r.parameter->GetId());
}

class MinibarGeometry : public testing::Test
{
protected:
   // The pixel numbers in these tests hold for this screen size. It is set through a static call,
   // so it has to be in place before a style or a strip is measured.
   void SetUp() override { panel::Commons::SetScreenSize(QSize(800, 600)); }
};

TEST_F(MinibarGeometry, GroupWidthsAndTheSharedFreeWidth)
{
   Aircraft a({532, 684, 920});
   // Four values make this a bar of four columns; the third argument makes the parameter
   // displayable.
   a.Add(1500, 4, true);
   const auto& p = a.parameters;
   panel::minibar::Style style;
   // A single value gets a bar 7 wide. Several values stand in columns 4 wide and 6 apart, so four
   // need 3 * 6 + 4 = 22.
   EXPECT_EQ(style.GetBarWidth(1), 7);
   EXPECT_EQ(style.GetBarWidth(4), 22);
   // A group's width is the sum of its bars plus 10 between neighbours, that is 10 * (n - 1). With
   // no bars this gives -10, which would falsify the free width if such a group entered the strip.
   EXPECT_EQ(panel::minibar::Group(QString(), {}).GetWidth(style), -10);

   Minibar strip(Qt::black);
   EXPECT_EQ(strip.GetName(), QStringLiteral("Minibar"));
   strip.AddGroup(QStringLiteral("empty"), {});
   EXPECT_TRUE(strip.GetGroups().empty()) << "an empty list leaves the strip as it was";
   // Groups of 39 (7 + 10 + 22), 24 (7 + 10 + 7) and 7 in a strip 200 wide.
   strip.AddGroup(QStringLiteral("A"), {Ref(p, 532), Ref(p, 1500)});
   strip.AddGroup(QStringLiteral("B"), {Ref(p, 684), Ref(p, 920)});
   // 920 already stands in group B: one parameter may appear in several groups.
   strip.AddGroup(QStringLiteral("C"), {Ref(p, 920)});
   ASSERT_EQ(strip.GetGroups().size(), 3u);
   const std::vector<int> widths = {39, 24, 7};
   for (std::size_t g = 0; g < widths.size(); ++g) {
      EXPECT_EQ(strip.GetGroups()[g].GetWidth(strip.GetStyle()), widths[g]) << g;
   }
   strip.SetGeometry(QRect(0, 0, 200, 120));
   strip.Layout();
   // Inner width 196: gap (196 - 70) / 4 = 31.
   const std::vector<int> lefts = {33, 103, 158};
   // The remainder of 126 / 4 is dropped. A gap stands before each group: 2 + 31 = 33, 33 + 39 +
   // 31 = 103, 103 + 24 + 31 = 158. QRect's two-point form includes both corners, hence the - 1 on
   // the right edge.
   for (std::size_t g = 0; g < lefts.size(); ++g) {
      EXPECT_EQ(strip.GetGroups()[g].GetRect(), QRect(QPoint(lefts[g], 2), QPoint(lefts[g] + widths[g] - 1, 117))) << g;
   }
   // The bars: the outer rectangle over the group's height, the fill below
   // the title (16) and above the two letters (26).
   const panel::minibar::Bar& cht = strip.GetGroups()[0].GetBars()[1];
   // The second bar starts after the first and the space between them: 33 + 7 + 10 = 50, and ends
   // at 50 + 22 - 1 = 71. Its fill runs from 2 + 16 = 18 to 117 - 26 = 91.
   EXPECT_EQ(cht.GetOuterRect(), QRect(QPoint(50, 2), QPoint(71, 117)));
   EXPECT_EQ(cht.GetBarRect(), QRect(QPoint(50, 18), QPoint(71, 91)));

   // Too wide: a gap of 5 from the inner left edge; no group dropped.
   strip.SetGeometry(QRect(0, 0, 60, 100));
   strip.Layout();
   // The groups need 70 but only 56 is free inside, so a shared gap would be negative. Here the
   // first group has no gap before it, and the third starts at 75, beyond the strip's right edge
   // at 60, yet is kept.
   EXPECT_EQ(strip.GetGroups()[0].GetRect().left(), 2);
   EXPECT_EQ(strip.GetGroups()[1].GetRect().left(), 2 + 39 + 5);
   EXPECT_EQ(strip.GetGroups()[2].GetRect().left(), 2 + 39 + 5 + 24 + 5);
}

TEST_F(MinibarGeometry, AValueIsCrossedOnceItIs2500MsOld)
{
   // The fake clock must exist before the feed is set, because the value is stamped with the time
   // it gives.
   common::FakeMonotonicClock clock(0x200000);
   testsupport::Feed feed;
   parameter::ParameterContainer parameters;
   parameters.Insert(testsupport::MakeParameter(static_cast<can::Id>(532), parameter::Function::EngineRPM, feed));
   const panel::minibar::Bar bar(Ref(parameters, 532));
   // The limit belongs to the stale side: 2499 ms is still fresh, 2500 ms is crossed.
   for (const auto& [age, crossed] :
        {std::pair{0u, false}, std::pair{2499u, false}, std::pair{2500u, true}, std::pair{2600u, true}}) {
      SCOPED_TRACE(age);
      // A second passes before each new value so that the parameter reads its feed afresh instead
      // of answering with the previous round's reading.
      clock.Advance(1000);
      feed.Set(10.0f);
      clock.Advance(age);
      EXPECT_EQ(bar.IsStale(), crossed);
   }
}

// The language ---------------------------------------------------------------

TEST(MiniEngineLayout, TheDefaultOfTheWorkedAircraftIsTheWorkedText)
{
   Aircraft a({528, 532, 536, 684, 920, 930, 1500, 1501});
   a.Add(548, 1, false); // present but not displayable
   const std::string text = Composer::ComposeMiniEngine(a.parameters);
   // The order inside a group is the composer's own, neither ascending nor that of the container:
   // 684 comes before 528. 548 is left out because it is not displayable.
   EXPECT_EQ(text, "<mini-engine><group title=\"PRESS.\"><parameter can-id=\"532:0\" title=\"\"/>"
                   "<parameter can-id=\"684:0\" title=\"\"/><parameter can-id=\"528:0\" title=\"\"/></group>"
                   "<group title=\"TEMP.\"><parameter can-id=\"536:0\" title=\"\"/>"
                   "<parameter can-id=\"1500:0\" title=\"\"/><parameter can-id=\"1501:0\" title=\"\"/></group>"
                   "<group title=\"ELE.\"><parameter can-id=\"920:0\" title=\"\"/>"
                   "<parameter can-id=\"930:0\" title=\"\"/></group></mini-engine>");
   layouttest::ExpectWellFormed(text);

   struct Case
   {
      std::vector<unsigned> ids;
      std::string expected;
   };
   // 500 and 1510 are displayable but belong to no default group, so they leave only the bare
   // root. Groups without a member are not written, and ELE. precedes GEAR. even though 720 was
   // added before 921.
   const Case cases[] = {
      {{}, "<mini-engine></mini-engine>"},
      {{500, 1510}, "<mini-engine></mini-engine>"},
      {{712}, "<mini-engine><group title=\"GEAR.\"><parameter can-id=\"712:0\" title=\"\"/></group></mini-engine>"},
      {{720, 921},
       "<mini-engine><group title=\"ELE.\"><parameter can-id=\"921:0\" title=\"\"/></group>"
       "<group title=\"GEAR.\"><parameter can-id=\"720:0\" title=\"\"/></group></mini-engine>"},
   };
   for (const Case& c : cases) {
      Aircraft b({});
      for (const unsigned id : c.ids) {
         b.Add(id, 1, true);
      }
      EXPECT_EQ(Composer::ComposeMiniEngine(b.parameters), c.expected);
   }
   // Nothing displayable builds a strip without groups.
   Aircraft none({});
   // The empty stored text sends the factory to the fallback, whose bare root counts as readable:
   // the result is a strip without groups, not null.
   const auto empty = Factory::CreateMinibar(none.parameters, "", Composer::ComposeMiniEngine(none.parameters));
   ASSERT_NE(empty, nullptr);
   EXPECT_TRUE(empty->GetGroups().empty());
}

TEST(MiniEngineLayout, TheWriterAndTheReaderAgree)
{
   Aircraft a({532, 920});
   a.Add(1500, 4, true);
   const auto& p = a.parameters;
   // Each group tests one rule of the writer: quotes are escaped and text goes out as UTF-8, an
   // empty group is skipped, and a group without a title keeps its place with title="".
   const GroupData groups = {
      {QStringLiteral("ÖL"), {Ref(p, 532, 0, "Oil \"P\""), Ref(p, 1500, 3, "CHT")}},
      {QStringLiteral("none"), {}},
      {QString(), {Ref(p, 920)}},
   };
   const std::string text = Composer::ComposeMiniEngine(groups);
   EXPECT_EQ(text, "<mini-engine><group title=\"\xC3\x96L\"><parameter can-id=\"532:0\" title=\"Oil &quot;P&quot;\"/>"
                   "<parameter can-id=\"1500:0\" title=\"CHT\"/></group><group title=\"\">"
                   "<parameter can-id=\"920:0\" title=\"\"/></group></mini-engine>");
   layouttest::ExpectWellFormed(text);
   // An empty list gives an empty text, not a bare root. Stored and read back, it therefore brings
   // the default strip, whereas a bare root would bring an empty one.
   EXPECT_EQ(Composer::ComposeMiniEngine(GroupData{}), "");

   const auto strip = Factory::CreateMinibar(p, text, Composer::ComposeMiniEngine(p));
   ASSERT_NE(strip, nullptr);
   EXPECT_EQ(strip->GetStyle().GetFirstColor(), QColor(0x80, 0x80, 0x80));
   EXPECT_EQ(strip->GetStyle().GetSecondColor(), QColor(0x14, 0x14, 0x14));
   const GroupData read = strip->GetGroupData();
   ASSERT_EQ(read.size(), 2u);
   EXPECT_EQ(read[0].first, QStringLiteral("ÖL")) << "UTF-8 both ways";
   ASSERT_EQ(read[0].second.size(), 2u);
   EXPECT_EQ(read[0].second[0].title, "Oil \"P\"");
   EXPECT_EQ(IdOf(read[0].second[1]), 1500u);
   // The entry went in with index 3, but the writer puts 0 after the colon, so 0 comes back.
   EXPECT_EQ(read[0].second[1].index, 0);
   EXPECT_EQ(read[1].first, QString());
   // Written again, the same text.
   EXPECT_EQ(Composer::ComposeMiniEngine(read), text);
}

TEST(MiniEngineLayout, StoredTextsFallBackToTheDefault)
{
   Aircraft a({532, 920});
   const auto& p = a.parameters;
   const std::string fallback = Composer::ComposeMiniEngine(p);
   struct Case
   {
      const char* what;
      std::string stored;
      std::vector<QString> titles;
   };
   // Whether the fallback is used depends on the stored text being readable with the right root,
   // not on what it yields: the last case stays empty. In "its own" the unknown elements are
   // skipped, an id without ":0" is accepted and the missing title reads as empty.
   const Case cases[] = {
      {"empty", "", {QStringLiteral("PRESS."), QStringLiteral("ELE.")}},
      {"broken", "<mini-engine><group", {QStringLiteral("PRESS."), QStringLiteral("ELE.")}},
      {"another language", "<gauge type=\"gen-tv\"/>", {QStringLiteral("PRESS."), QStringLiteral("ELE.")}},
      {"its own", "<mini-engine><scale/><group><parameter can-id=\"920\"/><value/></group></mini-engine>", {QString()}},
      {"groups without parameters", "<mini-engine><group title=\"x\"></group></mini-engine>", {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const auto strip = Factory::CreateMinibar(p, c.stored, fallback);
      ASSERT_NE(strip, nullptr);
      std::vector<QString> titles;
      for (const auto& g : strip->GetGroupData()) {
         titles.push_back(g.first);
      }
      EXPECT_EQ(titles, c.titles);
   }
   // With both texts unreadable there is no strip at all, so a caller has to check for null.
   EXPECT_EQ(Factory::CreateMinibar(p, "<broken", "<also broken"), nullptr);
   // Filling an existing strip: unchanged when neither text reads.
   Minibar strip(Qt::black);
   Factory::InitMinibar(p, &strip, "x", "y");
   EXPECT_TRUE(strip.GetGroups().empty());
   // 0x44 is the first colour of a strip made by hand, while one from CreateMinibar has 0x80.
   // Seeing 0x44 here shows that the failed fill left the style alone as well.
   EXPECT_EQ(strip.GetStyle().GetFirstColor(), QColor(0x44, 0x44, 0x44));
   Factory::InitMinibar(p, &strip, "", fallback);
   EXPECT_EQ(strip.GetGroups().size(), 2u);
}

// Drawn ---------------------------------------------------------------------

class MinibarPixels : public itemtest::PixelProbe
{
protected:
   MinibarPixels()
   {
      // Set in the constructor, the canvas size is ready before the fixture's SetUp runs.
      Width = 120;
      Height = 120;
   }
};

TEST_F(MinibarPixels, BarsFillToTheirValueInTheirBandColourAndStaleOnesAreCrossed)
{
   // Time stands still while the strip is drawn, so a slow frame cannot make the values stale.
   common::FakeMonotonicClock clock(0x300000);
   testsupport::Feed oil;
   testsupport::Feed cht;
   parameter::ParameterContainer parameters;
   for (auto [id, feed, count] : {std::tuple{532u, &oil, 1}, std::tuple{1500u, &cht, 4}}) {
      parameter::Parameter p = testsupport::MakeParameter(static_cast<can::Id>(id), parameter::Function::EngineRPM,
                                                          *feed, count);
      // The bands span 0 to 100, so a value is also its percentage of the bar's height. They are
      // set before the insert below, which moves the parameter away.
      testsupport::SetBands(p, 0.0f, {{50.0f, parameter::Color::Green}, {100.0f, parameter::Color::Red}});
      parameters.Insert(std::move(p));
   }
   Minibar strip(Qt::black);
   strip.AddGroup(QStringLiteral("A"), {Ref(parameters, 532), Ref(parameters, 1500)});
   strip.SetGeometry(QRect(0, 0, Width, Height));
   // 39 wide in 116: gap 38, the group from x 40; oil 40..46, CHT 57..78,
   // its columns 4 wide 6 apart; bars from y 18 to 91 (74 high).
   oil.Set(25.0f);                        // a quarter of 0..100: green below y 73
   cht.Set({10.0f, 75.0f, 100.0f, 0.0f}); // green low, red, red full, empty
   QImage shot = Draw(strip);
   // The probe stays one pixel inside the bar's sides and asks for 60 of its 75 pixels, which
   // leaves room for soft edges.
   EXPECT_GT(Count(shot, QRect(41, 75, 5, 15), Shade::Green), 60);
   EXPECT_EQ(Count(shot, QRect(41, 20, 5, 50), Shade::Green), 0) << "above the value";
   // 10 of 100 fills about 7 of the 74 rows, so the green starts near y 84. The four columns begin
   // at x 57, 63, 69 and 75, and each probe takes the two pixels in the middle.
   EXPECT_GT(Count(shot, QRect(58, 82, 2, 8), Shade::Green), 10);
   EXPECT_EQ(Count(shot, QRect(58, 20, 2, 50), Shade::Any), 0);
   // 75 reaches up to about y 36. Over 80 of the 96 probed pixels must be red, including rows
   // below the 50 mark near y 54: a column takes the colour of its value's band from top to
   // bottom.
   EXPECT_GT(Count(shot, QRect(64, 40, 2, 48), Shade::Red), 80);
   EXPECT_GT(Count(shot, QRect(70, 20, 2, 68), Shade::Red), 120);
   EXPECT_EQ(Count(shot, QRect(76, 20, 2, 70), Shade::Any), 0) << "an empty column";

   // Stale past 2500 ms: the cross over each bar, red where the oil bar was
   // empty.
   clock.Advance(2600);
   shot = Draw(strip);
   // This area lies above the oil fill, which starts at y 73 and is green, so red here can come
   // only from the cross.
   EXPECT_GT(Count(shot, QRect(40, 18, 7, 30), Shade::Red), 10);
}

} // namespace

// The group's title at the top of its room, centred and bold; under each
// bar the first two letters of its short name, one a line.
TEST_F(MinibarPixels, TitlesAndLettersStandInTheirPlaces)
{
   testsupport::Feed feed;
   parameter::ParameterContainer parameters;
   for (const unsigned id : {532u, 536u}) {
      parameter::Parameter p = testsupport::MakeParameter(static_cast<can::Id>(id), parameter::Function::Generic, feed);
      // The two names differ on purpose: the letters expected below come from the abbreviation,
      // and an "M" or "e" would show that the other name was drawn. "T" covers a name with fewer
      // than two letters.
      p.SetName(parameter::NameLength::Abbreviation, id == 532 ? "OP" : "T");
      p.SetName(parameter::NameLength::Short, "Medium");
      parameters.Insert(std::move(p));
   }
   Minibar strip(Qt::black);
   strip.AddGroup(QStringLiteral("PRESS."), {Ref(parameters, 532), Ref(parameters, 536)});
   strip.SetGeometry(QRect(0, 0, Width, Height));
   // The background is painted at the places Layout works out, and the group's rectangles are read
   // from it below.
   strip.Layout();
   const QImage image = strip.CreateBackground();
   QFont bold = panel::Commons::GetFontPixel(11);
   bold.setWeight(75);
   // The returned painter outlives this call's arguments, so it copies the rectangle and the text.
   // The font is held by reference and lives until the test ends.
   const auto painted = [&bold](const QRect& rect, const QString& text) {
      return [&bold, rect, text](QPainter& p) {
         p.setFont(bold);
         p.setPen(QColor(0xfa, 0xfa, 0xfa));
         p.drawText(rect, Qt::AlignTop | Qt::AlignHCenter, text);
      };
   };
   const int lineHeight = QFontMetrics(bold).height();
   const panel::minibar::Group& group = strip.GetGroups().front();
   const int wide = panel::Commons::GetPixel(20);
   // The title may be wider than its group, here 7 + 10 + 7 = 24 pixels, so its room extends past
   // both sides and the text stays centred on the group.
   const QRect title(QPoint(group.GetRect().left() - wide, group.GetRect().top()),
                     QPoint(group.GetRect().right() + wide, group.GetRect().bottom()));
   const QRect titleLine(title.left(), title.top(), title.width(), lineHeight);
   EXPECT_EQ(itemtest::TextDifference(image, Qt::black, titleLine, painted(title, QStringLiteral("PRESS."))), 0);
   const int b = panel::Commons::GetPixel(11);
   const std::vector<std::vector<QString>> letters = {{QStringLiteral("O"), QStringLiteral("P")},
                                                      {QStringLiteral("T")}};
   for (std::size_t i = 0; i < group.GetBars().size(); ++i) {
      const QRect o = group.GetBars()[i].GetOuterRect();
      // Two lines of height b plus 2 pixels are kept at the bar's foot: with b at 11 the letters
      // start 24 above the bottom, just under the fill, which ends 26 above it. The sides are
      // widened by b / 2 because a letter can be broader than a 7 pixel bar.
      QRect letter(QPoint(o.left() - b / 2, o.bottom() - 2 * b - 2), QPoint(o.right() + b / 2, o.bottom()));
      for (const QString& text : letters[i]) {
         // Only one line is compared at a time, so the other letter of the same bar does not count
         // as a difference.
         const QRect line(letter.left(), letter.top(), letter.width(), b);
         EXPECT_EQ(itemtest::TextDifference(image, Qt::black, line, painted(letter, text)), 0) << i;
         letter.translate(0, b);
      }
   }
}

} // namespace minibartest
