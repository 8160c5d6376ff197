#include "can/service/pull/PullRequest.h"

#include "can/service/ObsoleteSender.h"
#include "can/service/pull/PullResponse.h"

namespace can::service::pull {

const char* GetStateText(State state) noexcept
{
   switch (state) {
   case State::Ready: return "Ready";
   case State::WaitSizeCRC: return "WaitSizeCRC";
   case State::ReceiveData: return "ReceiveData";
   case State::Success: return "Success";
   case State::Error: return "Error";
   }
   return "Unknown";
}

// The display's and the units' instances, compiled once here.
template class PullRequest<ObsoleteSender>;
template class PullResponse<ObsoleteSender>;
template std::pair<ErrorWithState, std::vector<std::uint8_t>> Pull(PullRequest<ObsoleteSender>*, std::uint8_t, Dii,
                                                                   common::Wait&);

} // namespace can::service::pull
