// The engine strip editor of the modern panels: insert, delete and edit the
// strip's items and size its nested groups in edit mode.

#include "panel/panels/PanelModern.h"

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "panel/gauges/GaugeDialogs.h"
#include "panel/gauges/layout/EngineFactory.h"
#include "panel/items/StripItem.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/widget/Services.h"

#include <functional>

namespace panel {

namespace {

using Orientation = AbstractBoxLayout::Orientation;

constexpr int IconRemove = icon::Number(icon::Id::Remove);
constexpr int IconNew = icon::Number(icon::Id::New2);
constexpr int IconEdit = icon::Number(icon::Id::Edit);
constexpr int IconVBar = icon::Number(icon::Id::LayoutVBar);
constexpr int IconHBar = icon::Number(icon::Id::LayoutHBar);
constexpr int IconArc = icon::Number(icon::Id::LayoutArc);
constexpr int IconStretch = icon::Number(icon::Id::LayoutStretch);
constexpr int IconSpace = icon::Number(icon::Id::LayoutSpace);
constexpr int IconVBox = icon::Number(icon::Id::LayoutVBox);
constexpr int IconHBox = icon::Number(icon::Id::LayoutVBox2);
constexpr int IconSpecial = icon::Number(icon::Id::LayoutSpecial);
constexpr int IconArcDual = icon::Number(icon::Id::LayoutArcDual);
constexpr int IconFuelComp = icon::Number(icon::Id::LayoutFuelComp);
constexpr int IconEcu = icon::Number(icon::Id::LayoutECU);
constexpr int IconDesignation = icon::Number(icon::Id::LayoutDesignation);

// Used as the parameter id when a pick is cancelled or a strip item reports no parameters, so a
// reference can still be formed.
constexpr unsigned PlaceholderId = 0;

menu::ListItem Row(const char* text, QVariant data, int icon)
{
   return menu::ListItem{QString::fromLatin1(text), std::move(data), widget::Services::Icon(icon)};
}

// An engine-strip item kind as its catalogue row names it.
menu::ListItem Row(item::Kind kind, int icon)
{
   // The caption is what the list shows, while the name is the data that OnInsert compares with
   // its tags and passes to CreateNamed. Both are copied by length, so neither needs a terminating
   // null.
   const item::Row& row = item::RowOf(kind);
   return menu::ListItem{QString::fromUtf8(row.caption.data(), static_cast<int>(row.caption.size())),
                         QString::fromUtf8(row.name.data(), static_cast<int>(row.name.size())),
                         widget::Services::Icon(icon)};
}

} // namespace

item::utils::ParIndTit AbstractPanelModern::Reference(unsigned id) const
{
   return item::utils::ParIndTit(GetParameters().Find(static_cast<can::Id>(id)), 0, std::string());
}

// The callback keeps a raw pointer to this panel, so a group must not call it once the panel is
// gone. A group that is no box layout becomes null in the cast, and ConfigEngine then returns
// without a menu.
AbstractItemGroupEdit::Callback AbstractPanelModern::GetGroupCallback()
{
   return [this](AbstractItemGroupEdit* group, AbstractItem* item) {
      ConfigEngine(dynamic_cast<AbstractBoxLayout*>(group), item);
   };
}

// Decides whether the menu offers Edit. Spaces and stretches are recognised through the strip, so
// without a strip just the factory's two checks count. The four cases match the branches of
// OnEdit; a kind added here needs a branch there, or Edit would leave the item as it is.
bool AbstractPanelModern::IsEditable(const AbstractItem* item) const
{
   const AbstractBoxLayout* s = m_strip;
   return (s != nullptr && (s->IsSpace(item) || s->IsStretch(item))) || modern::Factory::IsSingleParameter(item)
       || modern::Factory::IsDualParameter(item);
}

// Builds the menu for item and runs the chosen action. A last item that is neither editable nor a
// group gets Insert, Delete and Append with the data 0, 1 and 2; a null item, or the layout
// itself, gets Insert alone.
void AbstractPanelModern::ConfigEngine(AbstractBoxLayout* layout, AbstractItem* item)
{
   if (layout == nullptr) {
      return;
   }
   std::vector<menu::ListItem> rows;
   std::vector<std::function<void()>> actions;
   auto add = [&](const char* text, int icon, std::function<void()> action) {
      // The row must be added before the action: the size of actions at this moment is the index
      // the new action will have.
      rows.push_back(Row(text, static_cast<int>(actions.size()), icon));
      actions.push_back(std::move(action));
   };
   // The actions copy the raw pointers and run after the list has closed, so layout and item must
   // outlive the dialog.
   add("Insert", IconNew, [=, this] { OnInsert(layout, item); });
   if (item != layout && item != nullptr) {
      add("Delete", IconRemove, [=, this] { OnDelete(layout, item); });
      auto* group = dynamic_cast<AbstractBoxLayout*>(item);
      if (group == nullptr) {
         if (IsEditable(item)) {
            add("Edit", IconEdit, [=, this] { OnEdit(layout, item); });
         }
         // Insert works in front of the chosen item, so the position behind the last one needs a
         // row of its own.
         if (layout->IsLast(item)) {
            add("Append", IconNew, [=, this] { OnAppend(layout, item); });
         }
      } else {
         if (layout->IsLast(item)) {
            add("Append", IconNew, [=, this] { OnAppend(layout, item); });
         }
         // A vertical group is sized by its width and a horizontal one by its height;
         // OnEditGroupSize makes the same choice from the group's type.
         add(group->GetOrientation() == Orientation::Vertical ? "Edit group width" : "Edit group height", IconEdit,
             [=, this] { OnEditGroupSize(layout, item); });
         if (!group->GetChildren().empty()) {
            add("Edit group", IconEdit, [=, this] { OnEditGroup(layout, item); });
         }
         add("Append to group", IconNew, [=, this] { OnAppendToGroup(layout, item); });
      }
   }
   const auto chosen = PanelDialogs::SelectFromList(QStringLiteral("Select"), rows, QString(), GetHost().GetParent());
   if (!chosen) {
      return;
   }
   const int i = chosen->toInt();
   if (i >= 0 && static_cast<std::size_t>(i) < actions.size()) {
      actions[static_cast<std::size_t>(i)]();
   }
}

// Returns the tag that OnInsert acts on, or an empty string when a list is cancelled. The More row
// carries an empty string and so leads on to the second list; a new row in the first list
// therefore needs a tag that is not empty.
QString AbstractPanelModern::SelectItemTag(int depth, Orientation orientation) const
{
   const bool horizontal = orientation == Orientation::Horizontal;
   std::vector<menu::ListItem> rows;
   rows.push_back(Row(item::Kind::StripBar, horizontal ? IconVBar : IconHBar));
   if (horizontal) {
      rows.push_back(Row(item::Kind::StripArc, IconArc));
   }
   rows.push_back(Row("Stretch space", QStringLiteral("stretch"), IconStretch));
   rows.push_back(Row("Fixed space", QStringLiteral("space"), IconSpace));
   if (depth <= 1) {
      rows.push_back(Row("Group", QStringLiteral("group"), horizontal ? IconVBox : IconHBox));
   }
   rows.push_back(Row("More ...", QString(), IconSpecial));
   QWidget* parent = GetHost().GetParent();
   auto chosen = PanelDialogs::SelectFromList(QStringLiteral("Select"), rows, QString(), parent);
   // Cancelling gives no value at all, which has to be told apart here from the empty value of the
   // More row.
   if (!chosen) {
      return {};
   }
   if (!chosen->toString().isEmpty()) {
      return chosen->toString();
   }
   rows.clear();
   if (horizontal) {
      rows.push_back(Row(item::Kind::StripDualArc, IconArcDual));
      rows.push_back(Row(item::Kind::StripFuelLevel, IconVBar));
      rows.push_back(Row(item::Kind::StripFuelComp, IconFuelComp));
      // The model must be set by now, as it is read without a check.
      if (GetHost().model->GetEngineStatus() != nullptr) {
         rows.push_back(Row(item::Kind::StripEngineStatus, IconEcu));
      }
   }
   rows.push_back(Row(item::Kind::StripDesignation, IconDesignation));
   chosen = PanelDialogs::SelectFromList(QStringLiteral("Select"), rows, QString(), parent);
   return chosen ? chosen->toString() : QString();
}

// Asks for a tag and, for a bar or an arc, a parameter, then builds the item and hands its
// ownership to layout. The strip changes after the item exists, so a cancelled list or a null from
// the factory leaves both the strip and its custom flag as they were.
void AbstractPanelModern::OnInsert(AbstractBoxLayout* layout, const AbstractItem* before)
{
   int depth = 0;
   if (before != nullptr && before != m_strip && m_strip != nullptr) {
      depth = static_cast<int>(m_strip->GetOwners(before).size());
   }
   const Orientation o = layout->GetOrientation();
   const QString tag = SelectItemTag(depth, o);
   const std::string name = tag.toStdString();
   std::unique_ptr<AbstractItem> item;
   // The tags must match the row data in SelectItemTag, part of which comes from the item
   // catalogue; a tag without a branch inserts nothing.
   if (tag == QLatin1String("space")) {
      item = modern::Factory::CreateSpace(10);
   } else if (tag == QLatin1String("stretch")) {
      item = modern::Factory::CreateStretch(1);
   } else if (tag == QLatin1String("bar") || tag == QLatin1String("arc")) {
      // The pilot picks the parameter first; a cancelled pick keeps the placeholder.
      const auto id = PanelDialogs::PickParameter(QStringLiteral("Select parameter"), PlaceholderId,
                                                  GetHost().GetParent());
      item = modern::Factory::CreateNamed(GetInputs(), o, name, {Reference(id.value_or(PlaceholderId))});
   } else if (tag == QLatin1String("dual-arc")) {
      // Both sides start on the placeholder; the pilot chooses the real parameters later through
      // Edit.
      item = modern::Factory::CreateNamed(GetInputs(), o, name, {Reference(PlaceholderId), Reference(PlaceholderId)});
   } else if (tag == QLatin1String("fuel-comp") || tag == QLatin1String("fuel-level")
              || tag == QLatin1String("designation") || tag == QLatin1String("engine-status")) {
      item = modern::Factory::CreateNamed(GetInputs(), o, name, {});
   } else if (tag == QLatin1String("group")) {
      // The new group runs crosswise to its layout: inside a row it stacks its items, inside a
      // column it sets them side by side. With the shared callback its own items open the same
      // menu.
      item = modern::Factory::CreateGroup(
         o == Orientation::Horizontal ? Orientation::Vertical : Orientation::Horizontal, GetGroupCallback());
      static_cast<AbstractItemGroup&>(*item).SetEditMode(IsEditMode());
      layout->SetItemRelativeSize(*item, 0.2f);
   } else {
      return; // the lists were cancelled
   }
   if (item == nullptr) {
      return;
   }
   // The flag is set before the notification, so code that reacts to the new layout already sees a
   // custom strip.
   m_customStrip = true;
   layout->Insert(before, std::move(item));
   Notify(AbstractBoxLayout::NotifyLayout);
}

void AbstractPanelModern::OnAppendToGroup(AbstractBoxLayout*, AbstractItem* group)
{
   if (auto* g = dynamic_cast<AbstractBoxLayout*>(group)) {
      OnInsert(g, nullptr);
   }
}

void AbstractPanelModern::OnDelete(AbstractBoxLayout* layout, AbstractItem* item)
{
   m_customStrip = true;
   layout->Remove(item);
   Notify(AbstractBoxLayout::NotifyLayout);
}

// Spaces and stretches are changed in place, while the two handlers swap a parameter item for a
// new one. After a handler returns, item may no longer exist and must not be used.
void AbstractPanelModern::OnEdit(AbstractBoxLayout* layout, AbstractItem* item)
{
   if (layout->IsSpace(item)) {
      auto& space = static_cast<item::SpaceItem&>(*item);
      const auto n = PanelDialogs::GetValue(QStringLiteral("Space"), space.GetSpace(), 5, 50, 1);
      if (n && *n != space.GetSpace()) {
         space.SetSpace(*n);
      }
   } else if (layout->IsStretch(item)) {
      auto& stretch = static_cast<item::StretchItem&>(*item);
      const auto f = PanelDialogs::GetValue(QStringLiteral("Stretch factor"), stretch.GetFactor(), 1, 5, 1);
      if (f && *f != stretch.GetFactor()) {
         stretch.SetFactor(*f);
      }
   } else if (modern::Factory::IsSingleParameter(item)) {
      HandleEditSingleParam(layout, item);
   } else if (modern::Factory::IsDualParameter(item)) {
      HandleEditDualParam(layout, item);
   }
   m_customStrip = true;
   Notify(AbstractBoxLayout::NotifyLayout);
}

// Lets the dialog edit a copy of the item's first parameter and compares it with the original. A
// different parameter leads to a replacement; the same one, or null, keeps the item. The item must
// be an AbstractStripItem, since the reference cast throws std::bad_cast otherwise.
void AbstractPanelModern::HandleEditSingleParam(AbstractBoxLayout* layout, AbstractItem* item)
{
   const auto& s = dynamic_cast<const item::AbstractStripItem&>(*item);
   const std::vector<can::Id> ids = s.GetStripParameters();
   const item::utils::ParIndTit current = Reference(ids.empty() ? PlaceholderId : can::ToU16(ids.front()));
   item::utils::ParIndTit edited = current;
   const bool parametersChanged =
      gauge::GaugeDialogs::EditParameter(QStringLiteral("Edit parameter"), edited, GetHost().GetParent());
   if (edited.parameter != nullptr && edited.parameter != current.parameter) {
      // A new item of the same kind: an arc becomes the engine RPM arc or
      // the plain arc as the parameter asks.
      std::unique_ptr<AbstractItem> replacement = modern::Factory::CreateNamed(
         GetInputs(), layout->GetOrientation(), s.GetStripKind().toStdString(), {edited});
      if (replacement != nullptr) {
         // The geometry is copied while the old item still exists. Past the end of this block
         // neither item nor s may be used.
         replacement->SetGeometry(item->GetGeometry());
         layout->ReplaceItem(item, std::move(replacement)); // now holds the old item, destroyed here
      }
   }
   gauge::GaugeDialogs::Finish(parametersChanged);
}

// The first and last ids become the left and right side: an item with the single id 500 gives 500
// twice, one without ids gives the placeholder twice. The dialog changes left and right in place,
// so before keeps copies to compare with.
void AbstractPanelModern::HandleEditDualParam(AbstractBoxLayout* layout, AbstractItem* item)
{
   const std::vector<can::Id> ids = dynamic_cast<const item::AbstractStripItem&>(*item).GetStripParameters();
   item::utils::ParIndTit left = Reference(ids.empty() ? PlaceholderId : can::ToU16(ids.front()));
   item::utils::ParIndTit right = Reference(ids.empty() ? PlaceholderId : can::ToU16(ids.back()));
   const item::utils::ParIndTit before[2] = {left, right};
   const bool parametersChanged =
      gauge::GaugeDialogs::EditDualParam(QStringLiteral("Dual arc"), left, right, GetHost().GetParent());
   // A change on one side is enough to rebuild the arc with both references.
   if (!(left == before[0]) || !(right == before[1])) {
      std::unique_ptr<AbstractItem> dual =
         modern::Factory::CreateNamed(GetInputs(), layout->GetOrientation(), "dual-arc", {left, right});
      if (dual != nullptr) {
         dual->SetGeometry(item->GetGeometry());
         layout->ReplaceItem(item, std::move(dual));
      }
   }
   gauge::GaugeDialogs::Finish(parametersChanged);
}

// Turns the group's pixels into a whole percentage of the layout, asks for a new one and converts
// it back. Both steps round half up: 90 of 400 pixels is 22.5 and shows as 23, and entering 25
// gives 100 pixels. The layout's extent is the divisor, so an extent of zero skips the dialog.
void AbstractPanelModern::OnEditGroupSize(AbstractBoxLayout* layout, AbstractItem* group)
{
   const bool column = dynamic_cast<LayoutVertical*>(group) != nullptr;
   const int whole = column ? layout->GetWidth() : layout->GetHeight();
   const int part = column ? group->GetWidth() : group->GetHeight();
   if (whole > 0) {
      const int current = static_cast<int>(static_cast<double>(part) * 100.0 / whole + 0.5);
      const auto value = PanelDialogs::GetValue(
         column ? QStringLiteral("Group width [%]") : QStringLiteral("Group height [%]"), current, 1, 70, 1);
      if (value) {
         const int length = static_cast<int>(static_cast<double>(whole) * *value / 100.0 + 0.5);
         QRect g = group->GetGeometry();
         if (column) {
            // The right and bottom edges of a QRect belong to it, hence the minus 1: a left of 10
            // and a length of 100 give a right of 109.
            g.setRight(g.left() + length - 1);
         } else {
            g.setBottom(g.top() + length - 1);
         }
         group->SetGeometry(g);
      }
   }
   m_customStrip = true;
   Notify(AbstractBoxLayout::NotifyLayout);
}

// Passes control to the group's own knob handler; an item that is no box layout is ignored.
void AbstractPanelModern::OnEditGroup(AbstractBoxLayout*, AbstractItem* group)
{
   if (auto* g = dynamic_cast<AbstractBoxLayout*>(group)) {
      g->OnKnob(QPoint(0, 0), 1);
   }
}

} // namespace panel
