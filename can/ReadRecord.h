#pragma once

#include "can/Id.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace can {

// Signature of the values a frame showed (not their stamps) and of how many
// keys the store held (a value heard for the first time may fill a place
// that showed none): the count first, then each value in key order. The
// values a frame read and the store's values under the same keys are signed
// alike, so the two compare.
class ValueSignature
{
public:
   explicit constexpr ValueSignature(std::size_t keyCount) noexcept
      : m_hash((Basis ^ static_cast<std::uint64_t>(keyCount)) * Prime)
   {
   }
   constexpr void Add(std::uint32_t raw) noexcept { m_hash = (m_hash ^ raw) * Prime; }
   constexpr std::uint64_t Get() const noexcept { return m_hash; }

private:
   static constexpr std::uint64_t Basis = 14695981039346656037ull;
   static constexpr std::uint64_t Prime = 1099511628211ull;
   std::uint64_t m_hash;
};

// The values read on one thread while a record is open: what a frame showed,
// so that only a change of those values asks for the next one. Readers note
// each key with the raw register they got through Note, which does nothing
// on a thread without an open record. Records nest: the innermost one takes
// the notes.
class ReadRecord
{
public:
   // What a frame read: its keys, sorted and each once, and the signature of
   // the values it got under them.
   struct Shown
   {
      std::vector<ValueKey> keys;
      std::uint64_t signature = 0;
   };

   ReadRecord();
   ~ReadRecord();
   ReadRecord(const ReadRecord&) = delete;
   ReadRecord& operator=(const ReadRecord&) = delete;

   static void Note(ValueKey key, std::uint32_t raw) noexcept;

   // The reads noted so far, signed with the store's key count as the frame
   // saw it; the record starts empty again. A key read with different values
   // showed two of them at once: its signature then matches no store, so
   // one more frame follows.
   Shown Take(std::size_t keyCount);

private:
   struct Read
   {
      ValueKey key;
      std::uint32_t raw;
   };

   std::vector<Read> m_reads;
   ReadRecord* m_outer;
};

} // namespace can
