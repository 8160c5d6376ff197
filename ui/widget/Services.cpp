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

void Services::ShowKeyboard(QWidget* target, int layout)
{
   if (g_services != nullptr)
      g_services->ShowKeyboard(target, layout);
}

void Services::HideKeyboard()
{
   if (g_services != nullptr)
      g_services->HideKeyboard();
}

QWidget* Services::MainWindow()
{
   return g_services != nullptr ? g_services->MainWindow() : nullptr;
}

} // namespace widget
