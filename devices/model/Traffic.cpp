/*
 * Keeps received blocks as raw bytes with a count of those accepted, and the own position and
 * flying state of the latest traffic update.
 */
#include "devices/model/Traffic.h"

namespace vazu::traffic {

bool BlockStore::Update(std::span<const std::uint8_t> data)
{
   if (data.size() > MaxBytes) {
      return false;
   }
   // An empty block is accepted too: it clears the bytes and still counts as an update.
   m_bytes.assign(data.begin(), data.end());
   ++m_updates;
   return true;
}

Module::Module(const std::function<void(std::string_view)>& play, std::string&& alertSound, int alertRepeatMs,
               std::string&& newTargetSound, int newTargetRepeatMs)
   : m_play(play),
     m_alertSound(std::move(alertSound)),
     m_newTargetSound(std::move(newTargetSound)),
     m_alertRepeatMs(alertRepeatMs),
     m_newTargetRepeatMs(newTargetRepeatMs)
{
}

void Module::Update(const map::Coordinate3D& own, const option::Traffic&, bool flying)
{
   m_own = own;
   m_flying = flying;
   ++m_updates;
}

} // namespace vazu::traffic
