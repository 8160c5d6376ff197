#pragma once

#include "options/flash/StackAllocator.h"

#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <span>

// What all unit flash blocks share: a bare FlatBuffers buffer (no identifier,
// no size prefix, no envelope) built at the end of the caller's buffer, and
// read only after the FlatBuffers Verifier passed it (the bytes come from a
// unit over the bus).
namespace flash {

using Builder = flatbuffers::FlatBufferBuilder;

// Builds one block into buffer: make(builder) creates the root table and
// returns its offset. The finished block is the returned sub-span, which ends
// where buffer ends. A block that does not fit gives an empty span and a
// message naming `what`: a caller never pushes a half-built block.
template <typename Make>
std::span<std::uint8_t> BuildBlock(std::span<std::uint8_t> buffer, const char* what, Make&& make);

// The root table of a received block after the Verifier passed it; null
// (with a message naming `what`) for an empty, cut or malformed block.
template <typename Table>
const Table* VerifiedRoot(std::span<const std::uint8_t> block, const char* what);

namespace detail {
void ReportTooSmall(const char* what, std::size_t bufferSize, std::size_t asked);
void ReportUnverified(const char* what, std::size_t size);
} // namespace detail

template <typename Make>
std::span<std::uint8_t> BuildBlock(std::span<std::uint8_t> buffer, const char* what, Make&& make)
{
   flatbuffers::StackAllocator allocator(buffer);
   try {
      // Initial size the whole buffer, alignment 8, defaults not written,
      // equal vtables shared: the allocator grants the buffer exactly once.
      Builder builder(buffer.size(), &allocator, false, 8);
      builder.ForceDefaults(false);
      builder.DedupVtables(true);
      const auto root = make(builder);
      builder.Finish(root);
      const std::size_t size = builder.GetSize();
      return buffer.subspan(buffer.size() - size, size);
   } catch (const flatbuffers::StackAllocator::Full& full) {
      detail::ReportTooSmall(what, buffer.size(), full.asked);
      return {};
   }
}

template <typename Table>
const Table* VerifiedRoot(std::span<const std::uint8_t> block, const char* what)
{
   if (block.empty() || block.data() == nullptr) {
      return nullptr; // nothing received: the record stays as it was
   }
   flatbuffers::Verifier verifier(block.data(), block.size());
   if (!verifier.VerifyBuffer<Table>(nullptr)) {
      detail::ReportUnverified(what, block.size());
      return nullptr;
   }
   return flatbuffers::GetRoot<Table>(block.data());
}

} // namespace flash
