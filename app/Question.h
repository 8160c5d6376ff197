#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace core {

enum class Answer : std::uint8_t
{
   No = 0,
   Yes = 1,
   // Withdrawn unanswered: what it asked is still to be asked.
   NotNow = 2,
};

// How often an open question looks whether it may stay: the main window's
// tick.
inline constexpr int WithdrawCheckMs = 50;

// The program's one yes/no question. The dialog library implements it and
// the program installs it at start; every layer asks through AskYesNo.
class AbstractQuestion
{
public:
   virtual ~AbstractQuestion() = default;

   // focusYes says where the focus starts; true for Yes.
   virtual bool AskYesNo(const QString& text, QWidget* parent, bool focusYes) = 0;
   // The same question, withdrawn as NotNow as soon as keepAsking turns
   // false while it is open (looked at every WithdrawCheckMs). This base
   // looks only before asking; the dialogs withdraw an open question.
   virtual Answer AskYesNoWhile(const QString& text, QWidget* parent, bool focusYes,
                                const std::function<bool()>& keepAsking);
};

// Installs the question (null: none); the caller keeps it alive.
void InstallQuestion(AbstractQuestion* question) noexcept;

// Asks the installed question; with none installed the answer is No and a
// warning says what went unasked. Every question of the program has these
// arguments in this order: the text, the parent, where the focus starts.
bool AskYesNo(const QString& text, QWidget* parent, bool focusYes);
// Asks while keepAsking holds: NotNow without a question when it does not
// hold at first, or when it stops holding while the question is open.
Answer AskYesNoWhile(const QString& text, QWidget* parent, bool focusYes, const std::function<bool()>& keepAsking);

} // namespace core
