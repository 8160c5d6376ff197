/*
 * Lets a test answer the menus' dialogs with plain functions instead of windows. The constructor
 * registers the object with menu::Dialogs, and a call that arrives through the AbstractDialogs
 * interface goes on to the std::function member for that dialog with the same arguments. The
 * member is looked at on each call, so a test can set or replace a script at any time before the
 * step that needs it.
 */
#pragma once

#include "ui/menu/Dialogs.h"

#include <QDialog>

#include <functional>

namespace uitest {

// The menus' dialogs as a test scripts them, installed while it lives: each
// dialog the test leaves unset is refused as with no dialogs at all.
class ScriptedDialogs final : public menu::AbstractDialogs
{
public:
   ScriptedDialogs() { menu::Dialogs::Install(this); }
   // Installs null, not whatever was installed before, so two of these must not overlap: the end
   // of one would leave the other uninstalled.
   ~ScriptedDialogs() override { menu::Dialogs::Install(nullptr); }
   // A copy would not be installed itself, yet its destructor would uninstall the original.
   ScriptedDialogs(const ScriptedDialogs&) = delete;
   ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

   std::function<int(menu::MenuItemSpinBase&, Spin, int, QWidget*)> spinBox;
   std::function<int(menu::MenuItemDegree&, QWidget*)> degree;
   std::function<ListResult(const QString&, std::span<const menu::ListItem>, const QString&, QWidget*)> listSelect;
   std::function<TextResult(const QString&, const QString&, const QString&, int, QWidget*)> lineEdit;
   std::function<int(const QString&, std::vector<std::unique_ptr<menu::MenuItemCallback>>&&, QWidget*)> subMenu;
   std::function<std::optional<int>(const QString&, int, int, int, int)> getValue;
   std::function<std::optional<unsigned>(const QString&, unsigned, QWidget*)> pickParameter;
   std::function<AzimuthResult(menu::AbstractMenuItemEdit&, const vazu::ModelVisible&, float, int, QWidget*)> azimuth;

   int SpinBox(menu::MenuItemSpinBase& row, Spin kind, int autoCancelMs, QWidget* parent) override
   {
      // Calling an empty std::function throws std::bad_function_call, hence the test before the
      // call here and in the overrides below.
      return spinBox ? spinBox(row, kind, autoCancelMs, parent) : QDialog::Rejected;
   }
   int Degree(menu::MenuItemDegree& row, QWidget* parent) override
   {
      return degree ? degree(row, parent) : QDialog::Rejected;
   }
   ListResult ListSelect(const QString& title, std::span<const menu::ListItem> items, const QString& preselect,
                         QWidget* parent) override
   {
      return listSelect ? listSelect(title, items, preselect, parent) : ListResult{QDialog::Rejected, {}};
   }
   TextResult LineEdit(const QString& title, const QString& label, const QString& text, int keyboard,
                       QWidget* parent) override
   {
      return lineEdit ? lineEdit(title, label, text, keyboard, parent) : TextResult{QDialog::Rejected, {}};
   }
   int SubMenu(const QString& title, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& commands,
               QWidget* parent) override
   {
      // The named parameter is an lvalue and needs the move to bind to the script's rvalue
      // reference; without a script the commands are left untouched.
      return subMenu ? subMenu(title, std::move(commands), parent) : QDialog::Rejected;
   }
   std::optional<int> GetValue(const QString& title, int value, int lower, int upper, int step) override
   {
      // A refusal is an empty optional, which the caller can tell apart from a chosen value of 0.
      return getValue ? getValue(title, value, lower, upper, step) : std::nullopt;
   }
   std::optional<unsigned> PickParameter(const QString& title, unsigned current, QWidget* parent) override
   {
      return pickParameter ? pickParameter(title, current, parent) : std::nullopt;
   }
   AzimuthResult Azimuth(menu::AbstractMenuItemEdit& row, const vazu::ModelVisible& model, float bug, int autoCancelMs,
                         QWidget* parent) override
   {
      // A refusal hands back the bug it was given: 1.5 in gives Rejected with 1.5, not with 0.
      return azimuth ? azimuth(row, model, bug, autoCancelMs, parent) : AzimuthResult{QDialog::Rejected, bug};
   }
};

} // namespace uitest
