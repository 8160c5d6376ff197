#pragma once

#include "can/Id.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"

#include <cstdint>
#include <span>

namespace vazu {

// How device, traffic and radio code sends on CAN; the display's CAN sender
// implements it.
class AbstractSender
{
public:
   virtual ~AbstractSender() = default;

   virtual bool SendU64(can::Id id, std::uint64_t value, can::CopySelf copySelf) = 0;
   virtual bool SendFloat(can::Id id, float value, can::CopySelf copySelf) = 0;
   virtual bool Broadcast(can::service::DataIdIndex<can::service::broadcast::DId> dii,
                          std::span<const std::uint8_t> data, can::CopySelf copySelf) = 0;
   virtual bool ExecuteNoReply(std::uint8_t node, can::service::DataIdIndex<can::service::execute::DId> dii,
                               can::Register argument, std::uint32_t parameter) = 0;
};

} // namespace vazu
