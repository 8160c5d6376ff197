// The checklist overlay: its bands, and how touch, knob, OK, Cancel and a
// long touch drive the active checklist.

#include "panel/items/checklist/Checklist.h"

#include "state/checklist/Checklist.h"

#include <gtest/gtest.h>

#include <memory>

namespace checklistitemtest {

using panel::item::Checklist;
using vazu::checklist::ActiveList;
using vazu::checklist::Node;

// The caller owns the returned node, while ActiveList::Set gets only a raw pointer. The tests
// therefore keep the node in a local declared before the list, so that it is destroyed after it.
std::unique_ptr<Node> ThreeItems()
{
   auto node = std::make_unique<Node>("Before take-off", Node::Type::Checklist);
   node->AddItem({"Fuel", "On", "", {}});
   node->AddItem({"Flaps", "Set", "", {}});
   node->AddItem({"Trim", "Neutral", "", {}});
   return node;
}

TEST(ChecklistItem, BandsOfA108PixelItem)
{
   const Checklist::Bands b = Checklist::MakeBands(680, 108);
   // The rows are inclusive, as QRect::bottom() is top + height - 1. The heights are 27, 21, 39
   // and 21, which add up to 108, so the bands neither overlap nor leave a gap.
   struct Case
   {
      QRect band;
      int top, bottom;
   };
   for (const Case& c :
        {Case{b.title, 0, 26}, Case{b.previous, 27, 47}, Case{b.current, 48, 86}, Case{b.next, 87, 107}}) {
      EXPECT_EQ(c.band.top(), c.top);
      EXPECT_EQ(c.band.bottom(), c.bottom);
      EXPECT_EQ(c.band.left(), 0);
      EXPECT_EQ(c.band.right(), 679);
   }
}

TEST(ChecklistItem, WithoutAChecklistKeysGoToThePanel)
{
   ActiveList active;
   Checklist item(&active);
   EXPECT_EQ(item.GetName(), QStringLiteral("Checklist"));
   EXPECT_FALSE(item.IsVisible());
   EXPECT_FALSE(item.OnCancel());
   EXPECT_FALSE(item.OnOk());
   EXPECT_FALSE(item.OnKnob(QPoint(), 1));
   // Touches are the overlay's whatever it shows.
   EXPECT_TRUE(item.OnTouch(QPoint()));
   EXPECT_TRUE(item.OnLongTouch(QPoint()));
}

TEST(ChecklistItem, StepsThroughAndClosesPastTheLast)
{
   const auto node = ThreeItems();
   ActiveList active;
   Checklist item(&active);
   active.Set(node.get());
   ASSERT_TRUE(item.IsVisible());
   EXPECT_EQ(active.GetIndex(), 0);
   // One before the first item and one past the last are valid places to ask for text: index -1
   // gives the start marker here, and index 3 gives "End" below.
   EXPECT_EQ(active.GetText(active.GetIndex() - 1), "Begining");
   EXPECT_EQ(active.GetText(active.GetIndex()), "Fuel : On");

   EXPECT_TRUE(item.OnKnob(QPoint(), 3)); // three steps of the knob: one item
   EXPECT_EQ(active.GetIndex(), 1);
   EXPECT_TRUE(item.OnKnob(QPoint(), -1));
   EXPECT_EQ(active.GetIndex(), 0);
   // OK and a plain touch each go one item forward, so the two calls take the index from 0 to 2.
   EXPECT_TRUE(item.OnOk());
   EXPECT_TRUE(item.OnTouch(QPoint()));
   EXPECT_EQ(active.GetIndex(), 2);
   EXPECT_EQ(active.GetText(active.GetIndex() + 1), "End");
   EXPECT_TRUE(item.OnTouch(QPoint())); // past the last: done
   EXPECT_FALSE(item.IsVisible());
   EXPECT_FALSE(active.IsActive());
}

TEST(ChecklistItem, CancelAndALongTouchClose)
{
   const auto node = ThreeItems();
   ActiveList active;
   Checklist item(&active);
   active.Set(node.get());
   EXPECT_TRUE(item.OnCancel());
   EXPECT_FALSE(item.IsVisible());
   active.Set(node.get());
   EXPECT_TRUE(item.OnLongTouch(QPoint()));
   EXPECT_FALSE(item.IsVisible());
}

TEST(ChecklistItem, ANewTreeEndsTheChecklistWalkedInTheOldOne)
{
   vazu::checklist::Checklist checklists;
   auto root = std::make_unique<Node>("Root", Node::Type::Group);
   // The raw pointer stays good after the root is moved into the checklists: the move hands over
   // ownership, and the nodes stay where they are.
   const Node* list = root->AddChild(ThreeItems());
   checklists.SetRoot(std::move(root));
   checklists.GetActive().Set(list);
   Checklist item(&checklists.GetActive());
   ASSERT_TRUE(item.IsVisible());
   // The list being walked belongs to the tree replaced here, so it must end with it. The item
   // still points at the same ActiveList and sees that at once.
   checklists.SetRoot(std::make_unique<Node>("Other", Node::Type::Group));
   EXPECT_FALSE(item.IsVisible());
   checklists.GetActive().Set(checklists.GetRoot());
   EXPECT_FALSE(item.IsVisible()) << "a group has no items to walk";
   EXPECT_FALSE(checklists.Load("/nonexistent/Checklist.ckl"));
   EXPECT_FALSE(item.IsVisible());
}

} // namespace checklistitemtest
