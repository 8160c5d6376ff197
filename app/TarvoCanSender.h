#pragma once

#include "can/Message.h"
#include "devices/model/AbstractSender.h"

namespace tarvo {

class CANHandler;

// The display's way onto the bus for the aircraft-state model, traffic,
// radios and devices: values, broadcasts and commands without reply. Keeps
// no state; any thread may call it, but never with the handler mutex or a
// service's queue mutex held (a copy to this display enters the handler).
class CANSender : public vazu::AbstractSender
{
public:
   explicit CANSender(CANHandler* handler) noexcept : m_handler(handler) {}

   // All nodes; bytes 0-3 the high half, bytes 4-7 the low half, each a
   // little-endian word. With copy, the frame also enters this display's
   // handler as if received (whether the bus took it or not).
   bool SendU64(can::Id id, std::uint64_t value, can::CopySelf copySelf) override;
   // Data bytes 0, 2 (FLOAT), 0, 0 and the value little-endian in 4-7.
   bool SendFloat(can::Id id, float value, can::CopySelf copySelf) override;
   bool Broadcast(can::service::DataIdIndex<can::service::broadcast::DId> dii, std::span<const std::uint8_t> data,
                  can::CopySelf copySelf) override;
   // False for this display's own node id (never looped back) and when the
   // frame could not be posted.
   bool ExecuteNoReply(std::uint8_t node, can::service::DataIdIndex<can::service::execute::DId> dii,
                       can::Register argument, std::uint32_t parameter) override;

private:
   bool Post(const can::Message& message, can::CopySelf copySelf);

   CANHandler* m_handler;
};

} // namespace tarvo
