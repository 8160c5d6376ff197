#pragma once

#include <flatbuffers/flatbuffers.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace flatbuffers {

// Hands the caller's buffer to a FlatBuffers builder, once. A block is built
// inside that buffer without touching the heap. When the builder asks for
// more (the block does not fit), it gets no null pointer to write through:
// the allocator throws StackAllocator::Full, which flash::BuildBlock turns
// into a failed build with a message.
class StackAllocator : public Allocator
{
public:
   struct Full
   {
      std::size_t asked = 0;
   };

   explicit StackAllocator(std::span<std::uint8_t> buffer) noexcept
      : m_start(buffer.data()), m_size(static_cast<std::uint32_t>(buffer.size()))
   {
   }

   std::uint8_t* allocate(std::size_t size) override;
   void deallocate(std::uint8_t* /*p*/, std::size_t /*size*/) override {}

   bool IsUsed() const noexcept { return m_used; }

private:
   std::uint8_t* m_start;
   std::uint32_t m_size;
   bool m_used = false;
};

} // namespace flatbuffers
