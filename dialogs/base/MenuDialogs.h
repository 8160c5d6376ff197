#pragma once

#include "app/Question.h"
#include "ui/menu/Dialogs.h"

#include <QString>

#include <functional>
#include <optional>

namespace dialog {

// This library's value, list, text and menu dialogs as the ones the rows,
// panels and icons open, and the program's yes/no question.
class MenuDialogs final : public menu::AbstractDialogs, public core::AbstractQuestion
{
public:
   int SpinBox(menu::MenuItemSpinBase& row, Spin kind, int autoCancelMs, QWidget* parent) override;
   int Degree(menu::MenuItemDegree& row, QWidget* parent) override;
   ListResult ListSelect(const QString& title, std::span<const menu::ListItem> items, const QString& preselect,
                         QWidget* parent) override;
   TextResult LineEdit(const QString& title, const QString& label, const QString& text, int keyboard,
                       QWidget* parent) override;
   int SubMenu(const QString& title, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& commands,
               QWidget* parent) override;
   std::optional<int> GetValue(const QString& title, int value, int lower, int upper, int step) override;
   std::optional<unsigned> PickParameter(const QString& title, unsigned current, QWidget* parent) override;
   AzimuthResult Azimuth(menu::AbstractMenuItemEdit& row, const vazu::ModelVisible& model, float bug, int autoCancelMs,
                         QWidget* parent) override;

   bool AskYesNo(const QString& text, QWidget* parent, bool focusYes) override;
   core::Answer AskYesNoWhile(const QString& text, QWidget* parent, bool focusYes,
                              const std::function<bool()>& keepAsking) override;
};

// What PickParameter opens: the parameter list as a picker, which lives in
// a library above this one (the program installs it); none picks nothing.
using ParameterPicker = std::function<std::optional<unsigned>(const QString& title, unsigned current, QWidget* parent)>;
void SetParameterPicker(ParameterPicker picker);

// Installs this library's dialogs as the menus' dialogs, the yes/no
// question, the shut-down countdown and the restart notice, for the whole
// run.
void InstallMenuDialogs();

} // namespace dialog
