#pragma once

#include "can/Id.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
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
// the notes. Sources outside the store (common::ChangeCount) note their
// change count under a key of their own the same way.
//
// A reader that shows a float register so that small moves do not show
// (a bar's fill by less than half a pixel) may give the read it just made
// room to move (TolerateLast); an exact read of the key made before it
// keeps none. The notes a reader makes for one value (a parameter notes the
// register its getter read, and the getter notes it too) are one read: open
// a OneRead around them. A key every read of which had room asks for
// a frame only once it has moved as far from the value drawn as the least
// room given. The one reader that decides for the whole frame how finely a
// value shows (the moving map for the position) gives all reads of the
// key room at once (Tolerate).
class ReadRecord
{
public:
   // A float value drawn, and how far the register may move from it while
   // the picture stays the same (strictly less than room).
   struct Tolerance
   {
      ValueKey key;
      float drawn;
      float room;
   };

   // What a frame read: its keys, sorted and each once, and the signature of
   // the values it got under them; the keys read with room to move are
   // apart, in tolerated (sorted too).
   struct Shown
   {
      std::vector<ValueKey> keys;
      std::uint64_t signature = 0;
      std::vector<Tolerance> tolerated;
   };

   // While it lives, the notes of its thread's open record are one read.
   class OneRead
   {
   public:
      OneRead() noexcept;
      ~OneRead();
      OneRead(const OneRead&) = delete;
      OneRead& operator=(const OneRead&) = delete;

   private:
      ReadRecord* m_record;
   };

   ReadRecord();
   ~ReadRecord();
   ReadRecord(const ReadRecord&) = delete;
   ReadRecord& operator=(const ReadRecord&) = delete;

   static void Note(ValueKey key, std::uint32_t raw) noexcept;
   // The register under key holds a float shown so that a change smaller
   // than room leaves the picture as it is: for the last read of the key
   // noted (TolerateLast), or for all the frame's reads of it (Tolerate).
   // Room that is not a positive number gives none.
   static void TolerateLast(ValueKey key, float room) noexcept;
   static void Tolerate(ValueKey key, float room) noexcept;

   // The reads noted so far, signed with the store's key count as the frame
   // saw it; the record starts empty again. A key read with different values
   // showed two of them at once: its signature then matches no store, so
   // one more frame follows; such a key, one read without room too, and
   // one whose register is no finite float, is signed exactly.
   Shown Take(std::size_t keyCount);

private:
   struct Read
   {
      ValueKey key;
      std::uint32_t raw;
      std::uint32_t read; // the notes of one read share it
      float room = 0.0f;
   };

   std::vector<Read> m_reads;
   // The change counters noted since the last Take (bit n for the key
   // (n + 1) << 11) and the count each was last noted at.
   std::uint32_t m_countersNoted = 0;
   std::array<std::uint32_t, 32> m_counterCounts{};
   std::uint32_t m_readCount = 0;
   int m_oneRead = 0; // OneReads open
   std::vector<std::pair<ValueKey, float>> m_rooms;
   ReadRecord* m_outer;
};

} // namespace can
