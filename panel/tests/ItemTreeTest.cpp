/*
 * Checks single items and trees of items with no painter: Draw gets nullptr, and a probe item
 * counts its preparations and records the input it is offered. The animation tests set a target
 * with Move or Resize, advance a fake clock and call Draw, which steps the geometry. The tree
 * tests send input to a root holding two overlapping probes and a nested group, then compare one
 * shared log, whose order shows who was asked before whom.
 */
#include "foundation/time/MonotonicClock.h"
#include "panel/AbstractItemGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An item that records what it was offered and answers as told.
class Probe : public panel::AbstractItem
{
public:
   Probe(const QString& name, const QRect& geometry, std::vector<std::string>* log = nullptr, bool consume = true)
      : AbstractItem(name, geometry), m_log(log), m_consume(consume)
   {
   }

   void Initialize(panel::PainterGL*) override { ++initialized; }
   void PrepareDraw(panel::PainterGL*) override { ++prepared; }
   void Notify(unsigned int code) override { notified.push_back(code); }
   bool OnTouch(const QPoint& p) override { return Record("touch", p); }
   bool OnPinch(const QPoint& p, float) override { return Record("pinch", p); }
   bool OnPan(const QPoint& start, const QPoint& now) override
   {
      panTo = now;
      return Record("pan", start);
   }
   bool OnKnob(const QPoint& p, int) override { return Record("knob", p); }
   bool OnOk() override { return Record("ok", {}); }
   bool OnCancel() override { return Record("cancel", {}); }

   int initialized = 0;
   int prepared = 0;
   std::vector<unsigned int> notified;
   QPoint last{-100, -100};
   QPoint panTo;

private:
   // Notes the offer before answering, so a probe that declines still shows up in the log. An
   // entry is the name and the kind, such as upper:touch.
   bool Record(const char* what, const QPoint& p)
   {
      last = p;
      if (m_log != nullptr) {
         m_log->push_back(GetName().toStdString() + ":" + what);
      }
      return m_consume;
   }

   std::vector<std::string>* m_log;
   bool m_consume;
};

class Animation : public testing::Test
{
protected:
   // The item is never handed this clock, yet advancing it drives the animation: the fake replaces
   // the shared time source while it lives. Declared before m_item, it is in place first and goes
   // last.
   common::FakeMonotonicClock m_clock{500000};
   Probe m_item{"item", QRect(10, 20, 40, 30)};
};

TEST_F(Animation, MoveIsLinearAndEndsExactlyAtTheTarget)
{
   // The item starts at x = 10 and an animation takes 210 ms, so the two steps of 105 ms are its
   // midpoint and its end.
   m_item.Move(QPoint(110, 20), true);
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(60, 20, 40, 30)); // 50 px of 100
   EXPECT_TRUE(m_item.IsMoving());
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(110, 20, 40, 30));
   EXPECT_FALSE(m_item.IsMoving());
   // Drawn much later: nothing left to animate.
   m_clock.Advance(10000);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(110, 20, 40, 30));
}

// The comparison is with the current position, not the pending target: at x = 60 a move to 60 is
// dropped, and the first animation runs on to 110.
TEST_F(Animation, MoveToWhereItStandsChangesNothingEvenWhilePending)
{
   m_item.Move(QPoint(110, 20), true);
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   ASSERT_EQ(m_item.GetGeometry().topLeft(), QPoint(60, 20));
   m_item.Move(QPoint(60, 20), true); // where it stands now
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry().topLeft(), QPoint(110, 20));
}

// A new target during a move does not restart the 210 ms. Half of them are used up at the change,
// so 105 ms later the item must stand at the new target; a restarted clock would leave it under
// way.
TEST_F(Animation, RetargetKeepsTheRunningClock)
{
   m_item.Move(QPoint(110, 20), true);
   m_clock.Advance(105);
   m_item.Draw(nullptr); // at 60
   m_item.Move(QPoint(60, 120), true);
   m_clock.Advance(105); // 210 ms since the first start: done
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry().topLeft(), QPoint(60, 120));
   EXPECT_FALSE(m_item.IsMoving());
}

TEST_F(Animation, MoveWithoutAnimationIsImmediate)
{
   m_item.Move(QPoint(-5, 7), false);
   EXPECT_EQ(m_item.GetGeometry(), QRect(-5, 7, 40, 30));
   EXPECT_FALSE(m_item.IsMoving());
}

TEST_F(Animation, ResizeAnimatesSizeOrPosition)
{
   // Same top left, larger: only the size moves.
   m_item.Resize(QRect(10, 20, 140, 60));
   // Halfway: width 40 + 100 / 2 = 90, height 30 + 30 / 2 = 45.
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(10, 20, 90, 45));
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(10, 20, 140, 60));
   EXPECT_FALSE(m_item.IsResizing());

   // Same size, elsewhere: only the position moves.
   m_item.Resize(QRect(-90, 0, 140, 60));
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(-40, 10, 140, 60));
}

// The second request comes at half time. If it restarted the clock, the resize would still be
// running 105 ms later, with the width short of 140.
TEST_F(Animation, ResizeToThePendingTargetDoesNotRestart)
{
   m_item.Resize(QRect(10, 20, 140, 30));
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   m_item.Resize(QRect(10, 20, 140, 30)); // the same target again
   m_clock.Advance(105);
   m_item.Draw(nullptr);
   EXPECT_EQ(m_item.GetGeometry(), QRect(10, 20, 140, 30));
   EXPECT_FALSE(m_item.IsResizing());
   EXPECT_FALSE(m_item.IsMoving());

   // Once there, moved away and asked again: it goes back.
   m_item.Move(QPoint(0, 0), false);
   // This target equals the last one asked for, but the item now stands at (0, 0). Comparing with
   // the old target alone would drop the request.
   m_item.Resize(QRect(10, 20, 140, 30));
   EXPECT_TRUE(m_item.IsResizing());
}

TEST(Item, InitializesOnceAndPreparesAgainAfterUnprepare)
{
   Probe item("item", QRect(0, 0, 10, 10));
   item.Draw(nullptr);
   item.Draw(nullptr);
   EXPECT_EQ(item.initialized, 1);
   EXPECT_EQ(item.prepared, 1);
   item.Unprepare();
   item.Draw(nullptr);
   EXPECT_EQ(item.initialized, 1);
   EXPECT_EQ(item.prepared, 2);
}

TEST(Item, SuggestedSizesFollowTheAspectRatio)
{
   Probe item("item", QRect(0, 0, 80, 60));
   EXPECT_EQ(item.SuggestWidth(50), 80); // no ratio: the current width
   EXPECT_EQ(item.SuggestHeight(50), 60);
   item.SetAspectRatio(2.5f);
   item.SetMinimumSize(200, 10);
   // 50 * 2.5 = 125 is raised to the minimum width of 200, while 100 * 2.5 = 250 is above it.
   EXPECT_EQ(item.SuggestWidth(50), 200);
   EXPECT_EQ(item.SuggestWidth(100), 250);
   EXPECT_EQ(item.SuggestHeight(50), 20);
   EXPECT_EQ(item.SuggestHeight(10), 10); // 4, at least the minimum
   EXPECT_EQ(item.GetLocalRectRel(0.25f, 0.5f, 0.5f, 0.25f), QRect(20, 30, 40, 15));
}

// In root coordinates lower and upper share the square from (50, 50) to (99, 99), and deep covers
// x 210 to 239 and y 120 to 149 through its group. Children added later lie on top.
class Tree : public testing::Test
{
protected:
   void SetUp() override
   {
      m_root.SetGeometry(QRect(100, 50, 400, 300));
      // The groups take ownership of what AddItem gets. The fixture's members only point into the
      // tree, so nothing here deletes them.
      m_lower = new Probe("lower", QRect(0, 0, 100, 100), &m_log);
      m_upper = new Probe("upper", QRect(50, 50, 100, 100), &m_log);
      m_group = new panel::SimpleGroup("group");
      m_group->SetGeometry(QRect(200, 100, 150, 150));
      m_deep = new Probe("deep", QRect(10, 20, 30, 30), &m_log);
      m_group->AddItem(m_deep);
      m_root.AddItem(m_lower);
      m_root.AddItem(m_upper);
      m_root.AddItem(m_group);
      m_root.AddItem(nullptr); // ignored
   }

   std::vector<std::string> m_log;
   panel::SimpleGroup m_root{"root"};
   Probe* m_lower = nullptr;
   Probe* m_upper = nullptr;
   panel::SimpleGroup* m_group = nullptr;
   Probe* m_deep = nullptr;
};

TEST_F(Tree, TopmostChildIsOfferedATouchFirst)
{
   EXPECT_EQ(m_root.GetChildren().size(), 3u);
   EXPECT_TRUE(m_root.OnTouch(QPoint(60, 70)));
   EXPECT_EQ(m_log, (std::vector<std::string>{"upper:touch"}));
   EXPECT_EQ(m_upper->last, QPoint(10, 20)); // in the child's coordinates

   // The upper one declines: the lower one gets it.
   auto declining = std::make_unique<Probe>("upper2", QRect(50, 50, 100, 100), &m_log, false);
   Probe* d = declining.get();
   // ReplaceItem hands the old item back through its argument, so it needs a named pointer of the
   // base type. Passing declining itself would create a temporary, and the old item would die with
   // it.
   std::unique_ptr<panel::AbstractItem> swapped = std::move(declining);
   m_root.ReplaceItem(m_upper, std::move(swapped));
   ASSERT_EQ(swapped.get(), m_upper); // the caller now holds the old one
   EXPECT_TRUE(m_root.Contains(d));
   EXPECT_EQ(m_root.GetChildren()[1].get(), d); // at the same place
   m_log.clear();
   EXPECT_TRUE(m_root.OnTouch(QPoint(60, 70)));
   EXPECT_EQ(m_log, (std::vector<std::string>{"upper2:touch", "lower:touch"}));
   EXPECT_FALSE(m_root.OnTouch(QPoint(399, 20)));
}

TEST_F(Tree, InvisibleChildGetsKnobOkCancelButNoTouch)
{
   m_upper->SetVisible(false);
   // Both cover the point; the invisible upper one is passed over.
   EXPECT_TRUE(m_root.OnTouch(QPoint(60, 70)));
   EXPECT_EQ(m_log, (std::vector<std::string>{"lower:touch"}));
   m_log.clear();
   EXPECT_FALSE(m_root.OnPinch(QPoint(140, 140), 2));
   EXPECT_FALSE(m_root.OnPan(QPoint(140, 140), QPoint(150, 150)));
   EXPECT_TRUE(m_log.empty());

   // The knob still goes to the child under the point but ignores visibility, and the point stays
   // in the root's coordinates.
   EXPECT_TRUE(m_root.OnKnob(QPoint(140, 140), 1));
   EXPECT_EQ(m_log, (std::vector<std::string>{"upper:knob"}));
   EXPECT_EQ(m_upper->last, QPoint(140, 140)); // untranslated
   m_log.clear();
   EXPECT_TRUE(m_root.OnOk());
   EXPECT_TRUE(m_root.OnCancel());
   EXPECT_EQ(m_log, (std::vector<std::string>{"deep:ok", "deep:cancel"}));
}

// The point (0, 0) counts as no position. quiet covers it and declines; deep, which lies
// elsewhere, is asked next, and its answer ends the round before upper and lower are asked.
TEST_F(Tree, KnobAtTheOriginIsOfferedToEveryChild)
{
   auto* quiet = new Probe("quiet", QRect(0, 0, 10, 10), &m_log, false);
   m_root.AddItem(quiet);
   EXPECT_TRUE(m_root.OnKnob(QPoint(0, 0), -1));
   EXPECT_EQ(m_log, (std::vector<std::string>{"quiet:knob", "deep:knob"}));
}

TEST_F(Tree, PanIsRoutedByItsStartPoint)
{
   // Both points lose the group's (200, 100) and deep's (10, 20). The end point lies outside deep,
   // yet deep gets it: (260, 170) becomes (50, 50).
   EXPECT_TRUE(m_root.OnPan(QPoint(220, 130), QPoint(260, 170)));
   EXPECT_EQ(m_log, (std::vector<std::string>{"deep:pan"}));
   EXPECT_EQ(m_deep->last, QPoint(10, 10));
   EXPECT_EQ(m_deep->panTo, QPoint(50, 50));
}

TEST_F(Tree, FindMapAndOwners)
{
   EXPECT_EQ(m_root.FindItem(QString("deep")), m_deep);
   EXPECT_EQ(m_root.FindItem(QString("none")), nullptr);
   EXPECT_EQ(m_root.FindItem(QPoint(60, 60)), m_upper);
   EXPECT_EQ(m_root.FindItem(QPoint(390, 290)), nullptr);
   EXPECT_TRUE(m_root.IsLast(m_group));
   EXPECT_FALSE(m_root.Contains(m_deep)); // not a direct child

   // The root's top left is the screen position of its children's space.
   EXPECT_EQ(m_root.MapToScreen(QPoint(3, 4), m_upper), QPoint(103, 54));
   // The point is in the space of the item's owner, so the item's own offset is not added: 100 +
   // 200 + 3 = 303 and 50 + 100 + 4 = 154.
   EXPECT_EQ(m_root.MapToScreen(QPoint(3, 4), m_deep), QPoint(303, 154));
   // Left of the screen's edge still maps.
   EXPECT_EQ(m_root.MapToScreen(QPoint(-350, 4), m_deep), QPoint(-50, 154));
   Probe stranger("stranger", QRect(0, 0, 1, 1));
   EXPECT_EQ(m_root.MapToScreen(QPoint(3, 4), &stranger), QPoint(-1, -1));

   EXPECT_EQ(m_root.GetOwners(m_deep), (std::vector<panel::AbstractItem*>{&m_root, m_group}));
   EXPECT_EQ(m_root.GetOwners(m_lower), (std::vector<panel::AbstractItem*>{&m_root}));
   EXPECT_TRUE(m_root.GetOwners(&stranger).empty());
}

// What lies over an item: the visible items drawn after it, a group by its
// members, in the coordinates MapToScreen gives.
TEST_F(Tree, OverlaysAreTheVisibleItemsDrawnAfterAnItem)
{
   const QRect upper(150, 100, 100, 100);
   const QRect deep(310, 170, 30, 30);
   // deep does not touch lower, yet it is listed: the result goes by drawing order and visibility,
   // not by overlap.
   EXPECT_EQ(m_root.GetOverlayRects(m_lower), (std::vector<QRect>{upper, deep}));
   EXPECT_EQ(m_root.GetOverlayRects(m_upper), (std::vector<QRect>{deep}));
   EXPECT_TRUE(m_root.GetOverlayRects(m_deep).empty()) << "drawn last";
   m_upper->SetVisible(false);
   EXPECT_EQ(m_root.GetOverlayRects(m_lower), (std::vector<QRect>{deep}));
   // Inside a group: its later members, then what follows the group.
   auto* second = new Probe("second", QRect(0, 0, 5, 5), &m_log);
   m_group->AddItem(second);
   auto* last = new Probe("last", QRect(1, 2, 3, 4), &m_log);
   m_root.AddItem(last);
   EXPECT_EQ(m_root.GetOverlayRects(m_deep), (std::vector<QRect>{QRect(300, 150, 5, 5), QRect(101, 52, 3, 4)}));
   Probe stranger("stranger", QRect(0, 0, 1, 1));
   EXPECT_TRUE(m_root.GetOverlayRects(&stranger).empty());
}

TEST_F(Tree, RemoveKeepsTheOrderOfTheOthers)
{
   m_root.Remove(m_upper);
   ASSERT_EQ(m_root.GetChildren().size(), 2u);
   EXPECT_EQ(m_root.GetChildren()[0].get(), m_lower);
   EXPECT_EQ(m_root.GetChildren()[1].get(), m_group);
   Probe stranger("stranger", QRect(0, 0, 1, 1));
   m_root.Remove(&stranger);
   EXPECT_EQ(m_root.GetChildren().size(), 2u);
}

TEST_F(Tree, NotifyForwardsAndSwitchesEditModeOnlyWhenEditable)
{
   // Code 9 switches edit mode on and 10 off, but only on an editable group. This first call
   // leaves the mode alone and is still forwarded once, down to the nested deep.
   m_root.Notify(9);
   EXPECT_FALSE(m_root.IsEditMode());
   EXPECT_EQ(m_deep->notified, (std::vector<unsigned int>{9}));
   EXPECT_EQ(m_lower->notified, (std::vector<unsigned int>{9}));
   m_root.SetEditable(true);
   m_root.Notify(9);
   EXPECT_TRUE(m_root.IsEditMode());
   m_root.Notify(10);
   EXPECT_FALSE(m_root.IsEditMode());
}

// The items are drawn directly, so each is prepared once beforehand; the root's Unprepare must
// pass through the group to reach deep.
TEST_F(Tree, UnprepareReachesEveryItem)
{
   m_deep->Draw(nullptr);
   m_lower->Draw(nullptr);
   m_root.Unprepare();
   m_deep->Draw(nullptr);
   m_lower->Draw(nullptr);
   EXPECT_EQ(m_deep->prepared, 2);
   EXPECT_EQ(m_lower->prepared, 2);
}

} // namespace
