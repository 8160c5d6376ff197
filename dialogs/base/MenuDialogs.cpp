#include "dialogs/base/MenuDialogs.h"

#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/base/DialogSpinBox.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/SpinBoxBase.h"
#include "app/Question.h"
#include "foundation/log/Log.h"

#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace dialog {

namespace {

// The latitude or longitude dialog: every change goes to the row at once;
// OK, cancel and 10 s without a change all accept.
int RunDegree(menu::MenuItemDegree& row, QWidget* parent)
{
   constexpr int IdleMs = 10000;
   AbstractDialog dialog(parent);
   dialog.SetTitle(row.GetTitle());
   auto* box = new widget::DegreeSpinBox(row.GetDirection() == menu::MenuItemDegree::Latitude
                                            ? widget::DegreeSpinBox::Latitude
                                            : widget::DegreeSpinBox::Longitude,
                                         &dialog);
   box->SetValue(row.GetValue());
   auto* layout = new QVBoxLayout(&dialog);
   layout->addWidget(box);
   QTimer idle;
   idle.setSingleShot(true);
   idle.setInterval(IdleMs);
   QObject::connect(&idle, &QTimer::timeout, &dialog, &QDialog::accept);
   QObject::connect(box, &widget::SpinBoxBase::ValueChanged, &dialog, [&row, &idle](double v) {
      row.ValueChanged(QVariant(static_cast<float>(v)));
      idle.start();
   });
   QObject::connect(box, &widget::SpinBoxBase::OKPressed, &dialog, &QDialog::accept);
   QObject::connect(box, &widget::SpinBoxBase::CancelPressed, &dialog, &QDialog::accept);
   idle.start();
   box->setFocus();
   return dialog.exec();
}

} // namespace

int MenuDialogs::SpinBox(menu::MenuItemSpinBase& row, Spin kind, int autoCancelMs, QWidget* parent)
{
   if (kind == Spin::Radio || kind == Spin::Squawk) {
      DialogSpinBoxSection dialog(&row, kind, autoCancelMs, parent);
      return dialog.exec();
   }
   DialogSpinBox dialog(&row, autoCancelMs, parent, kind == Spin::Readback);
   return dialog.exec();
}

int MenuDialogs::Degree(menu::MenuItemDegree& row, QWidget* parent)
{
   return RunDegree(row, parent);
}

MenuDialogs::ListResult MenuDialogs::ListSelect(const QString& title, std::span<const menu::ListItem> items,
                                                const QString& preselect, QWidget* parent)
{
   DialogListSelect dialog(title, parent);
   dialog.SetContainer(items);
   dialog.Select(preselect);
   const int code = dialog.exec();
   return ListResult{code == 1 ? QDialog::Accepted : QDialog::Rejected, dialog.GetSelectedData()};
}

MenuDialogs::TextResult MenuDialogs::LineEdit(const QString& title, const QString& label, const QString& text,
                                              int keyboard, QWidget* parent)
{
   DialogLineEdit dialog(title, label, text, static_cast<widget::EditBox::Keyboard>(keyboard), parent);
   const int code = dialog.exec();
   return TextResult{code, dialog.GetInputText()};
}

int MenuDialogs::SubMenu(const QString& title, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& commands,
                         QWidget* parent)
{
   DialogMenuBase dialog(title, parent);
   dialog.GetTree()->closeOnChoice = true;
   for (std::unique_ptr<menu::MenuItemCallback>& command : commands)
      dialog.AddItem(command.release());
   return dialog.exec();
}

std::optional<int> MenuDialogs::GetValue(const QString& title, int value, int lower, int upper, int step)
{
   menu::MenuItemSpin<int> row(title);
   row.SetRange(static_cast<float>(lower), static_cast<float>(upper), static_cast<float>(step), 0);
   row.SetValue(static_cast<float>(value));
   if (row.Edit(5000) != QDialog::Accepted) {
      return std::nullopt;
   }
   return qRound(row.value);
}

std::optional<unsigned> MenuDialogs::PickParameter(const QString& title, unsigned, QWidget*)
{
   // The parameter list is a dialog still to come: nothing is picked.
   TARVO_LOG(dialogs, "No parameter list for \"{}\" in this version", title.toStdString());
   return std::nullopt;
}

bool MenuDialogs::AskYesNo(const QString& text, bool focusYes, QWidget* parent)
{
   return DialogMessage::AskYesNo(text, parent, focusYes);
}

void InstallMenuDialogs()
{
   static MenuDialogs dialogs;
   menu::Dialogs::Install(&dialogs);
   core::InstallQuestion(&dialogs);
   InstallMessageDialogs();
}

} // namespace dialog
