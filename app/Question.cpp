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

bool AskYesNo(const QString& text, bool focusYes, QWidget* parent)
{
   if (g_question == nullptr) {
      TARVO_WARN(app, "No one to ask \"{}\": taken as no.", text.toStdString());
      return false;
   }
   return g_question->AskYesNo(text, focusYes, parent);
}

Answer AbstractQuestion::AskYesNoWhile(const QString& text, bool focusYes, QWidget* parent,
                                       const std::function<bool()>& keepAsking)
{
   if (!keepAsking()) {
      return Answer::NotNow;
   }
   return AskYesNo(text, focusYes, parent) ? Answer::Yes : Answer::No;
}

Answer AskYesNoWhile(const QString& text, bool focusYes, QWidget* parent, const std::function<bool()>& keepAsking)
{
   if (g_question == nullptr) {
      TARVO_WARN(app, "No one to ask \"{}\": taken as no.", text.toStdString());
      return Answer::No;
   }
   return g_question->AskYesNoWhile(text, focusYes, parent, keepAsking);
}

} // namespace core
