#pragma once

#include "dialogs/base/AbstractDialog.h"

namespace common {
class Wait;
}

class QLabel;
class QProgressBar;

namespace dialog {

// The progress window of a long job on the GUI thread: shown with show(),
// driven step by step, hidden or destroyed by its caller; it never closes
// itself. Each step repaints it; a job that blocks the GUI thread hands the
// GUI thread's wait, which each step polls once (the instruments go on, the
// pilot's input waits for the end of the job). Without one (a job driven by
// the event loop: a download, a timer) a step only repaints the window.
class DialogProgress : public AbstractDialog
{
public:
   DialogProgress(const QString& title, const QString& text, QWidget* parent = nullptr, common::Wait* wait = nullptr);

   void SetRange(int minimum, int maximum);
   int GetProgress() const;
   void SetProgress(int value);
   // done of total as a whole percentage, truncated; a total of 0 or less
   // shows 0, and the result stays within 0 to 100.
   void SetProgress2(long long done, long long total);
   void SetString(const QString& text);
   // Draws the window now and polls the wait, if there is one.
   void Refresh();

   // The percentage SetProgress2 shows.
   static int Percent(long long done, long long total) noexcept;

private:
   QProgressBar* m_bar;
   QLabel* m_label;
   common::Wait* m_wait;
};

} // namespace dialog
