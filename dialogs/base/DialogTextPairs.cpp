#include "dialogs/base/DialogTextPairs.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dialog {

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
