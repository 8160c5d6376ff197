#pragma once

// The texts a menu's rows show cut: for each row the default painter draws,
// its texts laid out in the row's rectangle at the list's font, and those
// shown elided or outside the row.

#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemPaint.h"
#include "ui/menu/TreeMenu.h"

#include <QApplication>
#include <QFont>
#include <QSize>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace uitest {

// The program's widget font for a screen (design size 22 at the screen's
// pixel scale, as the application sets it) while the object lives.
class ScopedProgramFont
{
public:
   explicit ScopedProgramFont(QSize screen) : m_before(QApplication::font())
   {
      const double scale = std::min(std::min(screen.width(), screen.height()) / 600.0,
                                    std::max(screen.width(), screen.height()) / 800.0);
      QFont font = m_before;
      font.setWeight(57);
      font.setPixelSize(static_cast<int>(std::floor(22 * scale + 0.5)));
      QApplication::setFont(font);
   }
   ~ScopedProgramFont() { QApplication::setFont(m_before); }
   ScopedProgramFont(const ScopedProgramFont&) = delete;
   ScopedProgramFont& operator=(const ScopedProgramFont&) = delete;

private:
   QFont m_before;
};

inline std::vector<std::string> CutRowTexts(menu::TreeMenu& tree)
{
   std::vector<std::string> cut;
   for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
      if (row == nullptr || (*it)->isHidden() || row->GetType() <= 1
          || dynamic_cast<menu::DefaultMenuItemPainter*>(row->GetPainter()) == nullptr)
         continue;
      const QRect rect = tree.visualItemRect(*it);
      if (rect.isEmpty())
         continue;
      for (const auto& t : menu::DefaultMenuItemPainter::PlaceTexts(row, rect, tree.font())) {
         if (t.shown != t.whole || !rect.contains(t.box))
            cut.push_back(t.whole.toStdString() + " (" + t.shown.toStdString() + ")");
      }
   }
   return cut;
}

} // namespace uitest
