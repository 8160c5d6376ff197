#pragma once

#include "can/Message.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace can {

// Collects the console text that units print (id 1900), one text per source
// node, for the console dialog, which takes it every 100 ms. Texts are kept
// as the bytes the unit sent; the reader decodes them.
class ConsoleReceiver
{
public:
   static constexpr std::size_t EntryCount = 32;
   static constexpr std::size_t MaxText = 511;   // a longer text loses its start before the next character
   static constexpr std::size_t DropChunk = 128; // characters dropped at once

   // Appends the characters of data bytes 1-7 (up to the first 0) to the
   // source node's text. Ignored when 32 other nodes hold all entries.
   void Store(const Message& m);

   // The node's collected text; the entry's text is empty afterwards.
   std::string Take(std::uint8_t node);

private:
   // Entry of a key: the key's own, the first free one on its probe path, or -1.
   int GetExistingOrEmptyIndex(std::uint8_t key) const noexcept;

   std::mutex m_mutex;
   std::array<std::uint8_t, EntryCount> m_keys{}; // 0 = free entry
   std::array<std::string, EntryCount> m_texts;
};

} // namespace can
