/*
 * Packs metres and a shade level into 16-bit samples, reads them back, and moves a tile's samples
 * to and from LZO files under the tag Magic.
 */
#include "mapdata/elevation/ElevationTile.h"

#include "foundation/file/LzoFile.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qez {

float DecodeElevation(EleShade s) noexcept
{
   const float e = std::fma(static_cast<float>(GetCode(s)), 2.5f, -500.0f);
   return e == -500.0f ? 0.0f : e;
}

std::optional<float> FindElevation(EleShade s) noexcept
{
   if (!HasData(s)) {
      return std::nullopt;
   }
   return DecodeElevation(s);
}

EleShade EncodeElevation(float metres, std::uint32_t shade) noexcept
{
   const float code = std::round((metres + 500.0f) / 2.5f);
   // The NaN test comes first because clamp passes NaN through, and converting that to an integer
   // is undefined. 100 m gives 600 / 2.5 = code 240.
   const auto c = static_cast<EleShade>(std::clamp(std::isnan(code) ? 1.0f : code, 1.0f, 4095.0f));
   return static_cast<EleShade>(c | (std::min(shade, 15u) << 12));
}

bool Tile::Save(const std::string& path) const
{
   return file::CompressLZO(path, Magic, m_samples.data(), TileBytes);
}

bool Tile::Load(const std::string& path)
{
   // Decoded aside first: a broken file leaves the samples as they were.
   auto samples = std::make_unique<std::array<EleShade, TileSampleCount>>();
   if (!file::DecompressLZO(path, Magic, samples->data(), TileBytes)) {
      return false;
   }
   m_samples = *samples;
   return true;
}

bool Tile::Load(const qxz::Id& id)
{
   // The id is set even when the read fails; only the samples keep their old values.
   m_id = id;
   return Load(id.GetTileFileName(qxz::TileType::Elevation, true));
}

} // namespace qez
