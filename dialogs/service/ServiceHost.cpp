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
}

common::Wait& Host::GetWait() const
{
   return model != nullptr ? model->GetWait() : common::Wait::None();
}

} // namespace dialog::service
