// The "engine" language of the modern strips: the default strips byte for
// byte, the reader with its fallbacks and limits, the items it places and
// the writer of an edited strip, checked with xmllint.

#include "panel/gauges/layout/EngineComposer.h"
#include "panel/gauges/layout/EngineFactory.h"
#include "panel/gauges/tests/support/LayoutSupport.h"
#include "panel/items/StripItem.h"
#include "panel/items/fuel/BarFuel.h"
#include "panel/items/fuel/FuelComputer.h"
#include "panel/items/param/Arc.h"
#include "panel/items/param/Bar.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace striplayouttest {

namespace {

using layouttest::Aircraft;
using panel::AbstractBoxLayout;
using panel::AbstractItem;
using panel::modern::Composer;
using panel::modern::Factory;

// A root layout of the orientation, filled from the texts.
struct Strip
{
   // An empty stored text makes the reader turn to the fallback, so a test picks the path it
   // exercises by which of the two texts it fills. The parameters and settings are passed on as
   // pointers.
   Strip(const parameter::ParameterContainer& parameters, bool horizontal, const std::string& stored,
         const std::string& fallback = {}, QSize size = QSize(480, 120),
         const panel::item::AbstractSettingsSource* settings = nullptr)
   {
      if (horizontal) {
         root = std::make_unique<panel::LayoutHorizontal>();
      } else {
         root = std::make_unique<panel::LayoutVertical>();
      }
      // The root needs its size before the texts are read: a group's share becomes pixels while it
      // is being created, so 0.25 of a row 480 wide is 120 without any call to Layout().
      root->SetGeometry(QRect(QPoint(0, 0), size));
      panel::item::Inputs inputs;
      inputs.parameters = &parameters;
      inputs.settings = settings;
      // The result tells which text filled the root: true for the stored one, false when the
      // fallback was taken or neither could be used.
      usedStored = Factory::CreateEngine(inputs, {}, root.get(), stored, fallback);
   }

   // Returns null past the end, which lets a test express "nothing was placed" as a null item. The
   // root keeps ownership, so the pointer is good only while the Strip lives.
   const AbstractItem* At(std::size_t i) const
   {
      return i < root->GetChildren().size() ? root->GetChildren()[i].get() : nullptr;
   }
   // The scale of 0 passed here is the root's own and shows up as scale="0.000" on the engine
   // element of each text written this way.
   std::string Written() const { return Composer::ComposeEngine(root.get(), "engine", 0.0f); }

   std::unique_ptr<AbstractBoxLayout> root;
   bool usedStored = false;
};

// Compares the exact dynamic type: an object of a class derived from T does not match, where a
// dynamic_cast would accept it. The null check comes first because typeid on a dereferenced null
// pointer throws.
template <typename T>
bool Is(const AbstractItem* item)
{
   return item != nullptr && typeid(*item) == typeid(T);
}

// Gives an empty string for null as well as for items that are not strip items, since dynamic_cast
// yields null for both.
std::string KindOf(const AbstractItem* item)
{
   const auto* s = dynamic_cast<const panel::item::AbstractStripItem*>(item);
   return s != nullptr ? s->GetStripKind().toStdString() : std::string();
}

// Converts the ids to plain numbers so they compare with literals such as {500, 700}. The order is
// the item's own, and the comparison depends on it.
std::vector<unsigned> IdsOf(const AbstractItem* item)
{
   std::vector<unsigned> ids;
   if (const auto* s = dynamic_cast<const panel::item::AbstractStripItem*>(item)) {
      for (const can::Id id : s->GetStripParameters()) {
         ids.push_back(static_cast<unsigned>(id));
      }
   }
   return ids;
}

// Spells a bar exactly as the composer does, with index 0 and an empty title. The expected strips
// are compared byte for byte, so a change of spacing or attribute order here breaks them all.
std::string Bar(unsigned id)
{
   return "<bar><parameter can-id=\"" + std::to_string(id) + ":0\" title=\"\"/></bar>";
}

const std::string S = "<stretch>1</stretch>";

TEST(EngineStripLayout, DefaultStripsOfTheWorkedAircraft)
{
   // The order of this list is not the order in the strips: 684 comes after 536 here but before it
   // in the row.
   Aircraft a({500, 528, 532, 536, 684, 1500, 1501, 920, 930});
   const std::string arc = "<arc><parameter can-id=\"500:0\" title=\"\"/></arc>";
   // Sixteen items in the root: nine parameter elements, four stretches, the fuel computer, a
   // space and the fuel level. The last three sit at indexes 13 to 15, which the checks on the row
   // below use.
   const std::string horizontal = "<engine>" + arc + Bar(528) + S + Bar(532) + Bar(684) + S + Bar(536) + Bar(1500)
                                + Bar(1501) + S + Bar(920) + Bar(930) + S
                                + "<fuel-comp/><space>9</space><fuel-level/></engine>";
   // Ten items in the root, the first group at index 4. Inside it the order is stretch, arc, bar
   // 528, stretch, so that bar is child 2. Unlike the other two strips, this one has no space
   // element.
   const std::string vertical = "<engine>" + Bar(536) + Bar(1500) + Bar(1501) + S + "<group scale=\"0.25\">" + S + arc
                              + Bar(528) + S + "</group>" + S + Bar(532) + Bar(684) + S + "<group scale=\"0.25\">" + S
                              + Bar(920) + Bar(930) + S + "<fuel-comp/><fuel-level/>" + S + "</group></engine>";
   // Four items in the root: three groups whose shares 0.35, 0.30 and 0.35 add up to the whole
   // length, and one stretch before the last group. The space is 9 because the panel's long side
   // is 1024, though its width is only 600.
   const std::string portrait = "<engine><group scale=\"0.35\">" + Bar(532) + Bar(684) + S + Bar(536) + Bar(1500)
                              + Bar(1501) + "</group><group scale=\"0.30\"><group scale=\"0.84\">" + S + arc + S
                              + "</group>" + S + Bar(528) + "</group>" + S + "<group scale=\"0.35\">" + Bar(920)
                              + Bar(930) + S + "<group scale=\"0.72\">" + S
                              + "<fuel-comp/><space>9</space><fuel-level/></group></group></engine>";
   const struct
   {
      int arrangement;
      QSize panel;
      const std::string& expected;
      std::size_t items; // in the root
   } cases[] = {
      {1, QSize(1024, 600), horizontal, 16},
      {0, QSize(1024, 600), vertical, 10},
      {2, QSize(600, 1024), portrait, 4},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.arrangement);
      const std::string text = Composer::ComposeEngine(a.parameters, false, c.panel,
                                                       static_cast<option::layout::ModernEngineLayout>(c.arrangement));
      EXPECT_EQ(text, c.expected);
      layouttest::ExpectWellFormed(text);
      // The composed text goes in as the fallback, with nothing stored, so the composer's output
      // is also proved readable. Only arrangement 1 lies in a row; 0 and 2 fill a vertical root.
      const Strip strip(a.parameters, c.arrangement == 1, "", text);
      EXPECT_EQ(strip.root->GetChildren().size(), c.items);
   }
   // What the row reads back: the RPM arc, upright bars, the spacer.
   const Strip row(a.parameters, true, "", horizontal);
   EXPECT_TRUE(Is<panel::item::param::ArcEngRpmTotPos>(row.At(0)));
   EXPECT_TRUE(Is<panel::item::param::BarVertical>(row.At(1)));
   EXPECT_TRUE(Is<panel::item::StretchItem>(row.At(2)));
   EXPECT_TRUE(Is<panel::item::param::FuelComputer>(row.At(13)));
   // Must be an ASSERT: the static_cast on the next line is valid only once the item is known to
   // exist and to be a SpaceItem.
   ASSERT_TRUE(Is<panel::item::SpaceItem>(row.At(14)));
   EXPECT_EQ(static_cast<const panel::item::SpaceItem*>(row.At(14))->GetSpace(), 9);
   EXPECT_TRUE(Is<panel::item::param::BarFuel>(row.At(15)));
   // The column: bars lying across, the group a row of upright ones.
   const Strip column(a.parameters, false, "", vertical, QSize(280, 600));
   // Bars stand across the direction of their layout: the same bar element becomes a BarHorizontal
   // in a column and a BarVertical in a row.
   EXPECT_TRUE(Is<panel::item::param::BarHorizontal>(column.At(0)));
   const auto* group = dynamic_cast<const panel::LayoutHorizontal*>(column.At(4));
   ASSERT_NE(group, nullptr);
   // A quarter of the column's height: 0.25 x 600 = 150.
   EXPECT_EQ(group->GetHeight(), 150);
   EXPECT_TRUE(Is<panel::item::param::BarVertical>(group->GetChildren()[2].get()));
}

TEST(EngineStripLayout, DefaultsFollowTheAircraftAndThePanel)
{
   // With 500 and 700 both present they share one dual arc instead of the single arc for 500. The
   // second argument is true here, and the strip opens with the engine status, absent from the
   // strips composed with false above.
   Aircraft rotor({500, 700, 528});
   EXPECT_TRUE(Composer::ComposeEngineHorizontal(rotor.parameters, true, 1024)
                  .starts_with("<engine><engine-status/><dual-arc><parameter can-id=\"500:0\" title=\"\"/><parameter "
                               "can-id=\"700:0\" title=\"\"/></dual-arc>"
                               + Bar(528)));
   Aircraft gyro({700});
   Aircraft nothing({});
   for (int arrangement : {0, 1, 2}) {
      SCOPED_TRACE(arrangement);
      const auto layout = static_cast<option::layout::ModernEngineLayout>(arrangement);
      const std::string g = Composer::ComposeEngine(gyro.parameters, false, QSize(1024, 600), layout);
      // The search for "arc" also hits "dual-arc", so this one check excludes both elements: 700
      // without 500 gets neither.
      EXPECT_EQ(g.find("arc"), std::string::npos);
      // The fixed skeleton stays for an empty parameter set.
      const std::string e = Composer::ComposeEngine(nothing.parameters, false, QSize(1024, 600), layout);
      EXPECT_NE(e.find("<fuel-comp/>"), std::string::npos);
      EXPECT_NE(e.find("<fuel-level/>"), std::string::npos);
      EXPECT_EQ(e.find("parameter"), std::string::npos);
   }
   // Stretches stay even where the elements between them are gone, hence the two in a row in the
   // middle group. The length of 800 gives the space of 7.
   EXPECT_EQ(Composer::ComposeEnginePortrait(nothing.parameters, false, 800),
             "<engine><group scale=\"0.35\">" + S + "</group><group scale=\"0.30\"><group scale=\"0.84\">" + S + S
                + "</group></group>" + S + "<group scale=\"0.35\">" + S + "<group scale=\"0.72\">" + S
                + "<fuel-comp/><space>7</space><fuel-level/></group></group></engine>");
   // A value past the three arrangements composes an empty text rather than falling back to one of
   // them.
   EXPECT_EQ(Composer::ComposeEngine(nothing.parameters, false, QSize(1024, 600), 3), "");
   for (auto [length, spacer] : {std::pair{800, 7u}, {1024, 9u}, {1280, 12u}}) {
      EXPECT_EQ(Composer::SpacerFor(length), spacer) << length;
   }
   // The column leaves the space out at any rate here, although SpacerFor(1280) is 12.
   EXPECT_EQ(Composer::ComposeEngineVertical(nothing.parameters, false, 1280).find("<space>"), std::string::npos);
}

TEST(EngineStripLayout, ReadingSizesCountsAndNames)
{
   Aircraft a({500, 501, 504, 700, 1500, 532});
   // The root is a row 480 wide. A missing or empty scale gives 96, a fifth of it, and "0,3" with
   // a comma still reads as 0.3, so 144. Text that is no number gives 0, and shares outside 0 to 1
   // are limited to 0 or 480. A space reads its leading digits, so " 12px" is 12, and falls back
   // to 8 when there are none.
   const struct
   {
      const char* inner;
      int length; // a group's width, a space's size or a stretch's factor; -1 when nothing is placed
   } cases[] = {
      {"<group></group>", 96},
      {"<group scale=\"\"></group>", 96},
      {"<group scale=\"0,3\"></group>", 144},
      {"<group scale=\"x\"></group>", 0},
      // A share is of the parent: from none to all of it.
      {"<group scale=\"1e30\"></group>", 480},
      {"<group scale=\"-0.5\"></group>", 0},
      {"<group scale=\"1e39\"></group>", 480},
      {"<space/>", 8},
      {"<space> 12px</space>", 12},
      {"<space>abc</space>", 8},
      {"<stretch/>", 1},
      {"<stretch>3</stretch>", 3},
      // Negative sizes and factors are refused.
      {"<space>-5</space>", -1},
      {"<stretch>-1</stretch>", -1},
      {"<bar></bar>", -1},
      {"<arc/>", -1},
      {"<dual-arc><parameter can-id=\"500\"/></dual-arc>", -1},
      {"<gauge/>", -1},
      {"<Bar><parameter can-id=\"500\"/></Bar>", -1},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.inner);
      const Strip strip(a.parameters, true, std::string("<engine>") + c.inner + "</engine>");
      // A refused element is only dropped; it does not make the stored text unusable or bring in
      // the fallback.
      EXPECT_TRUE(strip.usedStored);
      const AbstractItem* item = strip.At(0);
      // This case has to come first: a null item would fail both casts below and end in the group
      // branch.
      if (c.length < 0) {
         EXPECT_EQ(item, nullptr);
      } else if (const auto* space = dynamic_cast<const panel::item::SpaceItem*>(item)) {
         EXPECT_EQ(space->GetSpace(), c.length);
      } else if (const auto* stretch = dynamic_cast<const panel::item::StretchItem*>(item)) {
         EXPECT_EQ(stretch->GetFactor(), c.length);
      } else {
         // A group in a row is a column, so its share of the parent is its width. The ASSERT also
         // keeps a null item from being dereferenced.
         ASSERT_NE(dynamic_cast<const panel::LayoutVertical*>(item), nullptr);
         EXPECT_EQ(item->GetWidth(), c.length);
      }
   }
   // An arc given two parameters keeps the first, 700. The dual arc given 500, 532 and 700 keeps
   // 500 and 700. An id may lack its index, with or without the colon.
   const struct
   {
      const char* inner;
      const std::type_info& type;
      std::vector<unsigned> ids;
   } items[] = {
      {"<arc><parameter can-id=\"501:0\" title=\"\"/></arc>", typeid(panel::item::param::ArcEngRpmTotPos), {501}},
      {"<arc><parameter can-id=\"504:0\" title=\"\"/></arc>", typeid(panel::item::param::Arc), {504}},
      {"<arc><parameter can-id=\"700\"/><parameter can-id=\"500\"/></arc>", typeid(panel::item::param::Arc), {700}},
      {"<bar><parameter can-id=\"1500:\"/></bar>", typeid(panel::item::param::BarVertical), {1500}},
      {"<dual-arc><parameter can-id=\"500\"/><parameter can-id=\"532\"/><parameter can-id=\"700\"/></dual-arc>",
       typeid(panel::item::param::DualArc),
       {500, 700}},
   };
   for (const auto& c : items) {
      SCOPED_TRACE(c.inner);
      // The unknown element in front is skipped without leaving a gap, so the element under test
      // is still item 0 and the only child.
      const Strip strip(a.parameters, true, std::string("<engine><unknown/>") + c.inner + "</engine>");
      ASSERT_EQ(strip.root->GetChildren().size(), 1u);
      EXPECT_TRUE(typeid(*strip.At(0)) == c.type);
      EXPECT_EQ(IdsOf(strip.At(0)), c.ids);
   }
}

TEST(EngineStripLayout, GroupsAlternateAndNestOnlySoDeep)
{
   Aircraft a({532});
   const std::string bar = "<bar><parameter can-id=\"532\"/></bar>";
   // The line break and indentation before the first bar are part of the test: white space between
   // elements must not produce an item or shift the indexes. The bars then come out upright, lying
   // and upright as the groups alternate row, column, row.
   const Strip strip(a.parameters, true,
                     "<engine>\n  " + bar + "<group>" + bar + "<group>" + bar + "</group></group></engine>");
   EXPECT_TRUE(Is<panel::item::param::BarVertical>(strip.At(0)));
   const auto* column = dynamic_cast<const panel::LayoutVertical*>(strip.At(1));
   ASSERT_NE(column, nullptr);
   EXPECT_TRUE(column->IsEditable());
   EXPECT_TRUE(Is<panel::item::param::BarHorizontal>(column->GetChildren()[0].get()));
   const auto* row = dynamic_cast<const panel::LayoutHorizontal*>(column->GetChildren()[1].get());
   ASSERT_NE(row, nullptr);
   EXPECT_TRUE(Is<panel::item::param::BarVertical>(row->GetChildren()[0].get()));
   // Texts come from the other display and from backups: a deeper one is
   // not read, the default is shown.
   const auto nested = [&bar](int depth) {
      // Wraps one bar in the given number of groups; depth 2 gives engine, group, group, bar. The
      // engine element itself is not counted.
      std::string text = "<engine>";
      for (int i = 0; i < depth; ++i) {
         text += "<group>";
      }
      text += bar;
      for (int i = 0; i < depth; ++i) {
         text += "</group>";
      }
      return text + "</engine>";
   };
   const std::string fallback = "<engine><stretch>1</stretch></engine>";
   // The limit is inclusive: a text of exactly MaxGroupDepth groups is still read.
   EXPECT_TRUE(Strip(a.parameters, true, nested(Factory::MaxGroupDepth), fallback).usedStored);
   // One level too many rejects the entire text instead of cutting off the inner groups, so the
   // root holds the fallback's stretch and nothing of the stored strip.
   const Strip deep(a.parameters, true, nested(Factory::MaxGroupDepth + 1), fallback);
   EXPECT_FALSE(deep.usedStored);
   EXPECT_TRUE(Is<panel::item::StretchItem>(deep.At(0)));
   // Other roots and broken texts: the default.
   for (const char* stored :
        {"", "<gauge type=\"gen-t\"/>", "<engine><bar>", "\xEF\xBB\xBF<engine><space/></engine>"}) {
      const Strip other(a.parameters, true, stored, fallback);
      // Of the four texts only the one led by a UTF-8 byte order mark is usable, so the mark
      // itself serves as the expected answer. The mark must be skipped, not treated as a broken
      // text.
      EXPECT_EQ(other.usedStored, std::string(stored).starts_with("\xEF\xBB\xBF")) << stored;
   }
   // With no usable text on either side the call still returns, and reports false.
   EXPECT_FALSE(Strip(a.parameters, true, "", "<gauge/>").usedStored);
}

TEST(EngineStripLayout, WritingAnEditedStrip)
{
   Aircraft a({500, 532});
   // The worked strip of the language reads and writes back unchanged.
   const std::string worked = "<engine scale=\"0.000\"><engine-status/><arc><parameter can-id=\"500:0\" "
                              "title=\"\"/></arc><stretch>1</stretch><group scale=\"0.250\"><bar><parameter "
                              "can-id=\"532:0\" title=\"\"/></bar><space>8</space></group></engine>";
   const Strip strip(a.parameters, true, worked);
   // Equality holds only if the text is already in the writer's form: scales with three decimals,
   // index and title spelled out. The group's 0.250 becomes 120 of 480 pixels on reading and 0.250
   // again on writing.
   EXPECT_EQ(strip.Written(), worked);
   layouttest::ExpectWellFormed(strip.Written());
   // The elements without parameters.
   const std::string plain = "<engine scale=\"0.000\"><designation/><fuel-comp/><fuel-level/><engine-status/></engine>";
   const Strip four(a.parameters, true, plain);
   EXPECT_EQ(four.Written(), plain);
   EXPECT_EQ(KindOf(four.At(0)), "designation");
   EXPECT_TRUE(four.At(0)->IsEditable());
   // A bar's index and title are not kept.
   const Strip titled(a.parameters, false, "<engine><bar><parameter can-id=\"532:2\" title=\"Oil\"/></bar></engine>");
   // Index 2 and the title "Oil" come back as index 0 and an empty title, which is the form Bar()
   // builds.
   EXPECT_EQ(titled.Written(), "<engine scale=\"0.000\">" + Bar(532) + "</engine>");
   // An empty strip, and no strip.
   const Strip empty(a.parameters, false, "<engine/>");
   // Written as an opening and a closing tag, even though it was read from a self-closing one.
   EXPECT_EQ(empty.Written(), "<engine scale=\"0.000\"></engine>");
   EXPECT_EQ(Composer::ComposeEngine(nullptr, "engine", 0.0f), "");
   // A vertical group 120 pixels wide in a row 480 wide.
   panel::LayoutHorizontal row;
   row.SetGeometry(QRect(0, 0, 480, 100));
   auto group = Factory::CreateGroup(AbstractBoxLayout::Orientation::Vertical, {});
   group->SetGeometry(QRect(10, 0, 120, 100));
   // release() hands the group over to the row and leaves the local pointer null, so the geometry
   // has to be set before this line.
   row.AddItem(group.release());
   // The scale is worked out from the present geometry, not remembered from a text: 120 / 480 =
   // 0.250. Width counts because the parent is a row; the group's offset of 10 has no effect.
   EXPECT_EQ(Composer::ComposeEngine(&row, "engine", 0.0f),
             "<engine scale=\"0.000\"><group scale=\"0.250\"></group></engine>");
   EXPECT_EQ(Composer::CraftSpace(8), "<space>8</space>");
   EXPECT_EQ(Composer::CraftStretch(1), "<stretch>1</stretch>");
}

// Supplies a designation for the box to show; the fuel mode and reserve are plain constants to
// complete the interface.
class Designated : public panel::item::AbstractSettingsSource
{
public:
   std::string GetDesignation() const override { return "OK-ABC"; }
   ::option::FuelComputer::Mode GetFuelComputerMode() const override { return ::option::FuelComputer::Mode::Fixed; }
   float GetEnduranceReserve() const override { return 0.0f; }
};

// The designation box has no aspect of its own: along the strip it keeps
// its own 120 x 58, across it fills the strip.
TEST(EngineStripLayout, TheDesignationBoxKeepsItsOwnLength)
{
   Aircraft a({});
   // Declared before the strips so that it outlives them, as they are given only its address.
   const Designated settings;
   const std::string text = "<engine><designation/><stretch/></engine>";
   const Strip row(a.parameters, true, text, {}, QSize(480, 120), &settings);
   const Strip column(a.parameters, false, text, {}, QSize(200, 480), &settings);
   // The box gets its final size from Layout(), so the sizes are read only after both calls.
   row.root->Layout();
   column.root->Layout();
   ASSERT_EQ(KindOf(row.At(0)), "designation");
   // The first 120 is the box's own length; the second is the strip's height, not the box's 58.
   EXPECT_EQ(row.At(0)->GetSize(), QSize(120, 120));
   // In the column the roles swap: 200 is the strip's width and 58 the box's own height.
   EXPECT_EQ(column.At(0)->GetSize(), QSize(200, 58));
}

TEST(EngineStripLayout, TheEditorsClassifiersTakeTheExactClass)
{
   Aircraft a({500, 532});
   const Strip strip(a.parameters, true,
                     "<engine><bar><parameter can-id=\"532\"/></bar><arc><parameter can-id=\"500\"/></arc>"
                     "<dual-arc><parameter can-id=\"500\"/><parameter can-id=\"532\"/></dual-arc><space/>"
                     "<engine-status/></engine>");
   // One row for each element of the strip, in the same order. A bar counts as both a bar and a
   // single-parameter item, an arc only as the latter, and a dual arc is not a single one. The
   // space matches none of the four.
   const struct
   {
      bool bar, single, dual, status;
   } expected[] = {
      {true, true, false, false},   {false, true, false, false}, {false, false, true, false},
      {false, false, false, false}, {false, false, false, true},
   };
   // The table is matched by index, so a refused element would shift each later row; the ASSERT
   // stops the test before that and keeps expected[i] within its bounds.
   ASSERT_EQ(strip.root->GetChildren().size(), std::size(expected));
   for (std::size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Factory::IsBar(strip.At(i)), expected[i].bar);
      EXPECT_EQ(Factory::IsSingleParameter(strip.At(i)), expected[i].single);
      EXPECT_EQ(Factory::IsDualParameter(strip.At(i)), expected[i].dual);
      EXPECT_EQ(Factory::IsEngineStatus(strip.At(i)), expected[i].status);
   }
}

} // namespace

} // namespace striplayouttest
