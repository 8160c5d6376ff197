/*
 * Edits the crew object directly and keeps one flag, m_changed, that decides whether the save
 * function runs in the destructor. The handlers change the crew, set the flag and, where the list
 * is affected, call Update, which rebuilds the member rows from the crew, so the rows hold no
 * state of their own. Choosing a member opens a second list with the actions for that name.
 */
#include "dialogs/settings/DialogCrew.h"

#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "panel/Commons.h"
#include "state/crew/Crew.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

DialogCrew::DialogCrew(vazu::crew::Crew& crew, std::function<void()> save, QWidget* parent)
   : DialogMenuBase(Title<DialogCrew, Id::Crew>(), parent), m_crew(crew), m_save(std::move(save))
{
   setMinimumWidth(panel::Commons::GetPixel(260));
   auto* size = new menu::MenuItemList<bool>(QStringLiteral("Crew size"));
   size->AppendItem(QStringLiteral("Pilot only"), false);
   size->AppendItem(QStringLiteral("Pilot, copilot"), true);
   // Set before the callback is attached, so showing the stored choice does not count as a change.
   size->SetCurrent(m_crew.IsCopilotInUse());
   size->callback = [this](bool used) { OnCopilotUseChange(used); };
   AddItem(size);
   AddItem([this] { OnNew(); }, QStringLiteral("New"), icon::Id::PilotNew);
   // Update fills this group, so it must exist before the first call.
   m_members = GetTree()->AddGroup(QStringLiteral("Members"));
   Update();
}

DialogCrew::~DialogCrew()
{
   // Runs however the dialog was closed; the edits already stand in the crew, so closing does not
   // undo them.
   if (m_changed && m_save) {
      m_save();
   }
}

void DialogCrew::Install(Registry& registry, vazu::crew::Crew* crew, std::function<void()> save)
{
   registry.Register(Id::Crew, [crew, save](QWidget* parent) -> std::unique_ptr<QDialog> {
      return crew != nullptr ? std::make_unique<DialogCrew>(*crew, save, parent) : nullptr;
   });
}

void DialogCrew::Update()
{
   // takeChildren hands over the ownership of the rows, so they are deleted here. Pointers to
   // earlier member rows are dead after this line.
   qDeleteAll(m_members->takeChildren());
   for (const vazu::crew::CrewMember& member : m_crew.GetMembers()) {
      auto* row = new menu::MenuItemBase();
      row->SetType(menu::type::IconLeft);
      row->SetTitle(QString::fromStdString(member.name));
      // Tested first, so a member who is both pilot and copilot gets the pilot's icon only.
      if (member.name == m_crew.GetPilot()) {
         row->SetIcon(icon::Icons::GetIcon(icon::Id::PilotCheck));
      } else if (!m_crew.GetCopilot().empty() && member.name == m_crew.GetCopilot()) {
         row->SetIcon(icon::Icons::GetIcon(icon::Id::CopilotCheck));
      }
      row->SetPainter(GetTree()->GetPainter());
      row->StoreAddress();
      m_members->addChild(row);
      // Takes effect only on an item that is already in a tree, hence after addChild.
      row->setFirstColumnSpanned(true);
   }
   adjustSize();
   update();
}

void DialogCrew::OnNew()
{
   DialogLineEdit edit(QStringLiteral("Crew member"), QStringLiteral("Name"), QString(), widget::EditBox::Default,
                       this);
   // A cancelled dialog, an empty name or a refusal by Add leaves the flag alone.
   if (edit.exec() == QDialog::Accepted && !edit.GetInputText().isEmpty()
       && m_crew.Add({edit.GetInputText().toStdString()})) {
      m_changed = true;
   }
   Update();
}

void DialogCrew::OnCopilotUseChange(bool used)
{
   m_crew.SetCopilotInUse(used);
   // Going back to a single pilot also clears the copilot's name, which changes the icons.
   // Switching to two names nobody; that is done by activating a member as copilot.
   if (!used) {
      m_crew.SetCopilot(std::string());
      Update();
   }
   m_changed = true;
}

void DialogCrew::Handle(const menu::MenuItemBase* row)
{
   if (row == nullptr || row->parent() != m_members) {
      return;
   }
   // Copied, because a chosen action calls Update, which deletes this row.
   const std::string name = row->GetTitle().toStdString();
   DialogListSelect action(QStringLiteral("Action"), this);
   action.AddCallback(
      [this, name] {
         m_crew.SetPilot(std::string(name));
         m_changed = true;
         Update();
      },
      QStringLiteral("Activate as Pilot"), icon::Id::Pilot);
   if (m_crew.IsCopilotInUse()) {
      action.AddCallback(
         [this, name] {
            m_crew.SetCopilot(std::string(name));
            m_changed = true;
            Update();
         },
         QStringLiteral("Activate as copilot"), icon::Id::Copilot);
   }
   action.AddCallback(
      [this, name] {
         if (m_crew.Delete(name)) {
            m_changed = true;
            Update();
         }
      },
      QStringLiteral("Remove"), icon::Id::Remove);
   action.exec();
}

} // namespace dialog
