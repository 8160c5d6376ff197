/*
 * Gives the unit dialogs their access to the model and the application's hooks, each method coping
 * with a missing model or hook.
 */
#include "dialogs/units/UnitsHost.h"

#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/input/FikoKeyHandler.h"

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
   // A given detector decides alone; without one and without a model the answer is false.
   if (inFlight) {
      return inFlight();
   }
   return model != nullptr && model->IsFlyingOrEngineRunning();
}

void Host::SuspendFiko(bool suspend, bool broadcast) const
{
   // The local handler and the CAN message are independent: either is served without the other.
   if (core::FikoKeyHandler* keys = fikoKeys ? fikoKeys() : nullptr) {
      keys->Suspend(suspend ? fiko::Suspend::Suspended : fiko::Suspend::Active);
   }
   if (broadcast && model != nullptr) {
      using can::service::execute::DId;
      model->CANExecuteNoReply(0, can::service::execute::Dii(DId::FikoSuspendEvents),
                               can::Register::FromU32(suspend ? 1u : 0u), 0);
   }
}

void Host::Post(std::string text, unsigned int suppressMs, unsigned int displayMs) const
{
   if (model != nullptr) {
      // PostInfoMsg takes the display time first, the reverse of Post's own order.
      model->PostInfoMsg(std::move(text), displayMs, suppressMs, vazu::message::Behavior::Popup);
   }
}

} // namespace dialog::units
