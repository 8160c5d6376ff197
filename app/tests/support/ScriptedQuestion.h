#pragma once

#include "app/Question.h"

#include <functional>
#include <utility>

namespace apptest {

// The program's yes/no question as a test answers it, installed while it
// lives.
class ScriptedQuestion final : public core::AbstractQuestion
{
public:
   explicit ScriptedQuestion(std::function<bool(const QString& text)> answer) : m_answer(std::move(answer))
   {
      core::InstallQuestion(this);
   }
   ~ScriptedQuestion() override { core::InstallQuestion(nullptr); }
   ScriptedQuestion(const ScriptedQuestion&) = delete;
   ScriptedQuestion& operator=(const ScriptedQuestion&) = delete;

   bool AskYesNo(const QString& text, QWidget*, bool) override { return m_answer(text); }

private:
   std::function<bool(const QString&)> m_answer;
};

} // namespace apptest
