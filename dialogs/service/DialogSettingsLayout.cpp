#include "dialogs/service/DialogSettingsLayout.h"

#include "dialogs/service/LayoutRows.h"
#include "options/OptionTarvoLayout.h"
#include "options/OptionTarvoPrivate.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

namespace {

// A list row of fixed choices, its icon at the left, bound to a field
// through its setter.
template <typename T>
menu::MenuItemList<T>* ListRow(const QString& title, icon::Id icon,
                               std::initializer_list<std::pair<const char*, T>> choices, T current,
                               std::function<void(T)> store)
{
   auto* row = new menu::MenuItemList<T>(title);
   row->SetIcon(icon::Icons::GetIcon(icon));
   row->SetType(menu::type::EditValueIcon);
   for (const auto& [text, value] : choices) {
      row->AppendItem(QString::fromLatin1(text), QVariant::fromValue(value));
   }
   row->SetCurrent(QVariant::fromValue(current));
   row->callback = std::move(store);
   return row;
}

} // namespace

DialogSettingsLayout::DialogSettingsLayout(const layout::Host& host, QWidget* parent)
   : DialogMenuBase(Title<DialogSettingsLayout, Id::SettingsLayout>(), parent), m_host(host)
{
   setMinimumWidth(panel::Commons::GetPixel(420));
   option::TarvoLayout* block = m_host.layout;
   menu::MenuItemToggle* edit = layout::Toggle(QStringLiteral("Edit screens"), m_host.isEditable && m_host.isEditable(),
                                               [this](bool on) {
                                                  if (m_host.setEditable) {
                                                     m_host.setEditable(on);
                                                  }
                                               });
   edit->SetIcon(icon::Icons::GetIcon(icon::Id::LayoutEdit));
   AddItem(edit);
   if (block != nullptr) {
      auto* start = new menu::MenuItemList<int>(QStringLiteral("Start screen"));
      start->SetIcon(icon::Icons::GetIcon(icon::Id::StartScreen));
      start->SetType(menu::type::EditValueIcon);
      // The choices are those shown when the dialog opened.
      for (const auto& [name, role] : m_host.panels ? m_host.panels() : std::vector<std::pair<QString, panel::Role>>{}) {
         const auto r = static_cast<option::layout::Role>(role);
         if (!block->IsPanelRoleHidden(r)) {
            start->AppendItem(name, static_cast<int>(r));
         }
      }
      start->SetCurrent(static_cast<int>(block->startScreen));
      start->callback = [block](int role) { block->Set(block->startScreen, static_cast<option::layout::Role>(role)); };
      AddItem(start);
   }
   AddItem([this] { OnTogglePanels(); }, QStringLiteral("Show/hide screens"), icon::Id::ScreenToggle);
   if (block != nullptr) {
      AddItem(ListRow<int>(QStringLiteral("Use swipe to change screens"), icon::Id::Video, {{"Yes", 1}, {"No", 0}},
                           block->screenSwipe,
                           [block](int v) { block->Set(block->screenSwipe, static_cast<std::uint8_t>(v)); }));
   }
   if (m_host.otherDisplay && m_host.otherDisplay()) {
      AddItem([this] { Transfer(); }, QStringLiteral("Synchronize"), icon::Id::SyncExportOne);
   }
   if (option::TarvoPrivate* own = m_host.privateBlock) {
      GetTree()->AddGroup(QStringLiteral("Modern Screen"));
      AddItem(ListRow<bool>(QStringLiteral("Video on startup"), icon::Id::Video, {{"Hide", false}, {"Show", true}},
                            own->videoAtStart, [own](bool v) { own->SetVideoAtStart(v); }));
   }
}

DialogSettingsLayout::~DialogSettingsLayout()
{
   OnSave();
}

void DialogSettingsLayout::OnTogglePanels()
{
   Registry::Get().Run(Id::SettingsPanelHide, this);
}

bool DialogSettingsLayout::Transfer()
{
   const bool sent = m_host.pushLayout && m_host.pushLayout();
   if (!sent && m_host.post) {
      m_host.post(NotSentText);
   }
   return sent;
}

void DialogSettingsLayout::OnSave()
{
   layout::Save(m_host);
}

} // namespace dialog
