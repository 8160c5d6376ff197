#pragma once

// The block steps shared by the pull and the push: the bytes of a transfer go
// in blocks of 1024, each announced by a header with its number and CRC-16 and
// carried by data frames of up to 8 bytes. The receiving end (the pull
// requester, the push responder) checks every block and asks for the next one
// or the same one again; the sending end (the pull responder, the push
// requester) sends the block it is asked for.

#include "can/Message.h"
#include "can/service/pull/TransferFrame.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace can::service {

// The receiving end's record of the block under way.
class IncomingBlocks
{
public:
   // What a data frame left the receiver to do.
   enum class Step : std::uint8_t
   {
      Ignored,  // no block header announced a block: the frame is not taken
      More,     // the block wants more bytes
      Again,    // the block is complete but its CRC-16 differs: ask for it again
      Next,     // the block is good: ask for the next one
      Complete, // the last block is good: every byte is in
   };

   // A transfer of `size` bytes begins; block 0 comes first, unasked.
   void Start(std::uint32_t size) noexcept
   {
      m_size = size;
      Expect(0);
      m_receiving = false;
   }
   // `block` is asked for: it is the one expected now, from its first byte.
   void Expect(std::uint32_t block) noexcept
   {
      m_block = block;
      m_received = 0;
   }
   // No data frame is taken until the next header.
   void Stop() noexcept { m_receiving = false; }

   // A block header; false when it is not for the block expected.
   bool TakeHeader(std::uint32_t block, std::uint16_t crc16) noexcept
   {
      if (block != m_block) {
         return false;
      }
      m_receiving = true;
      m_received = 0; // a header starts its block
      m_crc16 = crc16;
      return true;
   }

   // A data frame: its payload goes into the block's place in `buffer` (which
   // holds the whole transfer), never past the block's end.
   Step TakeData(const Message& m, std::uint8_t* buffer) noexcept
   {
      if (!m_receiving) {
         return Step::Ignored;
      }
      const std::uint32_t length = GetBlockLength(m_size, m_block);
      const std::uint32_t n = std::min({8u, length - m_received, GetPayloadLength(m)});
      std::copy_n(m.data.begin(), n, buffer + GetBlockOffset(m_block) + m_received);
      m_received += n;
      if (m_received < length) {
         return Step::More;
      }
      m_receiving = false;
      const std::span<const std::uint8_t> block(buffer + GetBlockOffset(m_block), length);
      if (GetCRC16(block) != m_crc16) {
         return Step::Again;
      }
      return m_block + 1u < GetBlockCount(m_size) ? Step::Next : Step::Complete;
   }

   std::uint32_t GetSize() const noexcept { return m_size; }
   std::uint32_t GetBlock() const noexcept { return m_block; }

private:
   std::uint32_t m_size = 0;
   std::uint32_t m_block = 0;
   std::uint32_t m_received = 0;
   std::uint16_t m_crc16 = 0;
   bool m_receiving = false;
};

// The receiving end of a transfer, shared by the pull requester and the push
// responder: the buffer for every byte (owned here), the block under way,
// the CRC-32 the sending end announced and the time the transfer last
// advanced. The service keeps its lock and states; this asks for blocks.
class BlockReceiver
{
public:
   using Step = IncomingBlocks::Step;

   explicit BlockReceiver(std::uint32_t capacity)
      : m_storage(std::make_unique<std::uint8_t[]>(std::max<std::uint32_t>(capacity, 1)))
   {
   }

   std::uint8_t* GetBuffer() noexcept { return m_storage.get(); }

   // A transfer of `size` bytes with this CRC-32 of all of them begins.
   void Start(std::uint32_t size, std::uint32_t crc32) noexcept
   {
      m_blocks.Start(size);
      m_crc32 = crc32;
      MarkProgress();
   }
   void Stop() noexcept { m_blocks.Stop(); }
   bool TakeHeader(std::uint32_t block, std::uint16_t crc16) noexcept { return m_blocks.TakeHeader(block, crc16); }

   // A data frame; every step but Ignored is progress.
   Step TakeData(const Message& m) noexcept
   {
      const Step step = m_blocks.TakeData(m, m_storage.get());
      if (step != Step::Ignored) {
         MarkProgress();
      }
      return step;
   }

   // After Again or Next: asks `peer` for the same block or the next one
   // with a block frame on `id`; false when the bus did not take it.
   template <typename Sender>
   bool RequestBlock(Step step, const Sender& sender, Id id, std::uint8_t peer, std::uint16_t dii)
   {
      const std::uint32_t block = m_blocks.GetBlock() + (step == Step::Next ? 1u : 0u);
      m_blocks.Expect(block);
      return sender.PostMessage(
         MakeControlFrame(id, sender.GetNodeId(), peer, MakeWord0(block, dii, ControlCode::Block), 0));
   }

   // After Complete: every byte, and the CRC-32 they have (sent back in the
   // final check).
   std::span<const std::uint8_t> GetBytes() const noexcept { return {m_storage.get(), m_blocks.GetSize()}; }
   std::uint32_t GetReceivedCRC32() const noexcept { return GetCRC32(GetBytes()); }
   bool IsAnnounced(std::uint32_t crc32) const noexcept { return crc32 == m_crc32; }

   std::uint32_t GetSize() const noexcept { return m_blocks.GetSize(); }
   // The last time the transfer advanced (ms of the monotonic clock).
   std::uint32_t GetProgressMs() const noexcept { return m_progressMs.load(std::memory_order_acquire); }
   void MarkProgress() noexcept { m_progressMs.store(common::GetMonotonicMs(), std::memory_order_release); }

private:
   std::unique_ptr<std::uint8_t[]> m_storage;
   IncomingBlocks m_blocks;
   std::uint32_t m_crc32 = 0;
   std::atomic<std::uint32_t> m_progressMs{0};
};

// The sending end's record of the block under way. The bytes of the transfer
// (`bytes`, all of them) stay with the service.
class OutgoingBlocks
{
public:
   // `block` goes out next, from its first byte.
   void Select(std::uint32_t block) noexcept
   {
      m_block = block;
      m_sent = 0;
   }

   // The header of the block: its number and the CRC-16 of its bytes.
   Message MakeHeader(std::span<const std::uint8_t> bytes, Id id, std::uint8_t source, std::uint8_t destination,
                      std::uint16_t dii) const noexcept
   {
      const std::span<const std::uint8_t> block = bytes.subspan(GetBlockOffset(m_block),
                                                                GetBlockLength(Size(bytes), m_block));
      return MakeControlFrame(id, source, destination, MakeWord0(m_block, dii, ControlCode::Block), GetCRC16(block));
   }

   // The next data frame of the block; Advance once the bus took it.
   Message MakeData(std::span<const std::uint8_t> bytes, Id id, std::uint8_t source,
                    std::uint8_t destination) const noexcept
   {
      return MakeDataFrame(id, source, destination,
                           bytes.subspan(GetBlockOffset(m_block) + m_sent, GetNextLength(bytes)));
   }
   void Advance(std::span<const std::uint8_t> bytes) noexcept { m_sent += GetNextLength(bytes); }

   // Every byte of the block went out.
   bool IsBlockSent(std::span<const std::uint8_t> bytes) const noexcept
   {
      return m_sent >= GetBlockLength(Size(bytes), m_block);
   }
   std::uint32_t GetBlock() const noexcept { return m_block; }

private:
   static std::uint32_t Size(std::span<const std::uint8_t> bytes) noexcept
   {
      return static_cast<std::uint32_t>(bytes.size());
   }
   std::uint32_t GetNextLength(std::span<const std::uint8_t> bytes) const noexcept
   {
      return std::min(8u, GetBlockLength(Size(bytes), m_block) - m_sent);
   }

   std::uint32_t m_block = 0;
   std::uint32_t m_sent = 0;
};

} // namespace can::service
