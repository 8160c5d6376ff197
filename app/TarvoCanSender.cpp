/*
 * Builds value frames and posts them through the display's unit, and hands broadcasts and commands
 * to the handler's service layer; a failure on either way comes back as false.
 */
#include "app/TarvoCanSender.h"

#include "app/TarvoCanHandler.h"

namespace tarvo {

// The unit is asked for at each call, and a handler without one gives false instead of a post.
bool CANSender::Post(const can::Message& message, can::CopySelf copySelf)
{
   const bool posted = m_handler->GetUnit() != nullptr && m_handler->GetUnit()->PostMessage(message);
   if (copySelf == can::CopySelf::Yes) {
      m_handler->Process(message);
   }
   return posted;
}

bool CANSender::SendU64(can::Id id, std::uint64_t value, can::CopySelf copySelf)
{
   can::Message m = can::MakeMessage(id, m_handler->GetSender().GetNodeId(), 0);
   // The value 0x0000000100000002 puts 1 into word 0 and 2 into word 1.
   m.SetWord(0, static_cast<std::uint32_t>(value >> 32));
   m.SetWord(1, static_cast<std::uint32_t>(value));
   return Post(m, copySelf);
}

bool CANSender::SendFloat(can::Id id, float value, can::CopySelf copySelf)
{
   can::Message m = can::MakeMessage(id, m_handler->GetSender().GetNodeId(), 0);
   // Byte 1 tells a receiver how to read the register, so a float value needs the Float type here.
   m.data[1] = static_cast<std::uint8_t>(can::oldservice::DataType::Float);
   m.SetRegister(can::Register::FromFloat(value));
   return Post(m, copySelf);
}

bool CANSender::Broadcast(can::service::DataIdIndex<can::service::broadcast::DId> dii,
                          std::span<const std::uint8_t> data, can::CopySelf copySelf)
{
   return m_handler->GetServiceHandler().Broadcast(dii, data, copySelf) == can::service::Error::Success;
}

bool CANSender::ExecuteNoReply(std::uint8_t node, can::service::DataIdIndex<can::service::execute::DId> dii,
                               can::Register argument, std::uint32_t parameter)
{
   if (node == m_handler->GetSender().GetNodeId()) {
      return false; // a command to itself is not looped back
   }
   return m_handler->GetServiceHandler().ExecuteNoReply(node, dii, argument, parameter) == can::service::Error::Success;
}

} // namespace tarvo
