#pragma once

#include "ui/menu/ListItem.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vazu {
class ModelVisible;
}

namespace menu {

class AbstractMenuItemEdit;
class MenuItemCallback;
class MenuItemDegree;
class MenuItemSpinBase;

// The generic dialogs the rows, the panels and the option icons open: value
// editors, lists, text entry, a command menu. The dialog library implements
// them (a missing one does not compile) and the program installs it at
// start; tests install their own.
class AbstractDialogs
{
public:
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
   struct AzimuthResult
   {
      int code = 0;
      float bug = 0; // rad, true
   };

   virtual ~AbstractDialogs() = default;

   // Every change calls row.ValueChanged with the new value in the user
   // unit; on OK, when something was turned, once more with the final
   // value. The squawk box is the exception: its code passes only on OK or
   // a preset, so the codes turned through on the way never reach the
   // transponder. Returns the result code; the row itself then finishes the
   // edit.
   virtual int SpinBox(MenuItemSpinBase& row, Spin kind, int autoCancelMs, QWidget* parent) = 0;
   // Every change calls row.ValueChanged with the angle in radians.
   virtual int Degree(MenuItemDegree& row, QWidget* parent) = 0;
   virtual ListResult ListSelect(const QString& title, std::span<const ListItem> items, const QString& preselect,
                                 QWidget* parent) = 0;
   virtual TextResult LineEdit(const QString& title, const QString& label, const QString& text, int keyboard,
                               QWidget* parent) = 0;
   // Takes the commands over; choosing one closes the dialog before it runs.
   virtual int SubMenu(const QString& title, std::vector<std::unique_ptr<MenuItemCallback>>&& commands,
                       QWidget* parent) = 0;
   // A number between lower and upper: the value last turned, also after
   // Cancel or the time-out; nothing where no dialog is installed.
   virtual std::optional<int> GetValue(const QString& title, int value, int lower, int upper, int step) = 0;
   // A parameter (by CAN id) for an instrument; nothing when cancelled.
   virtual std::optional<unsigned> PickParameter(const QString& title, unsigned current, QWidget* parent) = 0;
   // The azimuth bug's rose, titled with the row's title, over the model's
   // current azimuth; the bug as it was left.
   virtual AzimuthResult Azimuth(AbstractMenuItemEdit& row, const vazu::ModelVisible& model, float bug,
                                 int autoCancelMs, QWidget* parent) = 0;
};

// The installed dialogs. Without any installed (a test of the rows alone,
// a run without the dialog library) every dialog is refused: the result is
// QDialog::Rejected or nothing, and nothing changes.
class Dialogs
{
public:
   using Spin = AbstractDialogs::Spin;
   using ListResult = AbstractDialogs::ListResult;
   using TextResult = AbstractDialogs::TextResult;
   using AzimuthResult = AbstractDialogs::AzimuthResult;

   // The caller keeps the dialogs alive while installed; null uninstalls.
   static void Install(AbstractDialogs* dialogs) noexcept;
   static AbstractDialogs& Get() noexcept;
};

} // namespace menu
