#include "dialogs/service/ServiceHost.h"

#include "app/TarvoModel.h"

namespace dialog::service {

void Host::Post(std::string text, unsigned displayMs, unsigned suppressMs, bool log) const
{
   if (model == nullptr) {
      return;
   }
   const auto behaviour =
      log ? vazu::message::Behavior::Log | vazu::message::Behavior::Popup : vazu::message::Behavior::Popup;
   model->PostInfoMsg(std::move(text), displayMs, suppressMs, behaviour);
   // The notice comes up now, not at the model's next tick: a key the pilot
   // made while the step ran (held by the wait, or still with the window
   // system) meets it and is dropped, instead of acting on the dialog under
   // it and starting the step again.
   if (vazu::message::AbstractPopupMessage* popup = model->GetPopup()) {
      popup->ShowIfAny();
   }
}

common::Wait& Host::GetWait() const
{
   return model != nullptr ? model->GetWait() : common::Wait::None();
}

} // namespace dialog::service
