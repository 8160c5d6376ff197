#include "dialogs/base/DialogProgress.h"

#include "foundation/parallel/Wait.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace dialog {

DialogProgress::DialogProgress(const QString& title, const QString& text, QWidget* parent, common::Wait* wait)
   : AbstractDialog(parent), m_bar(new QProgressBar(this)), m_label(new QLabel(text, this)), m_wait(wait)
{
   auto* layout = new QVBoxLayout(this);
   SetTitle(title);
   m_bar->setRange(0, 100);
   m_bar->reset();
   m_bar->setMinimumWidth(250);
   layout->addWidget(m_label);
   layout->addWidget(m_bar);
}

void DialogProgress::SetRange(int minimum, int maximum)
{
   m_bar->setRange(minimum, maximum);
}

int DialogProgress::GetProgress() const
{
   return m_bar->value();
}

void DialogProgress::SetProgress(int value)
{
   m_bar->setValue(value);
   Refresh();
}

void DialogProgress::Refresh()
{
   if (isVisible()) {
      repaint();
   }
   if (m_wait != nullptr) {
      m_wait->Poll();
   }
}

int DialogProgress::Percent(long long done, long long total) noexcept
{
   // A job of unknown size (0) or a failed size query (-1) shows no
   // progress rather than dividing by it.
   if (total <= 0 || done <= 0)
      return 0;
   if (done >= total)
      return 100;
   // Past the integer range of done x 100 both are scaled down alike; a
   // part short of the whole never shows 100.
   while (done > std::numeric_limits<long long>::max() / 100) {
      done >>= 7;
      total >>= 7;
   }
   return static_cast<int>(std::min(done * 100 / total, 99LL));
}

void DialogProgress::SetProgress2(long long done, long long total)
{
   SetProgress(Percent(done, total));
}

void DialogProgress::SetString(const QString& text)
{
   m_label->setText(text);
   Refresh();
}

} // namespace dialog
