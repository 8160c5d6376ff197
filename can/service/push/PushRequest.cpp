/*
 * Gives the requester's states readable names and instantiates the push templates, requester,
 * responder and blocking Push, for ObsoleteSender.
 */
#include "can/service/push/PushRequest.h"

#include "can/service/ObsoleteSender.h"
#include "can/service/push/PushResponse.h"

namespace can::service::push {

const char* GetStateText(State state) noexcept
{
   switch (state) {
   case State::Ready: return "Ready";
   case State::WaitAcknowledge: return "WaitAcknowledge";
   case State::SendData: return "SendData";
   case State::Success: return "Success";
   case State::Error: return "Error";
   }
   // Reached only by a value outside the enumerators, such as a cast 5; the switch has no default.
   return "Unknown";
}

template class PushRequest<ObsoleteSender>;
template class PushResponse<ObsoleteSender>;
template ErrorWithState Push(PushRequest<ObsoleteSender>*, std::uint8_t, Dii, std::span<const std::uint8_t>,
                             common::Wait&);

} // namespace can::service::push
