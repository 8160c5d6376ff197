#pragma once

#include <QIcon>
#include <QWidget>

namespace widget {

// What the menus and widgets need of the application: its icons, the
// on-screen keyboard and the main window. The program implements it and
// installs it at start.
class AbstractServices
{
public:
   virtual ~AbstractServices() = default;

   virtual QIcon GetIcon(int iconId) = 0;
   // Shows the on-screen keyboard with a layout (0, 1, 2) for a target.
   virtual void ShowKeyboard(QWidget* target, int layout) = 0;
   virtual void HideKeyboard() = 0;
   virtual bool IsKeyboardVisible() { return false; }
   // The main window: places the slide-in menus, centres the pop-up.
   virtual QWidget* MainWindow() = 0;
};

// Emits KeyboardChanged whenever the on-screen keyboard is shown for a
// target, so that open dialogs centre above it.
class KeyboardSignal : public QObject
{
   Q_OBJECT

public:
   static KeyboardSignal& Get();

Q_SIGNALS:
   void KeyboardChanged();
};

// The installed services; with none (tests, a run without screen) a null
// icon, no keyboard and no main window.
class Services
{
public:
   // The caller keeps the services alive while installed; null uninstalls.
   static void Install(AbstractServices* services) noexcept;

   static QIcon Icon(int iconId);
   static void ShowKeyboard(QWidget* target, int layout);
   static void HideKeyboard();
   static bool IsKeyboardVisible();
   // Whether the keyboard shows for this entry (not for another one left
   // editing under a window opened over it).
   static bool IsKeyboardShownFor(const QWidget* target);
   static QWidget* MainWindow();
};

} // namespace widget
