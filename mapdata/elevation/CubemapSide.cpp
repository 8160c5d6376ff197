/*
 * Holds the samples of one cube face and fills them from a compressed file whose unpacked size is
 * fixed by the side given at construction.
 */
#include "mapdata/elevation/CubemapSide.h"

#include "foundation/file/LzoFile.h"

#include <algorithm>

namespace qez {

// The size is computed from the clamped m_n, and widened before the multiplication so that a large
// side does not overflow 32 bits.
CubemapSide::CubemapSide(std::int32_t n)
   : m_n(std::max(n, 0)), m_samples(static_cast<std::size_t>(m_n) * static_cast<std::size_t>(m_n), 0)
{
}

std::string CubemapSide::GetFilePath(std::size_t side)
{
   // at() throws std::out_of_range for a side above 5.
   return qxz::Id::GetTilePath(qxz::TileType::Elevation) + FileNames.at(side);
}

bool CubemapSide::Load(const std::string& path)
{
   // Unpacks into a second buffer and swaps only on success, so a failed load cannot leave
   // half-written samples; both buffers exist for a while.
   std::vector<EleShade> samples(m_samples.size());
   const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(EleShade));
   if (!file::DecompressLZO(path, Magic, samples.data(), bytes)) {
      return false;
   }
   m_samples.swap(samples);
   return true;
}

bool CubemapSide::Save(const std::string&) const
{
   return false;
}

} // namespace qez
