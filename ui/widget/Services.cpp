/*
 * Forwards requests to the one installed AbstractServices and gives empty answers while there is
 * none. It also remembers the entry the keyboard was last shown for, so that an entry can tell its
 * own keyboard from another's.
 */
#include "ui/widget/Services.h"

#include <QPointer>

namespace widget {

namespace {

AbstractServices* g_services = nullptr;
QPointer<QWidget> g_keyboardTarget; // the entry the keyboard was last shown for

} // namespace

void Services::Install(AbstractServices* services) noexcept
{
   g_services = services;
}

QIcon Services::Icon(int iconId)
{
   return g_services != nullptr ? g_services->GetIcon(iconId) : QIcon();
}

KeyboardSignal& KeyboardSignal::Get()
{
   static KeyboardSignal signal;
   return signal;
}

void Services::ShowKeyboard(QWidget* target, int layout)
{
   if (g_services != nullptr) {
      g_services->ShowKeyboard(target, layout);
      // Noted before the signal goes out, so a slot that asks IsKeyboardShownFor already gets the
      // new entry.
      g_keyboardTarget = target;
      Q_EMIT KeyboardSignal::Get().KeyboardChanged();
   }
}

void Services::HideKeyboard()
{
   if (g_services != nullptr)
      g_services->HideKeyboard();
   g_keyboardTarget = nullptr;
}

bool Services::IsKeyboardVisible()
{
   return g_services != nullptr && g_services->IsKeyboardVisible();
}

bool Services::IsKeyboardShownFor(const QWidget* target)
{
   // Without the null test a null target would match the pointer once it is cleared or its entry
   // destroyed.
   return target != nullptr && g_keyboardTarget == target && IsKeyboardVisible();
}

QWidget* Services::MainWindow()
{
   return g_services != nullptr ? g_services->MainWindow() : nullptr;
}

} // namespace widget
