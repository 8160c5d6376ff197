#include "dialogs/base/DialogText.h"

#include <QDialog>
#include <QFontInfo>
#include <QGridLayout>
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

DialogTextPairs::DialogTextPairs(const QString& title, const std::vector<std::pair<std::string, std::string>>& pairs,
                                 QSize size, QWidget* parent)
   : AbstractDialog(parent), m_area(new ScrollArea(this))
{
   SetTitle(title);
   auto* layout = new QVBoxLayout(this);
   layout->addWidget(m_area);
   auto* table = new QWidget();
   auto* grid = new QGridLayout(table);
   table->setMinimumSize(size.width() - 10, size.height());
   const QFont small = ScaledFont(font(), 0.75);
   int row = 0;
   for (const auto& [label, value] : pairs) {
      auto* left = new QLabel(QString::fromStdString(label), table);
      left->setFont(small);
      grid->addWidget(left, row, 0, Qt::AlignRight | Qt::AlignTop);
      auto* right = new QLabel(QString::fromStdString(value), table);
      right->setFont(small);
      right->setWordWrap(true);
      grid->addWidget(right, row, 1, Qt::AlignLeft);
      ++row;
   }
   grid->setRowStretch(row, 10);
   grid->setColumnStretch(1, 10);
   m_area->setWidget(table);
   m_area->setMaximumSize(size);
   setMinimumSize(size);
   m_area->setFocus();
}

} // namespace dialog
