#include "gl/NameIdMap.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace opengl {

NameIdMap::NameIdMap(unsigned int buckets) : m_map(std::max(1u, buckets)) {}

int NameIdMap::Find(const std::string& name) const
{
   const auto it = m_map.find(name);
   return it == m_map.end() ? -1 : it->second;
}

bool NameIdMap::Add(std::string&& name, int id)
{
   if (name.empty()) {
      return true;
   }
   if (m_map.contains(name)) {
      TARVO_LOG(gl, "Trying to add duplicate key in TextureAtlas: {}", name);
      return false;
   }
   m_map.emplace(std::move(name), id);
   return true;
}

std::string NameIdMap::GetImageHash(const QImage& image)
{
   const auto length = static_cast<std::int32_t>(image.bytesPerLine() * image.height());
   return fmt::format("I{:#08x}", common::CRC32::Calc(image.constBits(), length));
}

std::string NameIdMap::GetPenVecHash(const std::vector<std::pair<float, QColor>>& stops)
{
   // The stops' bytes as they lie in memory: position and QColor (spec and
   // four 16-bit components), padding zeroed so that equal stops hash equal.
   struct Packed
   {
      float position;
      int spec;
      std::uint16_t a, r, g, b, pad;
   };
   std::vector<Packed> packed;
   packed.reserve(stops.size());
   for (const auto& [position, color] : stops) {
      const QRgba64 c = color.rgba64();
      packed.push_back({position, static_cast<int>(color.spec()), c.alpha(), c.red(), c.green(), c.blue(), 0});
   }
   const auto length = static_cast<std::int32_t>(packed.size() * sizeof(Packed));
   return fmt::format("P{:#08x}", common::CRC32::Calc(packed.data(), length));
}

} // namespace opengl
