#include "dialogs/base/LayoutPlusSpinMinus.h"

#include "panel/Commons.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>

namespace dialog {

std::pair<QPushButton*, QPushButton*> LayoutPlusSpinMinus(QHBoxLayout* layout, QWidget* editor)
{
   QFont font = editor->font();
   font.setPixelSize(panel::Commons::GetPixel(40));
   editor->setFont(font);
   QWidget* parent = layout->parentWidget() != nullptr ? layout->parentWidget() : editor->parentWidget();
   auto make = [&font, parent](const QString& text) {
      auto* button = new QPushButton(text, parent);
      button->setFont(font);
      button->setFocusPolicy(Qt::NoFocus);
      button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
      button->setFixedWidth(panel::Commons::GetPixel(50));
      return button;
   };
   QPushButton* minus = make(QStringLiteral("-"));
   QPushButton* plus = make(QStringLiteral("+"));
   layout->addWidget(minus);
   layout->addWidget(editor);
   layout->addWidget(plus);
   return {minus, plus};
}

} // namespace dialog
