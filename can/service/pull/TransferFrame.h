#pragma once

// Wire helpers shared by the block transfers (pull, push, broadcast) and
// execute: the words of a control frame, data frames, blocks and checks, and
// the wait of the blocking calls.

#include "can/Message.h"
#include "can/service/DataIdIndex.h"
#include "can/service/Error.h"
#include "foundation/parallel/Wait.h"
#include "foundation/checksum/Crc.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

namespace can::service {

// Bits 29-31 of word 0 of a control frame.
enum class ControlCode : std::uint8_t
{
   Start = 0,      // start of a transfer
   Answer = 1,     // answer to a start (size or acknowledge)
   Block = 2,      // block header or block request
   FinalCheck = 3, // the receiver's CRC-32 of all the data
};

constexpr std::uint32_t NumberMask = 0x3FFFFu; // 18 bits: length, block or parameter

constexpr std::uint32_t MakeWord0(std::uint32_t number, std::uint16_t dii, std::uint32_t code) noexcept
{
   return (number & NumberMask) | (static_cast<std::uint32_t>(dii & 0x7FFu) << 18) | ((code & 7u) << 29);
}
constexpr std::uint32_t MakeWord0(std::uint32_t number, std::uint16_t dii, ControlCode code) noexcept
{
   return MakeWord0(number, dii, static_cast<std::uint32_t>(code));
}
constexpr std::uint32_t GetNumber(std::uint32_t word0) noexcept
{
   return word0 & NumberMask;
}
constexpr std::uint16_t GetDiiRaw(std::uint32_t word0) noexcept
{
   return static_cast<std::uint16_t>((word0 >> 18) & 0x7FFu);
}
constexpr std::uint32_t GetCodeBits(std::uint32_t word0) noexcept
{
   return word0 >> 29;
}
constexpr bool HasCode(std::uint32_t word0, ControlCode code) noexcept
{
   return GetCodeBits(word0) == static_cast<std::uint32_t>(code);
}

inline Message MakeControlFrame(Id id, std::uint8_t source, std::uint8_t destination, std::uint32_t word0,
                                std::uint32_t word1) noexcept
{
   Message m = MakeMessage(id, source, destination, FrameKind::Control);
   m.SetWord(0, word0);
   m.SetWord(1, word1);
   return m;
}

// A data frame with up to 8 payload bytes; the rest is 0 and the length 8.
inline Message MakeDataFrame(Id id, std::uint8_t source, std::uint8_t destination,
                             std::span<const std::uint8_t> payload) noexcept
{
   Message m = MakeMessage(id, source, destination, FrameKind::Data);
   std::copy_n(payload.begin(), std::min<std::size_t>(payload.size(), m.data.size()), m.data.begin());
   return m;
}

// Payload bytes a received data frame really carries: never more than its length.
inline std::uint32_t GetPayloadLength(const Message& m) noexcept
{
   return std::min<std::uint32_t>(m.GetLength(), 8u);
}

// Blocks of 1024 bytes; the last holds the rest.
constexpr std::uint32_t BlockSize = 1024;

constexpr std::uint32_t GetBlockCount(std::uint32_t size) noexcept
{
   return (size + BlockSize - 1) / BlockSize;
}
constexpr std::uint32_t GetBlockOffset(std::uint32_t block) noexcept
{
   return block * BlockSize;
}
constexpr std::uint32_t GetBlockLength(std::uint32_t size, std::uint32_t block) noexcept
{
   const std::uint32_t offset = GetBlockOffset(block);
   return offset >= size ? 0 : std::min(BlockSize, size - offset);
}

inline std::uint32_t GetCRC32(std::span<const std::uint8_t> bytes) noexcept
{
   return common::StandardCRC32::Calc(bytes);
}
inline std::uint16_t GetCRC16(std::span<const std::uint8_t> bytes) noexcept
{
   return common::CRC16::Calc(bytes);
}

// Waits `ms` of the monotonic clock, polling the wait throughout (the
// display's GUI wait keeps the instruments going). Short sleeps between polls
// keep the waiting thread from spinning.
inline void WaitMs(std::uint32_t ms, common::Wait& waiting)
{
   const std::uint32_t start = common::GetTime();
   for (;;) {
      waiting.Poll();
      if (common::MsSince(start, common::GetTime()) >= ms) {
         return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
   }
}

// The first step of a blocking transfer: waits up to a second (10 x 100 ms)
// for a requester still busy with an earlier transfer. ServiceNotAvailable
// without a requester, Busy when it stays busy, otherwise Success.
template <typename Request>
Error WaitWhileActive(const Request* request, common::Wait& waiting)
{
   constexpr int BusyWaits = 10;
   if (request == nullptr) {
      return Error::ServiceNotAvailable;
   }
   for (int i = 0; i < BusyWaits && IsActive(request->GetState()); ++i) {
      WaitMs(100, waiting);
   }
   return IsActive(request->GetState()) ? Error::Busy : Error::Success;
}

} // namespace can::service
