/*
 * Lays out the dial-gauge page as a row of three columns under a spacer and turns the pilot's
 * choices into new items. Gauges, centre and mini panels are built from the layout option, so an
 * edit first writes its choice there and then rebuilds the part concerned. FillEditable rebuilds
 * the two side columns, while ConstructCenter fills the middle one and is called separately. The
 * column members are plain pointers into the item tree that the panel owns, and they stay valid
 * while their contents are replaced.
 */
#include "panel/panels/PanelClassic.h"

#include "panel/panels/modern/ModernBase.h"

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "panel/AbstractItemConfig.h"
#include "panel/MenuItems.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/GaugeDialogs.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/items/Catalogue.h"
#include "panel/items/StandIn.h"
#include "panel/panels/PanelKinds.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/widget/Services.h"

#include <algorithm>
#include <array>

namespace panel {

namespace {

constexpr std::array<const char*, 4> ClassicGaugeNames = {"airspeed", "altimeter", "RPM/manifold", "vertical speed"};

// The default text of a gauge position.
std::string DefaultGauge(const parameter::ParameterContainer& parameters, int position)
{
   switch (position) {
   case 0: return gauge::Composer::ComposeAirspeedTop();
   case 1: return gauge::Composer::ComposeAltimeter();
   case 2: return gauge::Composer::ComposeRPMMap(parameters);
   default: return gauge::Composer::ComposeVSI();
   }
}

// The mini panel of a choice, and its name.
item::Kind MiniKind(int choice)
{
   // Choices 1, 2 and 3 share one kind; CreateMini passes the choice on as the form, which tells
   // them apart. An unknown number ends up there too.
   switch (choice) {
   case 0: return item::Kind::FuelComputer;
   case 4: return item::Kind::MiniEngine;
   case 5: return item::Kind::AircraftDesignation;
   default: return item::Kind::MiniPanel;
   }
}

const char* MiniName(int choice)
{
   // The default covers choice 2 as well as any unknown number, in line with MiniKind.
   switch (choice) {
   case 0: return "fuel computer";
   case 1: return "OAT, flight time, fuel";
   case 3: return "fuel computer, electric";
   case 4: return "mini engine";
   case 5: return "aircraft designation";
   default: return "OAT, flight time";
   }
}

bool IsWide(QSize s)
{
   // The cast matters: in whole numbers 1024 / 600 would be 1 and the screen would count as
   // narrow. A ratio of exactly 1.4 is not wide.
   return static_cast<double>(s.width()) / s.height() > 1.4;
}

} // namespace

int PanelClassic::SideWidth(QSize panel)
{
   // A 1024 x 600 panel is wide and gets 281 pixels a side; a 1024 x 768 one is not and gets 307.
   // The fraction is cut off, not rounded.
   return static_cast<int>(panel.width() * (IsWide(panel) ? 0.275 : 0.3));
}

PanelClassic::PanelClassic(QSize screen, PanelHost host) : AbstractEditablePanel(Role::Classic, screen, std::move(host))
{
   const int w = GetWidth();
   const int s = SideWidth(GetSize());
   auto column = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   column->SetGeometry(GetLocalRect());
   // The gap above the columns grows with the width: 1024 / 23 is 44 in whole numbers, which
   // leaves 34 pixels.
   column->AddItem(new item::SpaceItem(w / 23 - 10));
   auto row = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
   row->SetEditable(true);
   // Both side columns come from this helper so that they have the same width and are editable
   // alike. The callback is what opens the right dialog when an item in the column is chosen.
   auto side = [this, s](auto callback) {
      auto c = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
      c->SetEditable(true);
      c->SetGeometry(QRect(0, 0, s, 200));
      c->SetCallback(callback);
      return c;
   };
   auto left = side([this](AbstractItemGroupEdit* g, AbstractItem* i) { ConfigSide(g, i); });
   auto right = side([this](AbstractItemGroupEdit* g, AbstractItem* i) { ConfigSide(g, i); });
   auto centre = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   centre->SetEditable(true);
   centre->SetCallback([this](AbstractItemGroupEdit* g, AbstractItem* i) { ConfigCenter(g, i); });
   // The pointers are taken before release() empties the owners, as the row takes the columns over
   // next.
   m_left = left.get();
   m_centre = centre.get();
   m_right = right.get();
   row->AddItem(left.release());
   row->AddItem(centre.release());
   row->AddItem(right.release());
   // The sides keep their set width, and the centre takes what is left of the row.
   row->SetStrechable(m_centre);
   AbstractItem* r = row.get();
   column->AddItem(row.release());
   column->SetStrechable(r);
   AddItem(column.release());
   // The centre is filled once here because FillEditable touches only the side columns. Both need
   // the column pointers set above.
   ConstructCenter(m_centre);
   FillEditable();
   AddItem(item::MakeStatusBar(GetInputs(), w).release());
   Notify(AbstractBoxLayout::NotifyLayout);
}

std::vector<menu::MenuItemBase*> PanelClassic::GetMenuItems()
{
   std::vector<menu::MenuItemBase*> rows = AbstractEditablePanel::GetMenuItems();
   rows.push_back(MakePitchMenuItem(GetHost().model).release());
   return rows;
}

void PanelClassic::SaveEditable()
{
   SaveOptions(); // every choice was written into the layout option when made
}

std::unique_ptr<AbstractItem> PanelClassic::CreateGauge(int index)
{
   // On this page a gauge's position is also its key in the layout option. The index must be 0 to
   // 3, since it also picks the name from a table of four without a check.
   return CreateLayoutGauge(index, static_cast<std::uint32_t>(index), DefaultGauge(GetParameters(), index),
                            ClassicGaugeNames[static_cast<std::size_t>(index)]);
}

bool PanelClassic::ChangeGauge(int index, gauge::utils::Type kind, const gauge::PitLists& lists)
{
   // The new text has to be stored before CreateGauge runs, because the replacement is built from
   // the layout option and not from the lists given here. The gauge is replaced even when saving
   // failed; the result only reports that.
   const bool saved = StoreGauge(static_cast<std::uint32_t>(index), kind, lists);
   // Odd positions stand in the right column, even ones in the left.
   ReplaceGauge(index % 2 != 0 ? *m_right : *m_left, index, CreateGauge(index));
   return saved;
}

void PanelClassic::FillEditable()
{
   m_left->Clear();
   m_right->Clear();
   // Positions count across the page: 0 and 1 are the upper gauges, 2 and 3 the lower ones.
   // ChangeGauge relies on this when it finds the column by odd or even index.
   m_left->AddItem(CreateGauge(0).release());
   m_left->AddItem(CreateGauge(2).release());
   m_right->AddItem(CreateGauge(1).release());
   m_right->AddItem(CreateGauge(3).release());
   // A wide screen has just the two gauges in each side column, so its mini panel choices stay
   // stored but are not shown.
   if (!IsWide(GetSize())) {
      ConstructMinis(m_left, m_right);
   }
   Notify(AbstractBoxLayout::NotifyLayout);
}

void PanelClassic::ClearEditable()
{
   option::TarvoLayout& layout = GetLayoutOption();
   // Only the keyed texts are reset here; the centre layout and the two mini panel choices keep
   // their values.
   for (const std::uint32_t key : {0u, 1u, 3u, 2u, 4u}) {
      layout.SetKeyString(key, "");
   }
   FillEditable();
}

void PanelClassic::ConstructMinis(LayoutVertical* left, LayoutVertical* right)
{
   const option::TarvoLayout& layout = GetLayoutOption();
   // The first choice belongs to the left column and the second to the right; ConfigMini uses the
   // same pairing when it writes a choice back.
   for (auto [column, choice] : {std::pair{left, layout.firstMini}, std::pair{right, layout.secondMini}}) {
      std::unique_ptr<AbstractItem> mini = CreateMini(choice);
      mini->SetEditable(true);
      // Not every mini panel need be configurable, so the callback is set only where the cast
      // succeeds.
      if (auto* config = dynamic_cast<AbstractItemConfig*>(mini.get())) {
         config->SetConfigCallback([this](AbstractItemConfig* i) { ConfigMini(i); });
      }
      column->SetStrechable(mini.get());
      column->AddItem(mini.release());
   }
}

std::unique_ptr<minibar::Minibar> PanelClassic::CreateMinibar() const
{
   item::Inputs inputs = GetInputs();
   if (inputs.parameters == nullptr) {
      return nullptr;
   }
   inputs.layout = GetLayoutOption().GetKeyString(::option::layout::MiniEngineKey);
   return ItemAs<minibar::Minibar>(MakeKindMakers(GetHost()).Make(item::Kind::MiniEngine, inputs));
}

std::unique_ptr<AbstractItem> PanelClassic::CreateMini(int choice) const
{
   item::Inputs inputs = GetInputs();
   // The form carries the slot's choice, without which choices 1, 2 and 3 would ask for the same
   // panel.
   inputs.form = static_cast<std::uint8_t>(choice);
   if (choice == 4) {
      inputs.layout = GetLayoutOption().GetKeyString(::option::layout::MiniEngineKey);
   }
   std::unique_ptr<AbstractItem> mini = MakeKindMakers(GetHost()).Make(MiniKind(choice), inputs, QRect(0, 0, 100, 100));
   // The designation box and a frame (while nothing can be read) are named
   // by their slot's choice.
   if (choice == 5 || dynamic_cast<const StandIn*>(mini.get()) != nullptr) {
      mini->SetName(QString::fromLatin1(MiniName(choice)));
   }
   return mini;
}

void PanelClassic::EditMiniEngine(minibar::Minibar* strip)
{
   if (strip == nullptr) {
      return;
   }
   // The dialog edits this copy, so the strip keeps its old groups and ChangeMiniEngine can
   // compare the two.
   minibar::GroupData groups = strip->GetGroupData();
   const bool parametersChanged = gauge::GaugeDialogs::ConfigMiniEngine(groups, GetHost().GetParent());
   // The strip may be replaced in this call, so it is not used afterwards.
   ChangeMiniEngine(strip, groups);
   gauge::GaugeDialogs::Finish(parametersChanged);
}

bool PanelClassic::ChangeMiniEngine(minibar::Minibar* strip, const minibar::GroupData& groups)
{
   // Unchanged groups return false without writing or saving anything, so false means either that
   // nothing changed or that saving failed.
   if (strip == nullptr || groups == strip->GetGroupData()) {
      return false;
   }
   // CreateMinibar reads this key, so the text must be written before the strip is made again.
   GetLayoutOption().SetKeyString(::option::layout::MiniEngineKey, gauge::Composer::ComposeMiniEngine(groups));
   const bool saved = SaveOptions();
   std::unique_ptr<minibar::Minibar> made = CreateMinibar();
   // A strip that is not on the left is taken to be on the right, and the check below confirms it.
   // If it is in neither column, or no strip could be made, the stored text remains and the page
   // is left as it is.
   LayoutVertical* column = m_left->Contains(strip) ? m_left : m_right;
   if (made == nullptr || !column->Contains(strip)) {
      return saved;
   }
   // The new strip takes over place, edit state and callback while the old one still exists; after
   // ReplaceItem the old pointer must not be used.
   made->SetGeometry(strip->GetGeometry());
   made->SetEditable(strip->IsEditable());
   made->SetConfigCallback([this](AbstractItemConfig* i) { ConfigMini(i); });
   column->ReplaceItem(strip, std::move(made));
   Notify(AbstractBoxLayout::NotifyLayout);
   return saved;
}

void PanelClassic::ConstructCenter(LayoutVertical* centre)
{
   // Items are only appended here, so a caller that rebuilds the centre has to clear it first.
   centre->AddItem(new item::SpaceItem(18));
   const int h = GetHeight();
   const item::Makers makers = MakeKindMakers(GetHost());
   const item::Inputs inputs = GetInputs();
   auto ahrs = [&] {
      auto group = std::make_unique<modern::ModernAHRS>(modern::Variant::Classic, 0.55f, inputs, GetHost());
      // The attitude group gets 36 percent of the panel's height, 216 pixels of 600, and the
      // stretchable item below it takes the rest.
      group->SetGeometry(QRect(0, 0, 100, qRound(0.36 * h)));
      centre->AddItem(group.release());
      centre->AddItem(new item::SpaceItem(5));
   };
   auto stretchable = [&](item::Kind kind, const QRect& rect) {
      AbstractItem* made = makers.Make(kind, inputs, rect).release();
      centre->AddItem(made);
      centre->SetStrechable(made);
   };
   // A stored number other than 0, 1 or 2 leaves the centre with nothing but its spacer.
   switch (GetLayoutOption().classicCentre) {
   case 0:
      ahrs();
      stretchable(item::Kind::RoundMap, QRect(0, 0, 100, 100));
      break;
   case 1: stretchable(item::Kind::RoundMap, QRect(0, 0, 100, 100)); break;
   case 2:
      ahrs();
      stretchable(item::Kind::DirectionalGyro, QRect(0, 0, 200, 200));
      break;
   default: break;
   }
}

void PanelClassic::Draw(PainterGL* painter)
{
   Notify(chart::PanelItemMap::NotifyGeometry); // the round map follows the aircraft before it is drawn
   AbstractEditablePanel::Draw(painter);
}

void PanelClassic::ConfigSide(AbstractItemGroupEdit*, AbstractItem* item)
{
   // Gauges are edited by position through the base class. Other configurable items, such as the
   // mini panels, run their own configuration, which leads to ConfigMini through the callback set
   // in ConstructMinis. Spacers match neither test and do nothing.
   if (dynamic_cast<const gauge::AbstractGauge*>(item) != nullptr) {
      EditGauge(item);
   } else if (auto* config = dynamic_cast<AbstractItemConfig*>(item)) {
      config->Config();
   }
}

void PanelClassic::ConfigCenter(AbstractItemGroupEdit*, AbstractItem*)
{
   const QIcon icon = widget::Services::Icon(icon::Number(icon::Id::Empty));
   // The numbers are the stored values of classicCentre, not list positions: the second row stores
   // 2 and the third 1.
   const std::array<menu::ListItem, 3> rows = {menu::ListItem{QStringLiteral("AHRS + Map"), 0, icon},
                                               menu::ListItem{QStringLiteral("AHRS + HSI"), 2, icon},
                                               menu::ListItem{QStringLiteral("Map only"), 1, icon}};
   option::TarvoLayout& layout = GetLayoutOption();
   // The current row is handed over by its text, so these strings must stay the same as those in
   // the rows.
   const QString current = layout.classicCentre == 1 ? QStringLiteral("Map only")
                         : layout.classicCentre == 2 ? QStringLiteral("AHRS + HSI")
                                                     : QStringLiteral("AHRS + Map");
   const auto chosen = PanelDialogs::SelectFromList(QStringLiteral("Select center layout"), rows, current,
                                                    GetHost().GetParent());
   // A cancelled dialog and the choice already in use both leave the page alone, which avoids a
   // needless rebuild.
   if (!chosen || chosen->toInt() == layout.classicCentre) {
      return;
   }
   layout.Set(layout.classicCentre, static_cast<std::uint8_t>(chosen->toInt()));
   m_centre->Clear();
   ConstructCenter(m_centre);
   Notify(AbstractBoxLayout::NotifyLayout);
   SaveEditable();
}

void PanelClassic::ConfigMini(AbstractItemConfig* item)
{
   const bool left = m_left->Contains(item);
   option::TarvoLayout& layout = GetLayoutOption();
   // This is a reference into the layout option, so setting it below changes the stored choice of
   // the side that holds the item.
   std::uint8_t& choice = left ? layout.firstMini : layout.secondMini;
   const QIcon icon = widget::Services::Icon(icon::Number(icon::Id::Empty));
   // Only the mini engine strip has contents to edit, so it alone gets this first question. Answer
   // 2 falls through to the list of panels below.
   if (auto* strip = dynamic_cast<minibar::Minibar*>(item)) {
      const std::array<menu::ListItem, 2> actions = {menu::ListItem{QStringLiteral("Edit mini panel"), 1, icon},
                                                     menu::ListItem{QStringLiteral("Change panel"), 2, icon}};
      const auto action = PanelDialogs::SelectFromList(QStringLiteral("Select action"), actions, QString(),
                                                       GetHost().GetParent());
      if (!action) {
         return;
      }
      if (action->toInt() == 1) {
         EditMiniEngine(strip);
         return;
      }
   }
   const std::array<menu::ListItem, 6> rows = {menu::ListItem{QStringLiteral("Mini engine"), 4, icon},
                                               menu::ListItem{QStringLiteral("Aircraft designation"), 5, icon},
                                               menu::ListItem{QStringLiteral("Fuel computer"), 0, icon},
                                               menu::ListItem{QStringLiteral("Fuel computer, electric"), 3, icon},
                                               menu::ListItem{QStringLiteral("OAT, flight time, fuel"), 1, icon},
                                               menu::ListItem{QStringLiteral("OAT, flight time"), 2, icon}};
   // The side's current panel is preselected.
   const auto current = std::find_if(rows.begin(), rows.end(), [choice](const menu::ListItem& r) {
      return r.data.toInt() == static_cast<int>(choice);
   });
   const auto chosen = PanelDialogs::SelectFromList(QStringLiteral("Select mini panel"), rows,
                                                    current != rows.end() ? current->text : QString(),
                                                    GetHost().GetParent());
   if (!chosen || chosen->toInt() == choice) {
      return;
   }
   layout.Set(choice, static_cast<std::uint8_t>(chosen->toInt()));
   // Both side columns are emptied and built again, including the one that held the item, so the
   // item must not be used after this.
   FillEditable();
}

} // namespace panel
