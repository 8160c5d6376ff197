#pragma once

// A CAN sender that sends nothing: tests and benchmarks override what they
// watch.

#include "devices/model/AbstractSender.h"

namespace testsender {

class StubSender : public vazu::AbstractSender
{
public:
   bool SendU64(can::Id, std::uint64_t, can::CopySelf) override { return true; }
   bool SendFloat(can::Id, float, can::CopySelf) override { return true; }
   bool Broadcast(can::service::DataIdIndex<can::service::broadcast::DId>, std::span<const std::uint8_t>,
                  can::CopySelf) override
   {
      return true;
   }
   bool ExecuteNoReply(std::uint8_t, can::service::DataIdIndex<can::service::execute::DId>, can::Register,
                       std::uint32_t) override
   {
      return true;
   }
};

} // namespace testsender
