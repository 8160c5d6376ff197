/*
 * Lets the user walk a checklist tree one level at a time within a single dialog. UpdateList fills
 * the rows with pointers to nodes, and OnItemSelected reads the chosen pointer back, then either
 * shows that group or settles on a checklist. The result is returned by the blocking Execute or
 * handed to a callback by the factory that Install registers. The nodes are borrowed, so the tree
 * must outlive the dialog.
 */
#include "dialogs/navigation/ChecklistSelect.h"

#include "state/checklist/Checklist.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"

namespace dialog {

namespace {

QVariant NodeData(const vazu::checklist::Node* node)
{
   // The function-local static registers the pointer type once, on the first call.
   static const int registered = qRegisterMetaType<const vazu::checklist::Node*>("const vazu::checklist::Node*");
   (void)registered;
   return QVariant::fromValue(node);
}

} // namespace

ChecklistSelect::ChecklistSelect(const vazu::checklist::Node* root, QWidget* parent)
   : DialogListSelect(QString(), parent)
{
   UpdateList(root);
   setMaximumHeight(420);
   setMinimumHeight(320);
   setMinimumWidth(350);
}

const vazu::checklist::Node* ChecklistSelect::Execute(const vazu::checklist::Node* root,
                                                      const std::function<void(const std::string&)>& post,
                                                      QWidget* parent)
{
   if (root == nullptr) {
      if (post) {
         post("Checklist was not found.");
      }
      return nullptr;
   }
   ChecklistSelect dialog(root, parent);
   // 1 is QDialog::Accepted. The code matters because m_node also holds the group being browsed,
   // which is no choice.
   return dialog.exec() == 1 ? dialog.GetNode() : nullptr;
}

void ChecklistSelect::Install(Registry& registry, std::function<const vazu::checklist::Node*()> root,
                              std::function<void(const std::string&)> post,
                              std::function<void(const vazu::checklist::Node*)> activate)
{
   // The callbacks are copied into the factory, and the root is asked for at each opening, so a
   // tree replaced in between is picked up.
   registry.Register(Id::ChecklistSelect, [root, post, activate](QWidget* parent) -> std::unique_ptr<QDialog> {
      const vazu::checklist::Node* tree = root ? root() : nullptr;
      if (tree == nullptr) {
         if (post) {
            post("Checklist was not found.");
         }
         return nullptr;
      }
      auto dialog = std::make_unique<ChecklistSelect>(tree, parent);
      ChecklistSelect* shown = dialog.get();
      // With the dialog as context object the connection ends with it, so the raw pointer isn't
      // used after its destruction.
      QObject::connect(shown, &QDialog::accepted, shown, [shown, activate] {
         if (activate && shown->GetNode() != nullptr && shown->GetNode()->IsChecklist()) {
            activate(shown->GetNode());
         }
      });
      return dialog;
   });
}

void ChecklistSelect::UpdateList(const vazu::checklist::Node* node)
{
   // A null node is stored too, but the rows stay as they were.
   m_node = node;
   if (node == nullptr) {
      return;
   }
   // Only the root has no parent, so it takes the dialog's general title and gets no "Back" row.
   SetTitle(node->GetParent() != nullptr ? QString::fromStdString(node->GetName())
                                         : Title<ChecklistSelect, Id::ChecklistSelect>());
   Clear();
   if (node->GetParent() != nullptr) {
      // "Back" is an ordinary row carrying the parent, so going up takes the same path as opening
      // a group.
      AddItem(QStringLiteral("Back"), NodeData(node->GetParent()), icon::Id::GoBack);
   }
   for (int i = 0; i < node->GetChildCount(); ++i) {
      const vazu::checklist::Node* child = node->GetChild(i);
      AddItem(QString::fromStdString(child->GetName()), NodeData(child),
              child->GetType() != vazu::checklist::Node::Type::Group ? icon::Id::Checklist : icon::Id::Folder);
   }
   adjustSize();
}

bool ChecklistSelect::OnItemSelected()
{
   const QVariant data = GetSelectedData();
   if (!data.canConvert<const vazu::checklist::Node*>()) {
      return false;
   }
   const vazu::checklist::Node* node = data.value<const vazu::checklist::Node*>();
   if (node == nullptr) {
      return false;
   }
   // A checklist becomes the result and ends the selection; a group replaces the rows and returns
   // false.
   if (node->IsChecklist()) {
      m_node = node;
      return true;
   }
   UpdateList(node);
   return false;
}

} // namespace dialog
