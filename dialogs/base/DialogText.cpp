#include "dialogs/base/DialogText.h"

#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dialog {

QFont ScaledFont(const QFont& font, double factor)
{
   QFont scaled = font;
   scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(QFontInfo(font).pixelSize() * factor))));
   return scaled;
}

ScrollArea::ScrollArea(QWidget* parent) : QScrollArea(parent)
{
   setFocusPolicy(Qt::StrongFocus);
}

bool ScrollArea::HandleOk()
{
   if (auto* dialog = qobject_cast<QDialog*>(parentWidget()))
      dialog->accept();
   return true;
}

bool ScrollArea::HandleCancel()
{
   return HandleOk();
}

bool ScrollArea::HandleKnob(bool clockwise)
{
   QScrollBar* bar = verticalScrollBar();
   bar->setValue(bar->value() + (clockwise ? 1 : -1) * KnobSteps * bar->singleStep());
   return true;
}

DialogText::DialogText(const QString& title, const QString& text, bool wordWrap, float fontScale, QSize size,
                       QWidget* parent)
   : AbstractDialog(parent), m_area(new ScrollArea(this)), m_label(new QLabel(text))
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_area);
   m_label->setMinimumWidth(size.width() - 50);
   m_label->setFont(ScaledFont(font(), static_cast<double>(fontScale)));
   m_label->setWordWrap(wordWrap);
   m_area->setWidget(m_label);
   m_area->setMaximumSize(size);
   setMinimumSize(size);
   m_area->setFocus();
}

} // namespace dialog
