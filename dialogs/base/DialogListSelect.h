#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "ui/menu/ListItem.h"

#include <QVariant>

#include <functional>
#include <span>

namespace widget {
class ListWidget;
}

namespace dialog {

// The modal single-choice list. A row is chosen with the knob and OK (or a
// tap); cancel leaves without a choice.
class DialogListSelect : public AbstractDialog
{
public:
   explicit DialogListSelect(const QString& title, QWidget* parent = nullptr);

   void SetContainer(std::span<const menu::ListItem> items);
   // The first row added becomes current.
   void AddItem(const QString& text, const QVariant& data, const QIcon& icon = QIcon());
   // A row whose function runs when it is chosen.
   void AddCallback(const std::function<void()>& function, const QString& text, const QIcon& icon = QIcon());
   void Select(const QString& text);
   void SelectData(const QVariant& data);
   void Clear();
   // 1 when a row was chosen (0 when it was a function, which ran).
   int exec() override;
   QString GetSelectedItem() const;
   QVariant GetSelectedData() const;
   widget::ListWidget* GetList() const noexcept { return m_list; }

private:
   widget::ListWidget* m_list;
   std::vector<std::function<void()>> m_functions;
};

} // namespace dialog
