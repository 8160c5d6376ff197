#pragma once

#include "dialogs/base/DialogText.h"

#include <string>
#include <utility>
#include <vector>

namespace dialog {

// A scrollable table of label and value texts (UTF-8), the values wrapped.
class DialogTextPairs : public AbstractDialog
{
public:
   DialogTextPairs(const QString& title, const std::vector<std::pair<std::string, std::string>>& pairs, QSize size,
                   QWidget* parent = nullptr);

   ScrollArea* GetScrollArea() const noexcept { return m_area; }

private:
   ScrollArea* m_area;
};

} // namespace dialog
