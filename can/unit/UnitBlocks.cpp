/*
 * Pulls a block from a CAN node, pushes one to it or executes a command on it, for callers that
 * hold no service handler of their own. All calls go through the handler shared in
 * UnitInfoBase::s_pServices and fail when it is null. Pull and Push first look up their request
 * service with Find, then pass on *UnitInfoBase::s_wait, which therefore has to be set before
 * either is called with a handler in place.
 */
#include "can/unit/UnitBlocks.h"

#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushRequest.h"
#include "can/unit/UnitInfoBase.h"
#include "foundation/log/Log.h"

namespace can::blocks {

namespace {

using Sender = service::ObsoleteSender;

template <typename Request>
Request* Find(Id id)
{
   if (UnitInfoBase::s_pServices == nullptr) {
      return nullptr;
   }
   // dynamic_cast gives null both for a null lookup result and for a service of another type, so
   // callers need a single null check.
   return dynamic_cast<Request*>(UnitInfoBase::s_pServices->GetServices().Find(id));
}

} // namespace

std::optional<std::vector<std::uint8_t>> Pull(std::uint8_t node, service::pull::DId id)
{
   auto* request = Find<service::pull::PullRequest<Sender>>(Id::PullRequest);
   if (request == nullptr) {
      TARVO_WARN(can, "Pull {} from {}: no CAN link.", service::pull::GetText(id), node);
      return std::nullopt;
   }
   auto [result, bytes] = service::pull::Pull(request, node, service::pull::Dii{id}, *UnitInfoBase::s_wait);
   if (result.error != service::Error::Success) {
      TARVO_WARN(can, "Pull {} from {} failed: {}", service::pull::GetText(id), node, service::GetText(result.error));
      return std::nullopt;
   }
   // bytes is a structured binding, which a return does not move by itself; without std::move the
   // block would be copied.
   return std::move(bytes);
}

bool Push(std::uint8_t node, service::push::DId id, std::span<const std::uint8_t> block)
{
   // Tested before the lookup, so an empty block is reported as such even without a link.
   if (block.empty()) {
      TARVO_WARN(can, "Push {} to {}: no block to send.", service::push::GetText(id), node);
      return false;
   }
   auto* request = Find<service::push::PushRequest<Sender>>(Id::PushRequest);
   if (request == nullptr) {
      TARVO_WARN(can, "Push {} to {}: no CAN link.", service::push::GetText(id), node);
      return false;
   }
   const auto result = service::push::Push(request, node, service::push::Dii{id}, block, *UnitInfoBase::s_wait);
   if (result.error != service::Error::Success) {
      TARVO_WARN(can, "Push {} to {} failed: {}", service::push::GetText(id), node, service::GetText(result.error));
      return false;
   }
   return true;
}

bool Execute(std::uint8_t node, service::execute::DId id, std::uint32_t timeoutMs, Register argument)
{
   if (UnitInfoBase::s_pServices == nullptr) {
      return false;
   }
   const auto [error, reply] = UnitInfoBase::s_pServices->Execute(node, service::execute::Dii{id}, timeoutMs, argument,
                                                                  0);
   (void)reply;
   // The reply value is dropped, so a caller learns only whether the command succeeded.
   if (error != service::Error::Success) {
      TARVO_WARN(can, "Execute {} on {} failed: {}", service::execute::GetText(id), node, service::GetText(error));
      return false;
   }
   return true;
}

// True means that the command was sent, not that the node carried it out. Failures are not logged
// here.
bool ExecuteNoReply(std::uint8_t node, service::execute::DId id)
{
   if (UnitInfoBase::s_pServices == nullptr) {
      return false;
   }
   return UnitInfoBase::s_pServices->ExecuteNoReply(node, service::execute::Dii{id}, Register{}, 0)
       == service::Error::Success;
}

} // namespace can::blocks
