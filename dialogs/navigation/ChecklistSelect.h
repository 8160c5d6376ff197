#pragma once

#include "dialogs/base/DialogListSelect.h"
#include "state/checklist/Checklist.h" // the node, complete for its meta-type below

#include <functional>
#include <string>

namespace dialog {

class Registry;

// Walks the checklist tree level by level ("Back" goes up) and picks one
// checklist; groups open their level, a checklist closes the dialog.
class ChecklistSelect : public DialogListSelect
{
public:
   ChecklistSelect(const vazu::checklist::Node* root, QWidget* parent = nullptr);

   // The checklist chosen below root; null when cancelled, or when there is
   // no tree (after posting "Checklist was not found.").
   static const vazu::checklist::Node* Execute(const vazu::checklist::Node* root,
                                               const std::function<void(const std::string&)>& post,
                                               QWidget* parent);
   // Registers the dialog: a checklist chosen is handed to activate. The
   // root is asked for each time (the tree may be loaded again).
   static void Install(Registry& registry, std::function<const vazu::checklist::Node*()> root,
                       std::function<void(const std::string&)> post,
                       std::function<void(const vazu::checklist::Node*)> activate);

   void UpdateList(const vazu::checklist::Node* node);
   const vazu::checklist::Node* GetNode() const noexcept { return m_node; }

protected:
   bool OnItemSelected() override;

private:
   const vazu::checklist::Node* m_node = nullptr;
};

} // namespace dialog

Q_DECLARE_METATYPE(const vazu::checklist::Node*)
