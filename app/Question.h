#pragma once

#include <QString>

class QWidget;

namespace core {

// The program's one yes/no question. The dialog library implements it and
// the program installs it at start; every layer asks through AskYesNo.
class AbstractQuestion
{
public:
   virtual ~AbstractQuestion() = default;

   // focusYes says where the focus starts; true for Yes.
   virtual bool AskYesNo(const QString& text, bool focusYes, QWidget* parent) = 0;
};

// Installs the question (null: none); the caller keeps it alive.
void InstallQuestion(AbstractQuestion* question) noexcept;

// Asks the installed question; with none installed the answer is No and a
// warning says what went unasked.
bool AskYesNo(const QString& text, bool focusYes = false, QWidget* parent = nullptr);

} // namespace core
