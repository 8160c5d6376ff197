#include "ui/widget/Services.h"

namespace widget {

namespace {

AbstractServices* g_services = nullptr;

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
      Q_EMIT KeyboardSignal::Get().KeyboardChanged();
   }
}

void Services::HideKeyboard()
{
   if (g_services != nullptr)
      g_services->HideKeyboard();
}

bool Services::IsKeyboardVisible()
{
   return g_services != nullptr && g_services->IsKeyboardVisible();
}

QWidget* Services::MainWindow()
{
   return g_services != nullptr ? g_services->MainWindow() : nullptr;
}

} // namespace widget
