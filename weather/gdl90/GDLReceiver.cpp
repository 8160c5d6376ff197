/*
 * Turns a GDL 90 byte stream into checked messages and frames messages for sending. The receiver
 * keeps its state between calls, so a frame may arrive in pieces of any size; escapes are undone
 * as bytes come in, and the closing flag triggers the check and the queueing. The queue has its
 * own lock and can be emptied from another thread, while the receiver's state and counters have
 * none.
 */
#include "weather/gdl90/GDLReceiver.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"

namespace vazu::gdl90 {

std::vector<std::uint8_t> EncodeFrame(std::span<const std::uint8_t> message)
{
   // Taken over the plain message, before escaping. The check bytes are escaped as well: a 0x7E
   // among them goes out as 7D 5E.
   const std::uint16_t fcs = common::CRC16_GDL90::Calc(message);
   const std::uint8_t check[2] = {static_cast<std::uint8_t>(fcs), static_cast<std::uint8_t>(fcs >> 8)};
   std::vector<std::uint8_t> out{Receiver::Flag};
   out.reserve(message.size() + 8);
   const auto put = [&out](std::uint8_t b) {
      if (b == Receiver::Flag || b == Receiver::Escape) {
         out.push_back(Receiver::Escape);
         out.push_back(static_cast<std::uint8_t>(b ^ 0x20));
      } else {
         out.push_back(b);
      }
   };
   for (const std::uint8_t b : message) {
      put(b);
   }
   put(check[0]);
   put(check[1]);
   out.push_back(Receiver::Flag);
   return out;
}

void Container::PushBack(std::vector<std::uint8_t> const& frame)
{
   std::lock_guard lock(m_mutex);
   m_frames.push_back(frame);
   if (m_frames.size() > MaxFrames) {
      // The 2049th frame sets this off and leaves 1640.
      m_frames.erase(m_frames.begin(), m_frames.begin() + TrimFrames);
   }
}

std::vector<std::uint8_t> Container::PopFront()
{
   std::lock_guard lock(m_mutex);
   if (m_frames.empty()) {
      return {};
   }
   std::vector<std::uint8_t> frame = std::move(m_frames.front());
   m_frames.pop_front();
   return frame;
}

std::size_t Container::GetSize() const
{
   std::lock_guard lock(m_mutex);
   return m_frames.size();
}

Receiver::Receiver()
{
   m_in.reserve(MaxFrameBytes);
}

void Receiver::Process(const std::uint8_t* data, unsigned len)
{
   for (unsigned i = 0; i < len; ++i) {
      ProcessByte(data[i]);
   }
}

void Receiver::ResetIn() noexcept
{
   m_in.clear();
   m_state = State::WaitFlag;
}

void Receiver::CloseFrame()
{
   // Two bytes or fewer hold no message, so flags in a row pass without counting as errors. Queued
   // frames therefore have at least one byte, and an empty result of PopFront can only mean an
   // empty queue.
   if (m_in.size() > 2) {
      const std::size_t length = m_in.size() - 2;
      const auto fcs = static_cast<std::uint16_t>(m_in[length] | (m_in[length + 1] << 8));
      if (common::CRC16_GDL90::Calc(std::span<const std::uint8_t>(m_in.data(), length)) == fcs) {
         m_in.resize(length);
         m_queue.PushBack(m_in);
         ++m_goodFrames;
      } else {
         // Limited: a noisy line or a hostile sender makes thousands a second.
         if (std::uint64_t held = 0; m_crcLog.Allow(held)) {
            TARVO_WARN(weather, "GDL 90 CRC mismatch.{}", common::log::Held(held));
         }
         ++m_crcErrors;
      }
   }
   // The closing flag opens the next frame.
   m_in.clear();
   m_state = State::Collect;
}

void Receiver::ProcessByte(std::uint8_t ch)
{
   if (m_state == State::WaitFlag) {
      if (ch == Flag) {
         m_in.clear();
         m_state = State::Collect;
      }
      return;
   }
   if (ch == Flag) { // wins over a pending escape
      CloseFrame();
      return;
   }
   if (m_state == State::Escaped) {
      // 7D 5E gives 7E here as data; the flag test above has already seen the raw byte.
      ch = static_cast<std::uint8_t>(ch ^ 0x20);
      m_state = State::Collect;
   } else if (ch == Escape) {
      m_state = State::Escaped;
      return;
   }
   // Counted after unescaping, so escape bytes do not use up the limit.
   if (m_in.size() >= MaxFrameBytes) {
      // No message is this long: the stream lost a flag. Start again at the
      // next one.
      ++m_overruns;
      ResetIn();
      return;
   }
   m_in.push_back(ch);
}

} // namespace vazu::gdl90
