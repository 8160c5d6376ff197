/*
 * Serves each request from the function the host was given, and otherwise from the model or, for a
 * text, from a line edit dialog. With neither a function nor a model, reads fall back to false or
 * 0.0 and writes and notices are dropped, so these methods can be called on a default-made host.
 */
#include "dialogs/service/StatusHost.h"

#include "app/TarvoModel.h"
#include "dialogs/base/DialogLineEdit.h"

namespace dialog::service {

bool StatusHost::IsSlave() const
{
   return model != nullptr && model->IsSlave();
}

float StatusHost::GetHours(unsigned int counter) const
{
   if (getHours) {
      return getHours(counter);
   }
   return model != nullptr ? model->GetLoggerHours(counter) : 0.0f;
}

void StatusHost::SetHours(unsigned int counter, float hours) const
{
   if (setHours) {
      setHours(counter, hours);
   } else if (model != nullptr) {
      model->SetLoggerHours(counter, hours);
   }
}

std::optional<QString> StatusHost::AskText(const QString& title, const QString& prompt, const QString& preset,
                                           QWidget* parent) const
{
   // parent serves only the built-in dialog; a supplied function does not get it.
   if (askText) {
      return askText(title, prompt, preset);
   }
   DialogLineEdit edit(title, prompt, preset, widget::EditBox::Decimal, parent);
   if (edit.exec() != QDialog::Accepted) {
      return std::nullopt;
   }
   return edit.GetInputText();
}

void StatusHost::Post(std::string text, bool log) const
{
   if (model == nullptr) {
      return;
   }
   using vazu::message::Behavior;
   model->PostInfoMsg(std::move(text), 6000, 5000, log ? Behavior::Log | Behavior::Popup : Behavior::Popup);
}

} // namespace dialog::service
