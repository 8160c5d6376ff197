/*
 * Reaches the host's optional parts for the dialogs: without a model a notice is dropped, and
 * without a units callback the list is null.
 */
#include "dialogs/parameter/ParameterHost.h"

#include "app/TarvoModel.h"

namespace dialog::parameters {

void PostInfo(const Host& host, std::string text)
{
   constexpr unsigned int DisplayMs = 6000;
   constexpr unsigned int SuppressMs = 5000;
   if (host.model != nullptr) {
      host.model->PostInfoMsg(std::move(text), DisplayMs, SuppressMs, vazu::message::Behavior::Popup);
   }
}

const TarvoUnitInfoContainer* GetUnits(const Host& host)
{
   return host.units ? host.units() : nullptr;
}

} // namespace dialog::parameters
