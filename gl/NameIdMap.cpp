#include "gl/NameIdMap.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace opengl {

namespace {
// Position, spec and four 16-bit components.
constexpr std::size_t StopBytes = 4 + 4 + 4 * 2;
} // namespace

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
   // Each stop's fields one after the other (position, colour spec, alpha,
   // red, green, blue): no struct is copied whole, so no padding byte with
   // whatever the stack held can make equal stops hash apart.
   std::vector<unsigned char> bytes;
   bytes.reserve(stops.size() * StopBytes);
   const auto append = [&bytes](const auto& field) {
      const auto* p = reinterpret_cast<const unsigned char*>(&field);
      bytes.insert(bytes.end(), p, p + sizeof(field));
   };
   for (const auto& [position, color] : stops) {
      const QRgba64 c = color.rgba64();
      append(position);
      append(static_cast<std::int32_t>(color.spec()));
      append(c.alpha());
      append(c.red());
      append(c.green());
      append(c.blue());
   }
   const auto length = static_cast<std::int32_t>(bytes.size());
   return fmt::format("P{:#08x}", common::CRC32::Calc(bytes.data(), length));
}

} // namespace opengl
