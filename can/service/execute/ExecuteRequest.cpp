/*
 * Instantiates the execute templates for std::mutex and ObsoleteSender, the combination used with
 * the display's node object.
 */
#include "can/service/execute/ExecuteRequest.h"

#include "can/service/ObsoleteSender.h"
#include "can/service/execute/ExecuteResponse.h"

#include <mutex>

namespace can::service::execute {

template class ExecuteRequest<std::mutex, ObsoleteSender>;
template class ExecuteResponse<ObsoleteSender>;
// Both template arguments follow from the type of the request pointer, so none are written out
// here.
template std::pair<Error, Reply> Execute(ExecuteRequest<std::mutex, ObsoleteSender>*, std::uint8_t, Dii, std::uint32_t,
                                         Register, std::uint32_t, common::Wait&);
template Error ExecuteNoReply(ExecuteRequest<std::mutex, ObsoleteSender>*, std::uint8_t, Dii, Register, std::uint32_t);

} // namespace can::service::execute
