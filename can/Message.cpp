/*
 * Builds frames addressed to all nodes, filling the four header bytes and then the second data
 * word of a MakeMessage frame.
 */
#include "can/Message.h"

namespace can {

Message MakeValueMessage(Id id, std::uint8_t source, oldservice::DataType type, Register value, std::uint8_t index,
                         std::uint8_t messageCode) noexcept
{
   Message m = MakeMessage(id, source, 0);
   m.data[0] = 0;
   m.data[1] = static_cast<std::uint8_t>(type);
   // Keep within 0-31: GetElementIndex reads the low 5 bits, so 33 would come back as 1.
   m.data[2] = index;
   m.data[3] = messageCode;
   m.SetRegister(value);
   return m;
}

Message MakeFloatMessage(Id id, std::uint8_t source, float value) noexcept
{
   return MakeValueMessage(id, source, oldservice::DataType::Float, Register::FromFloat(value));
}

Message MakeSignOfLife(std::uint8_t source, std::uint8_t hardwareId, std::uint32_t serial) noexcept
{
   Message m = MakeMessage(Id::ServiceRequest, source, 0);
   m.data[0] = 0;
   m.data[1] = static_cast<std::uint8_t>(oldservice::DataType::NoData);
   m.data[2] = SignOfLifeServiceCode;
   m.data[3] = hardwareId;
   // Low byte first: 0x01020304 fills bytes 4-7 with 04 03 02 01.
   m.SetWord(1, serial);
   return m;
}

} // namespace can
