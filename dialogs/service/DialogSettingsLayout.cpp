#include "dialogs/service/DialogSettingsLayout.h"

#include "options/OptionTarvoLayout.h"
#include "options/OptionTarvoPrivate.h"
#include "panel/Commons.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"

#include <QTreeWidgetItemIterator>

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

menu::MenuItemToggle* Toggle(const QString& title, bool state, std::function<void(bool)> store)
{
   auto* row = new menu::MenuItemToggle(title);
   row->SetState(state);
   row->callback = std::move(store);
   return row;
}

void Save(const layout::Host& host)
{
   if (host.save) {
      host.save();
   }
}

} // namespace

DialogSettingsLayout::DialogSettingsLayout(const layout::Host& host, QWidget* parent)
   : DialogMenuBase(QStringLiteral("Layout"), parent), m_host(host)
{
   setMinimumWidth(panel::Commons::GetPixel(420));
   option::TarvoLayout* block = m_host.layout;
   menu::MenuItemToggle* edit = Toggle(QStringLiteral("Edit screens"), m_host.isEditable && m_host.isEditable(),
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
   DialogSettingsPanelHide panels(m_host, this);
   panels.exec();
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
   Save(m_host);
}

DialogSettingsPanelHide::DialogSettingsPanelHide(const layout::Host& host, QWidget* parent)
   : DialogMenuBase(QStringLiteral("Show/hide screens"), parent), m_host(host)
{
   setMinimumWidth(360);
   option::TarvoLayout* block = m_host.layout;
   if (block == nullptr || !m_host.panels) {
      return;
   }
   for (const auto& [name, role] : m_host.panels()) {
      const auto r = static_cast<option::layout::Role>(role);
      AddItem(Toggle(name, !block->IsPanelRoleHidden(r), [block, r](bool on) { block->HidePanelRole(r, !on); }));
   }
}

DialogSettingsPanelHide::~DialogSettingsPanelHide()
{
   menu::MenuItemToggle* first = nullptr;
   bool anyOn = false;
   for (QTreeWidgetItemIterator it(GetTree()); *it != nullptr; ++it) {
      if (auto* toggle = dynamic_cast<menu::MenuItemToggle*>(menu::MenuItemBase::FromItem(*it))) {
         first = first != nullptr ? first : toggle;
         anyOn = anyOn || toggle->GetState();
      }
   }
   if (first != nullptr && !anyOn && first->callback) {
      first->callback(true);
   }
   Save(m_host);
}

const std::array<DialogEnginePanelExtras::Extra, 9>& DialogEnginePanelExtras::Extras()
{
   static constexpr std::array<Extra, 9> extras = {{
      {0, "Yaw trim"},
      {1, "Roll trim"},
      {2, "Pitch trim"},
      {3, "Flaps"},
      {4, "Engine status"},
      {5, "Local time"},
      {6, "Outside air temp."},
      {7, "Metal particles"},
      {8, "User switches"},
   }};
   return extras;
}

DialogEnginePanelExtras::DialogEnginePanelExtras(const layout::Host& host, QWidget* parent)
   : DialogMenuBase(QStringLiteral("Panel settings"), parent), m_host(host)
{
   option::TarvoLayout* block = m_host.layout;
   if (block == nullptr) {
      return;
   }
   using option::layout::EngineItemExtra;
   const bool wide = IsWide(m_host.screen);
   for (const Extra& extra : Extras()) {
      const auto bit = static_cast<EngineItemExtra>(extra.bit);
      if (wide && (bit == EngineItemExtra::LocalTime || bit == EngineItemExtra::OutsideAirTemperature)) {
         continue;
      }
      AddItem(Toggle(QString::fromLatin1(extra.title.data(), static_cast<int>(extra.title.size())),
                     block->IsEngineExtra(bit), [block, bit](bool on) { block->EnableEngineExtra(bit, on); }));
   }
}

DialogEnginePanelExtras::~DialogEnginePanelExtras()
{
   Save(m_host);
}

} // namespace dialog
