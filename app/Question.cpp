/*
 * Routes yes/no questions to one installed object, so callers need not know the dialogs. The
 * pointer is not owned: whoever installed the object must install null or another one before
 * destroying it.
 */
#include "app/Question.h"

#include "foundation/log/Log.h"

namespace core {

namespace {

AbstractQuestion* g_question = nullptr;

} // namespace

void InstallQuestion(AbstractQuestion* question) noexcept
{
   g_question = question;
}

bool AskYesNo(const QString& text, QWidget* parent, bool focusYes)
{
   if (g_question == nullptr) {
      TARVO_WARN(app, "No one to ask \"{}\": taken as no.", text.toStdString());
      return false;
   }
   return g_question->AskYesNo(text, parent, focusYes);
}

Answer AbstractQuestion::AskYesNoWhile(const QString& text, QWidget* parent, bool focusYes,
                                       const std::function<bool()>& keepAsking)
{
   // Evaluated once. The plain AskYesNo below is not given keepAsking, so a change while the
   // question is open goes unseen here.
   if (!keepAsking()) {
      return Answer::NotNow;
   }
   return AskYesNo(text, parent, focusYes) ? Answer::Yes : Answer::No;
}

Answer AskYesNoWhile(const QString& text, QWidget* parent, bool focusYes, const std::function<bool()>& keepAsking)
{
   if (g_question == nullptr) {
      TARVO_WARN(app, "No one to ask \"{}\": taken as no.", text.toStdString());
      return Answer::No;
   }
   return g_question->AskYesNoWhile(text, parent, focusYes, keepAsking);
}

} // namespace core
