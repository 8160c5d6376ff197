#pragma once

#include "dialogs/base/AbstractDialog.h"

class QLabel;
class QProgressBar;

namespace dialog {

// The progress window of a long job on the GUI thread: shown with show(),
// driven step by step (each step repaints and serves pending events once),
// hidden or destroyed by its caller; it never closes itself.
class DialogProgress : public AbstractDialog
{
public:
   DialogProgress(const QString& title, const QString& text, QWidget* parent = nullptr);

   void SetRange(int minimum, int maximum);
   int GetProgress() const;
   void SetProgress(int value);
   // done of total as a whole percentage, truncated; a total of 0 or less
   // shows 0, and the result stays within 0 to 100.
   void SetProgress2(long long done, long long total);
   void SetString(const QString& text);

   // The percentage SetProgress2 shows.
   static int Percent(long long done, long long total) noexcept;

private:
   QProgressBar* m_bar;
   QLabel* m_label;
};

} // namespace dialog
