#include "ui/widget/Services.h"

namespace widget {

Services& Services::Get()
{
   static Services services;
   return services;
}

QIcon Services::Icon(int iconId)
{
   const Services& s = Get();
   return s.getIcon ? s.getIcon(iconId) : QIcon();
}

void Services::ShowKeyboard(QWidget* target, int layout)
{
   if (const Services& s = Get(); s.showKeyboard)
      s.showKeyboard(target, layout);
}

void Services::HideKeyboard()
{
   if (const Services& s = Get(); s.hideKeyboard)
      s.hideKeyboard();
}

QWidget* Services::MainWindow()
{
   const Services& s = Get();
   return s.mainWindow ? s.mainWindow() : nullptr;
}

} // namespace widget
