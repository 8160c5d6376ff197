#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

namespace menu {

// One choice of a choice row and one entry of the list dialog.
struct ListItem
{
   QString text;
   QVariant data;
   QIcon icon;
};

} // namespace menu
