#pragma once

#include "foundation/log/RepeatLimiter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

namespace vazu::gdl90 {

// A message framed for the line: flag, the message and its check (least
// significant byte first) with 0x7E and 0x7D escaped, flag.
std::vector<std::uint8_t> EncodeFrame(std::span<const std::uint8_t> message);

// The good frames waiting for the parser, oldest first: message id and
// payload, without flags and check sequence.
class Container
{
public:
   static constexpr std::size_t MaxFrames = 2048;
   static constexpr std::size_t TrimFrames = 409;

   // Past MaxFrames the TrimFrames oldest go at once.
   void PushBack(std::vector<std::uint8_t> const& frame);
   // Empty when nothing is queued.
   std::vector<std::uint8_t> PopFront();
   std::size_t GetSize() const;

private:
   mutable std::mutex m_mutex;
   std::deque<std::vector<std::uint8_t>> m_frames;
};

// The framing state machine of the GDL 90 byte stream: flag 0x7E around
// each frame, 0x7D escapes the next byte (XOR 0x20), the last two bytes are
// the frame check, least significant first. A flag that closes a frame
// also opens the next one, as in HDLC, so frames sharing a flag survive.
class Receiver
{
public:
   static constexpr std::uint8_t Flag = 0x7E;
   static constexpr std::uint8_t Escape = 0x7D;
   // The longest message is an uplink (436 bytes) plus its check.
   static constexpr std::size_t MaxFrameBytes = 438;

   enum class State : std::uint8_t
   {
      WaitFlag, // before the first flag, or after an overlong frame
      Collect,  // inside a frame
      Escaped,  // the previous byte was 0x7D
   };

   Receiver();

   void Process(const std::uint8_t* data, unsigned len);
   void Process(std::span<const std::uint8_t> data) { Process(data.data(), static_cast<unsigned>(data.size())); }
   void ProcessByte(std::uint8_t ch);
   void ResetIn() noexcept;

   Container& GetQueue() noexcept { return m_queue; }
   State GetState() const noexcept { return m_state; }
   std::uint32_t GetGoodFrames() const noexcept { return m_goodFrames; }
   std::uint32_t GetCrcErrors() const noexcept { return m_crcErrors; }
   std::uint32_t GetOverruns() const noexcept { return m_overruns; }

private:
   void CloseFrame();

   std::vector<std::uint8_t> m_in;
   State m_state = State::WaitFlag;
   Container m_queue;
   std::uint32_t m_goodFrames = 0;
   std::uint32_t m_crcErrors = 0;
   std::uint32_t m_overruns = 0;
   common::log::RepeatLimiter m_crcLog;
};

} // namespace vazu::gdl90
