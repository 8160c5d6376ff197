#pragma once

#include "ui/menu/ListItem.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace menu {

class MenuItemCallback;
class MenuItemDegree;
class MenuItemSpinBase;

// The value dialogs the rows open. They belong to the dialog library, which
// sits above the menus: it installs them here at start (and a test installs
// its own). A row whose dialog is not installed opens nothing and reports
// QDialog::Rejected, changing nothing.
struct Dialogs
{
   // Which numeric dialog a row opens.
   enum class Spin
   {
      Plain,
      QNH,      // with the field-elevation line
      Readback, // with the live sensor reading
      Radio,    // sectioned COM frequency box
      Squawk,   // sectioned transponder code box
   };

   struct ListResult
   {
      int code = 0; // QDialog::DialogCode
      QVariant data;
   };
   struct TextResult
   {
      int code = 0;
      QString text;
   };

   // Every change calls row.ValueChanged with the new value in the user
   // unit; on OK, when something was turned, once more with the final
   // value. Returns the result code; the row itself then finishes the edit.
   std::function<int(MenuItemSpinBase& row, Spin kind, int autoCancelMs, QWidget* parent)> spinBox;
   // Every change calls row.ValueChanged with the angle in radians.
   std::function<int(MenuItemDegree& row, QWidget* parent)> degree;
   std::function<ListResult(const QString& title, std::span<const ListItem> items, const QString& preselect,
                            QWidget* parent)>
      listSelect;
   std::function<TextResult(const QString& title, const QString& label, const QString& text, int keyboard,
                            QWidget* parent)>
      lineEdit;
   // Takes the commands over; choosing one closes the dialog before it runs.
   std::function<int(const QString& title, std::vector<std::unique_ptr<MenuItemCallback>>&& commands, QWidget* parent)>
      subMenu;

   static Dialogs& Get();
};

} // namespace menu
