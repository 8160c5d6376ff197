#pragma once

#include "mapdata/tiles/AbstractTile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The terrain elevation model: tiles of 512 x 512 samples in the quadtree of
// the tile ids.
namespace qez {

// Bits 0-11 the elevation code c (c * 2.5 - 500 m), bits 12-15 the shade
// level stored with the data.
using EleShade = std::uint16_t;

// Code 0 (-500 m, below any land) marks samples without data; grids fill
// tiles they have no data for with it at full brightness.
inline constexpr EleShade NoDataSample = 0xF000;
inline constexpr std::int32_t TileSide = 512;
inline constexpr std::size_t TileSampleCount = std::size_t{TileSide} * TileSide;
inline constexpr std::uint32_t TileBytes = TileSampleCount * sizeof(EleShade);

constexpr std::uint16_t GetCode(EleShade s) noexcept
{
   return s & 0xFFFu;
}
constexpr bool HasData(EleShade s) noexcept
{
   return GetCode(s) != 0;
}
// The elevation in metres; code 0 reads 0 m, so callers that must not take
// missing terrain for sea level ask FindElevation.
float DecodeElevation(EleShade s) noexcept;
// The elevation, or nothing where the sample holds no data.
std::optional<float> FindElevation(EleShade s) noexcept;
// The code of an elevation in metres, limited to 1..4095 (never "no data").
EleShade EncodeElevation(float metres, std::uint32_t shade) noexcept;

class Tile : public qxz::AbstractTile
{
public:
   static constexpr const char* Magic = "qezTile";

   const qxz::Id& GetId() const noexcept { return m_id; }
   // Tile pixel (px, py): row 0 is the southern edge, column 0 the western.
   EleShade GetSample(std::int32_t px, std::int32_t py) const noexcept
   {
      return m_samples[static_cast<std::size_t>(py) * TileSide + static_cast<std::size_t>(px)];
   }
   const std::array<EleShade, TileSampleCount>& GetSamples() const noexcept { return m_samples; }
   std::array<EleShade, TileSampleCount>& GetSamples() noexcept { return m_samples; }

   bool Save(const std::string& path) const override;
   // The samples stay as they were when the file does not read whole.
   bool Load(const std::string& path) override;
   bool Load(const qxz::Id& id) override;

private:
   qxz::Id m_id;
   std::array<EleShade, TileSampleCount> m_samples{};
};

} // namespace qez
