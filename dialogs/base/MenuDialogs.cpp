#include "dialogs/base/MenuDialogs.h"

#include "dialogs/base/DialogAzimuth.h"
#include "dialogs/base/DialogDegreeSpinBox.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/DialogSpinBoxRadio.h"
#include "dialogs/base/DialogSpinBoxSquawk.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "app/Question.h"
#include "foundation/log/Log.h"

#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace dialog {


int MenuDialogs::SpinBox(menu::MenuItemSpinBase& row, Spin kind, int autoCancelMs, QWidget* parent)
{
   switch (kind) {
   case Spin::Radio: {
      DialogSpinBoxRadio dialog(&row, parent);
      return dialog.exec();
   }
   case Spin::Squawk: {
      DialogSpinBoxSquawk dialog(&row, parent);
      return dialog.exec();
   }
   case Spin::QNH: {
      DialogSpinBoxQNH dialog(&row, autoCancelMs, parent);
      return dialog.exec();
   }
   case Spin::Readback:
      if (auto* readback = dynamic_cast<menu::MenuItemSpinReadback*>(&row)) {
         DialogSpinBoxReadback dialog(readback, autoCancelMs, parent);
         return dialog.exec();
      }
      break;
   case Spin::Plain:
      break;
   }
   DialogSpinBox dialog(&row, autoCancelMs, parent);
   return dialog.exec();
}

int MenuDialogs::Degree(menu::MenuItemDegree& row, QWidget* parent)
{
   DialogDegreeSpinBox dialog(&row, parent);
   return dialog.exec();
}

MenuDialogs::AzimuthResult MenuDialogs::Azimuth(menu::AbstractMenuItemEdit& row, const vazu::ModelVisible& model,
                                                float bug, int autoCancelMs, QWidget* parent)
{
   menu::DialogAzimuth dialog(model, &row, bug, static_cast<unsigned int>(std::max(0, autoCancelMs)), parent);
   const int code = dialog.exec();
   return {code, dialog.GetBug()};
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
   // Whatever closes the dialog (OK, Cancel, the time-out), the value last
   // turned stands: a value dialog never reverts its row.
   row.Edit(5000);
   return qRound(row.value);
}

namespace {

ParameterPicker& Picker()
{
   static ParameterPicker picker;
   return picker;
}

} // namespace

void SetParameterPicker(ParameterPicker picker)
{
   Picker() = std::move(picker);
}

std::optional<unsigned> MenuDialogs::PickParameter(const QString& title, unsigned current, QWidget* parent)
{
   if (!Picker()) {
      TARVO_LOG(dialogs, "No parameter list for \"{}\" in this version", title.toStdString());
      return std::nullopt;
   }
   return Picker()(title, current, parent);
}

bool MenuDialogs::AskYesNo(const QString& text, QWidget* parent, bool focusYes)
{
   return DialogMessage::AskYesNo(text, parent, focusYes);
}

core::Answer MenuDialogs::AskYesNoWhile(const QString& text, QWidget* parent, bool focusYes,
                                        const std::function<bool()>& keepAsking)
{
   return DialogMessage::AskYesNoWhile(text, parent, focusYes, keepAsking);
}

void InstallMenuDialogs()
{
   static MenuDialogs dialogs;
   menu::Dialogs::Install(&dialogs);
   core::InstallQuestion(&dialogs);
   InstallMessageDialogs();
}

} // namespace dialog
