// The touch list and the tab container: swiping entries away, the knob,
// scrolling, sliding the tabs, and the outline pen found by its name.

#include "gl/tests/support/GlContext.h"
#include "panel/List.h"
#include "panel/PainterGL.h"
#include "panel/Tab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace listtabtest {

namespace {

using namespace panel::item;

class Plain : public panel::AbstractItem
{
public:
   Plain() : AbstractItem(QStringLiteral("plain"), QRect()) {}
   void PrepareDraw(panel::PainterGL*) override {}
   bool OnTouch(const QPoint&) override
   {
      ++taps;
      return true;
   }
   int taps = 0;
};

class ClickList : public List
{
public:
   using List::OnClick;
   void OnClick(ListEntryBase* e) override { clicked.push_back(e); }
   std::vector<ListEntryBase*> clicked;
};

// A list 200 px wide and 100 high of entries 50 px high (aspect 4).
std::unique_ptr<ClickList> MakeList(int n, bool deletable = true)
{
   auto list = std::make_unique<ClickList>();
   list->SetGeometry(QRect(0, 0, 200, 100));
   for (int i = 0; i < n; ++i) {
      list->Append(std::make_unique<ListEntryBase>("entry", 0, i == 0 ? -1 : i, deletable, 4.0f));
   }
   return list;
}

TEST(ListTest, ASwipeOfMoreThan100PixelsRemovesTheEntry)
{
   for (auto [dx, kept] : {std::pair{100, true}, std::pair{101, false}, std::pair{-101, false}}) {
      auto list = MakeList(3);
      const QPoint start(150, 60); // the second entry
      list->OnTouchStart(start);
      ListEntryBase* e = list->GetSelected();
      ASSERT_NE(e, nullptr);
      list->OnPan(start, start - QPoint(dx, 0));
      EXPECT_EQ(list->GetEntries().size(), kept ? 3u : 2u) << dx;
      EXPECT_EQ(list->GetSelected(), kept ? e : nullptr);
   }
   // Not deletable: the sideways motion is ignored.
   auto fixed = MakeList(3, false);
   fixed->OnTouchStart(QPoint(150, 60));
   fixed->OnPan(QPoint(150, 60), QPoint(0, 60));
   EXPECT_EQ(fixed->GetEntries().size(), 3u);
   // A diagonal with equal sides scrolls instead.
   auto list = MakeList(4);
   list->OnTouchStart(QPoint(150, 60));
   list->OnPan(QPoint(150, 60), QPoint(130, 40));
   EXPECT_EQ(list->GetEntries().size(), 4u);
   EXPECT_FLOAT_EQ(list->GetScroll(), 20);
}

TEST(ListTest, SelectionByTouchAndKnob)
{
   auto list = MakeList(3);
   EXPECT_FALSE(MakeList(0)->OnKnob(QPoint(), 1));
   // A header (negative id) is not selected, but its tap still clicks.
   list->OnTouchStart(QPoint(10, 10));
   EXPECT_EQ(list->GetSelected(), nullptr);
   list->OnTouch(QPoint(10, 10));
   ASSERT_EQ(list->clicked.size(), 1u);
   EXPECT_EQ(list->clicked[0], list->GetEntries()[0].get());
   EXPECT_FALSE(list->OnClick());
   EXPECT_TRUE(list->OnKnob(QPoint(), -5)); // the first step selects the first entry
   EXPECT_EQ(list->GetSelected(), list->GetEntries()[0].get());
   list->OnKnob(QPoint(), 5); // past the end: stays
   EXPECT_EQ(list->GetSelected(), list->GetEntries()[0].get());
   list->OnKnob(QPoint(), 2);
   EXPECT_EQ(list->GetSelected(), list->GetEntries()[2].get());
   EXPECT_TRUE(list->OnClick());
   EXPECT_EQ(list->clicked.back(), list->GetEntries()[2].get());
   // Below the last entry: nothing.
   EXPECT_EQ(list->GetElementAt(QPoint(0, 150)), nullptr);
}

TEST(TabTest, TouchingTheActiveTabSlidesTheContainerOutAndBack)
{
   Plain a;
   Plain b;
   TabItem first("First", &a);
   TabItem second("Second", &b);
   Tab tab(QStringLiteral("tabs"));
   tab.SetGeometry(QRect(0, 0, 400, 300));
   tab.Add(&first);
   tab.Add(&second);
   tab.LayOut();
   EXPECT_EQ(first.GetTabRect(), QRect(QPoint(360, 5), QPoint(399, 124)));
   EXPECT_EQ(second.GetTabRect(), QRect(QPoint(360, 130), QPoint(399, 249)));
   EXPECT_EQ(a.GetGeometry(), QRect(QPoint(2, 2), QPoint(399 - 39 - 5, 295)));
   EXPECT_EQ(tab.GetActiveItem(), &a);
   EXPECT_EQ(tab.GetItem(2), nullptr);

   EXPECT_TRUE(tab.OnTouch(QPoint(380, 50)));
   EXPECT_TRUE(tab.IsMoving());
   tab.Move(QPoint(40 - 400, 0), false);       // where the animation ends
   EXPECT_TRUE(tab.OnTouch(QPoint(380, 150))); // another tab: active, and back in
   EXPECT_EQ(tab.GetActiveItem(), &b);
   EXPECT_TRUE(tab.IsMoving());
   // A tap on the content goes to the active content.
   tab.Move(QPoint(0, 0), false);
   EXPECT_TRUE(tab.OnTouch(QPoint(50, 50)));
   EXPECT_EQ(b.taps, 1);
   EXPECT_FALSE(tab.OnKnob(QPoint(3, 3), 1));

   // Titles: half the tab width inactive, 0.6 of it active.
   EXPECT_FLOAT_EQ(TabItem::GetTitleHeight(false, Tab::TabWidth), 20.0f);
   EXPECT_FLOAT_EQ(TabItem::GetTitleHeight(true, Tab::TabWidth), 24.0f);
}

TEST(OutlineTest, TheOutlinePenIsFoundByNameWhateverImageHasId1)
{
   if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   gltest::GlContext gl(64, 64);
   ASSERT_TRUE(gl.IsValid());
   panel::PainterGL painter(nullptr, QStringLiteral("images"));
   QImage red(8, 8, QImage::Format_RGBA8888);
   red.fill(Qt::red);
   const int one = painter.GetAtlas().AddImage(red, "something else");
   ASSERT_EQ(one, 1);
   const int pen = GetOutlinePen(&painter);
   EXPECT_NE(pen, 1);
   EXPECT_EQ(pen, painter.GetAtlas().FindId("Outline"));
   EXPECT_EQ(GetOutlinePen(&painter), pen);
}

} // namespace

} // namespace listtabtest
