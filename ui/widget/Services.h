#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

namespace widget {

// What the menus and widgets need of the application object: its icons, the
// on-screen keyboard and the main window. The application installs them at
// start; left empty (tests, a run without screen) they give a null icon, no
// keyboard and no main window.
struct Services
{
   std::function<QIcon(int iconId)> getIcon;
   // Shows the on-screen keyboard with a layout (0, 1, 2) for a target.
   std::function<void(QWidget* target, int layout)> showKeyboard;
   std::function<void()> hideKeyboard;
   // The main window: places the slide-in menus, centres the pop-up.
   std::function<QWidget*()> mainWindow;

   static Services& Get();

   static QIcon Icon(int iconId);
   static void ShowKeyboard(QWidget* target, int layout);
   static void HideKeyboard();
   static QWidget* MainWindow();
};

} // namespace widget
