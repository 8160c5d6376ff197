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

} // namespace core
