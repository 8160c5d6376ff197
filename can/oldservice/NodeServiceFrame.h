#pragma once

#include "can/Message.h"

#include <cstdint>

namespace can::oldservice {

// Service codes of the node services (data byte 2 of ids 128 and 129).
enum class ServiceCode : std::uint8_t
{
   DataDownload = 2,
   DataUpload = 3,
   FlashProgramming = 6,
   ModuleInfo = 12,
   ModuleConfig = 13,
};

// A node-service frame: byte 0 parameter, byte 1 data type, byte 2 service
// code, byte 3 message code, bytes 4-7 the value.
Message MakeServiceFrame(Id id, std::uint8_t source, std::uint8_t destination, std::uint8_t parameter, DataType type,
                         ServiceCode code, std::uint8_t messageCode, Register value) noexcept;

inline Message MakeRequest(std::uint8_t source, std::uint8_t destination, std::uint8_t parameter, DataType type,
                           ServiceCode code, std::uint8_t messageCode, Register value) noexcept
{
   return MakeServiceFrame(Id::ServiceRequest, source, destination, parameter, type, code, messageCode, value);
}

inline Message MakeResponse(std::uint8_t source, std::uint8_t destination, DataType type, ServiceCode code,
                            std::uint8_t messageCode, Register value) noexcept
{
   return MakeServiceFrame(Id::ServiceResponse, source, destination, 0, type, code, messageCode, value);
}

// The check of a download or upload: a CRC-32 register that starts at
// 0x0FFFFFFF and takes the four bytes of every value (byte 0 first), never
// inverted (the same step as common::CRC32).
class RunningCrc
{
public:
   static constexpr std::uint32_t Initial = 0x0FFFFFFFu;

   void Reset() noexcept { m_value = Initial; }
   void Add(Register value) noexcept;
   std::uint32_t Get() const noexcept { return m_value; }

private:
   std::uint32_t m_value = Initial;
};

// True once the monotonic time `now` lies after `deadline` (wrap-safe).
constexpr bool IsPast(std::uint32_t deadline, std::uint32_t now) noexcept
{
   return static_cast<std::int32_t>(now - deadline) > 0;
}

// Time allowed for a block of values: 8 ms a value plus 500 ms.
constexpr std::uint32_t TransferTimeMs(std::uint8_t count) noexcept
{
   return static_cast<std::uint32_t>(count) * 8u + 500u;
}

} // namespace can::oldservice
