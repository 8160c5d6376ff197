#include "can/receiver/ConsoleReceiver.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace can {

int ConsoleReceiver::GetExistingOrEmptyIndex(std::uint8_t key) const noexcept
{
   const unsigned b = key ^ (key >> 4);
   const unsigned first = ((b * 7u) ^ ((b * 39u) >> 3)) & (EntryCount - 1);
   for (unsigned i = 0; i < EntryCount; ++i) {
      const unsigned slot = (first + i) & (EntryCount - 1);
      if (m_keys[slot] == key || m_keys[slot] == 0) {
         return static_cast<int>(slot);
      }
   }
   return -1;
}

void ConsoleReceiver::Store(const Message& m)
{
   const std::uint8_t node = m.GetSource();
   if (node == 0) {
      return; // 0 marks a free entry; no unit sends from node 0
   }
   std::lock_guard lock(m_mutex);
   const int index = GetExistingOrEmptyIndex(node);
   if (index < 0) {
      return;
   }
   const auto slot = static_cast<std::size_t>(index);
   std::string& text = m_texts[slot];
   if (m_keys[slot] == 0) {
      m_keys[slot] = node;
      text.clear();
      text.reserve(MaxText + 1);
   }
   // Text is in data bytes 1-7, as far as the frame really carries bytes.
   const unsigned end = std::min<unsigned>(m.GetLength(), static_cast<unsigned>(m.data.size()));
   for (unsigned i = 1; i < end && m.data[i] != 0; ++i) {
      if (text.size() > MaxText) {
         text.erase(0, DropChunk);
      }
      text.push_back(static_cast<char>(m.data[i]));
   }
}

std::string ConsoleReceiver::Take(std::uint8_t node)
{
   std::string taken;
   {
      std::lock_guard lock(m_mutex);
      if (node == 0) {
         return taken;
      }
      const int index = GetExistingOrEmptyIndex(node);
      if (index < 0 || m_keys[static_cast<std::size_t>(index)] != node) {
         return taken;
      }
      taken.swap(m_texts[static_cast<std::size_t>(index)]);
      m_texts[static_cast<std::size_t>(index)].reserve(MaxText + 1);
   }
   if (!taken.empty()) {
      TARVO_LOG(can, "Take string size {}", static_cast<unsigned>(taken.size()));
   }
   return taken;
}

} // namespace can
