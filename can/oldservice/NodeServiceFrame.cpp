#include "can/oldservice/NodeServiceFrame.h"

#include <array>

#include <zlib.h>

namespace can::oldservice {

Message MakeServiceFrame(Id id, std::uint8_t source, std::uint8_t destination, std::uint8_t parameter, DataType type,
                         ServiceCode code, std::uint8_t messageCode, Register value) noexcept
{
   Message m = MakeMessage(id, source, destination);
   m.data[0] = parameter;
   m.data[1] = static_cast<std::uint8_t>(type);
   m.data[2] = static_cast<std::uint8_t>(code);
   m.data[3] = messageCode;
   m.SetRegister(value);
   return m;
}

void RunningCrc::Add(Register value) noexcept
{
   const std::array<Bytef, 4> bytes{value.Byte(0), value.Byte(1), value.Byte(2), value.Byte(3)};
   // zlib inverts before and after its table steps; undo both to keep the raw register.
   m_value = ~static_cast<std::uint32_t>(crc32(~m_value & 0xFFFFFFFFu, bytes.data(), 4));
}

} // namespace can::oldservice
