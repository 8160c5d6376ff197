/*
 * Gives panels an edit mode: menu rows and a long touch enter it, and LockPanel leaves it and
 * saves. Derived panels supply what is cleared, filled, saved and changed, while this class fixes
 * the order of those steps. It also builds gauges from stored layout texts, writes edited ones
 * back and swaps them in a group. Much of this goes through m_host, whose model and window may be
 * null; the accessors for options and parameters dereference the model without a test, so callers
 * need a model first.
 */
#include "panel/panels/AbstractEditablePanel.h"

#include "panel/panels/PanelKinds.h"

#include "app/Question.h"
#include "app/TarvoModel.h"
#include "foundation/log/Log.h"
#include "panel/AbstractItemGroupEdit.h"
#include "panel/gauges/GaugeDialogs.h"
#include "panel/gauges/classic/Gauge.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/items/Catalogue.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/PanelKinds.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/widget/Services.h"

namespace panel {

// The sources are made from m_host because the argument has already been moved from. This needs
// m_host declared before m_sources, as members are initialized in declaration order.
AbstractEditablePanel::AbstractEditablePanel(Role role, QSize screen, PanelHost host)
   : AbstractPanel(role, screen),
     m_host(std::move(host)),
     m_sources(m_host.model != nullptr ? std::make_unique<ModelSources>(m_host) : nullptr)
{
}

AbstractEditablePanel::~AbstractEditablePanel()
{
   // The items hold the sources: they go first.
   Clear();
}

item::Inputs AbstractEditablePanel::GetInputs() const
{
   // Without a model there are no sources and the inputs are default ones, which CreateLayoutGauge
   // answers with a placeholder.
   return m_sources != nullptr ? m_sources->MakeInputs() : item::Inputs{};
}

option::TarvoLayout& AbstractEditablePanel::GetLayoutOption() const
{
   return m_host.model->GetOptions().tarvoLayout;
}

const parameter::ParameterContainer& AbstractEditablePanel::GetParameters() const
{
   return m_host.model->GetParameters();
}

bool AbstractEditablePanel::SaveOptions() const
{
   return m_host.model->SaveOptions();
}

void AbstractEditablePanel::AutoFillAndEdit()
{
   // Clearing comes first so that the defaults do not land on top of the existing elements; edit
   // mode is entered last, over the finished set.
   ClearEditable();
   FillEditable();
   OnEdit(true);
}

void AbstractEditablePanel::OnEdit(bool on)
{
   if (on) {
      Notify(NotifyEditModeOn);
   } else {
      // Switching off takes the same path as "Finish edit", so it saves too.
      LockPanel();
   }
}

void AbstractEditablePanel::LockPanel()
{
   Notify(NotifyEditModeOff);
   TARVO_LOG(panel, "AbstractEditablePanel call SaveEditable()");
   SaveEditable();
   // With a window the unpreparing is left to it; a panel without one unprepares itself.
   if (m_host.window != nullptr) {
      m_host.window->UnpreparePanels();
   } else {
      Unprepare();
   }
}

void AbstractEditablePanel::AskClear()
{
   if (core::AskYesNo(QStringLiteral("This will remove all elements. Are you sure?"), m_host.GetParent(), false)) {
      // No save is requested here; that is left to LockPanel when editing ends.
      ClearEditable();
   }
}

void AbstractEditablePanel::AskAutoFill()
{
   if (core::AskYesNo(QStringLiteral("This will change all elements. Are you sure?"), m_host.GetParent(), false)) {
      AutoFillAndEdit();
   }
}

std::vector<menu::MenuItemBase*> AbstractEditablePanel::GetMenuItems()
{
   std::vector<menu::MenuItemBase*> rows = AbstractPanel::GetMenuItems();
   if (IsEditMode()) {
      // The rows are handed out as raw pointers and not deleted here. Their callbacks capture
      // this, so they must not be run after the panel is gone.
      rows.push_back(new menu::MenuItemCallback("Finish edit", IconFinish, [this] { LockPanel(); }));
      if (m_offersClear) {
         rows.push_back(new menu::MenuItemCallback("Clear", IconClear, [this] { AskClear(); }));
      }
      rows.push_back(new menu::MenuItemCallback("Reset to default", IconReset, [this] { AskAutoFill(); }));
   } else if (m_host.IsEditable()) {
      auto* toggle = new menu::MenuItemToggle(QStringLiteral("Edit screen"));
      toggle->SetIcon(widget::Services::Icon(IconEdit));
      // This branch is reached only outside edit mode, so the toggle starts off.
      toggle->SetState(IsEditMode());
      toggle->callback = [this](bool on) { OnEdit(on); };
      rows.push_back(toggle);
   }
   return rows;
}

void AbstractEditablePanel::OnMenuClick()
{
   std::vector<std::unique_ptr<menu::MenuItemCallback>> commands;
   commands.push_back(std::make_unique<menu::MenuItemCallback>("Finish edit", IconFinish, [this] { LockPanel(); }));
   if (m_offersClear) {
      commands.push_back(std::make_unique<menu::MenuItemCallback>("Clear", IconClear, [this] { AskClear(); }));
   }
   commands.push_back(
      std::make_unique<menu::MenuItemCallback>("Reset to default", IconReset, [this] { AskAutoFill(); }));
   PanelDialogs::RunMenu(QStringLiteral("Action"), std::move(commands), nullptr);
}

bool AbstractEditablePanel::OnLongTouch(const QPoint& p)
{
   if (!m_host.IsEditable()) {
      return AbstractPanel::OnLongTouch(p);
   }
   // The long touch may arrive at a panel other than the active one; the active panel is the one
   // switched to edit mode, and this one only when there is none.
   AbstractPanel* active = m_host.window != nullptr ? m_host.window->GetActivePanel() : nullptr;
   (active != nullptr ? active : this)->Notify(NotifyEditModeOn);
   return true;
}

std::unique_ptr<AbstractItem> AbstractEditablePanel::MakeEditableGauge(const char* name)
{
   auto gauge = item::Make(item::Kind::Gauge, {}, QRect(0, 0, 100, 100), QString::fromLatin1(name));
   gauge->SetAspectRatio(1.0f);
   gauge->SetEditable(true);
   return gauge;
}

std::unique_ptr<AbstractItem> AbstractEditablePanel::CreateLayoutGauge(int position, std::uint32_t key,
                                                                       const std::string& fallback,
                                                                       const char* name) const
{
   item::Inputs inputs = GetInputs();
   // Must come before GetLayoutOption, which dereferences the model.
   if (inputs.parameters == nullptr) {
      return MakeEditableGauge(name);
   }
   inputs.position = position;
   inputs.layout = GetLayoutOption().GetKeyString(key);
   inputs.defaultLayout = fallback;
   std::unique_ptr<gauge::Gauge> made = ItemAs<gauge::Gauge>(
      MakeKindMakers(m_host).Make(item::Kind::Gauge, inputs, QRect(0, 0, 100, 100)));
   // A layout that yields no gauge still leaves an editable placeholder in its position, so the
   // user has something to touch and configure.
   if (made == nullptr) {
      return MakeEditableGauge(name);
   }
   made->SetEditable(true);
   return made;
}

bool AbstractEditablePanel::StoreGauge(std::uint32_t key, gauge::utils::Type kind, const gauge::PitLists& lists) const
{
   GetLayoutOption().SetKeyString(key, gauge::Composer::Compose(GetParameters(), kind, lists));
   // The result tells only whether saving worked: the option text has been replaced by then and is
   // not restored on failure.
   return SaveOptions();
}

void AbstractEditablePanel::ReplaceGauge(AbstractItemGroupEdit& group, int position,
                                         std::unique_ptr<AbstractItem> made)
{
   if (made == nullptr) {
      return;
   }
   for (const auto& child : group.GetChildren()) {
      const auto* shown = dynamic_cast<const gauge::AbstractGauge*>(child.get());
      if (shown != nullptr && static_cast<int>(shown->GetIndexName().first) == position) {
         // The geometry is copied before the swap, while the old child is still in the group.
         made->SetGeometry(child->GetGeometry());
         group.ReplaceItem(child.get(), std::move(made));
         // The loop has to end here: made is moved from and ReplaceItem changes the children being
         // walked. If no position matches, made is destroyed on return and the group stays as it
         // was.
         return;
      }
   }
}

void AbstractEditablePanel::EditGauge(AbstractItem* item)
{
   const auto* shown = dynamic_cast<const gauge::AbstractGauge*>(item);
   if (shown == nullptr) {
      return;
   }
   const auto [position, tag] = shown->GetIndexName();
   const gauge::utils::Type kind = gauge::utils::FindTag(tag.toStdString());
   const gauge::PitLists lists = shown->GetLists();
   // The dialog works on these copies, leaving the originals to compare with. Closing it without a
   // difference therefore does not rebuild the gauge.
   gauge::utils::Type editedKind = kind;
   gauge::PitLists edited = lists;
   const bool parametersChanged = gauge::GaugeDialogs::ConfigGauge(editedKind, edited, m_host.GetParent());
   // The gauge is built anew from here on: only the copies are used.
   if (editedKind != kind || edited != lists) {
      ChangeGauge(static_cast<int>(position), editedKind, edited);
   }
   // Runs even when the gauge itself is unchanged, because the dialog reports parameter changes
   // separately.
   gauge::GaugeDialogs::Finish(parametersChanged);
}

} // namespace panel
