#include "dialogs/units/UnitsHost.h"

#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"

namespace dialog::units {

Host::Handler* Host::GetHandler() const
{
   if (model == nullptr || model->GetNCH() == nullptr) {
      return nullptr;
   }
   return &model->GetNCH()->GetServiceHandler();
}

bool Host::InFlight() const
{
   if (inFlight) {
      return inFlight();
   }
   return model != nullptr && (model->IsFlying() || model->IsEngineRunning());
}

void Host::Post(std::string text, unsigned int suppressMs, unsigned int displayMs) const
{
   if (model != nullptr) {
      model->PostInfoMsg(std::move(text), displayMs, suppressMs, vazu::message::Behavior::Popup);
   }
}

} // namespace dialog::units
