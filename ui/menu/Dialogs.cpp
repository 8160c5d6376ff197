#include "ui/menu/Dialogs.h"

namespace menu {

Dialogs& Dialogs::Get()
{
   static Dialogs dialogs;
   return dialogs;
}

} // namespace menu
