#pragma once

#include "mapdata/elevation/ElevationTile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qez {

// One side of the whole-globe cube map: n x n samples, row-major.
class CubemapSide
{
public:
   static constexpr const char* Magic = "QEZCUBEM";
   // The side the sphere renderer reads.
   static constexpr std::int32_t RendererSide = 1024;
   // In the order of the GL faces +X, -X, +Y, -Y, +Z, -Z.
   static constexpr std::array<const char*, 6> FileNames = {"World/XPlus.qez",  "World/XMinus.qez", "World/YPlus.qez",
                                                            "World/YMinus.qez", "World/ZPlus.qez",  "World/ZMinus.qez"};

   // n x n zero samples; a negative n counts as 0.
   explicit CubemapSide(std::int32_t n);

   // The full path of side i (0..5) below the elevation tile directory.
   static std::string GetFilePath(std::size_t side);

   std::int32_t GetSide() const noexcept { return m_n; }
   const std::vector<EleShade>& GetSamples() const noexcept { return m_samples; }

   // The samples stay as they were when the file does not read whole.
   bool Load(const std::string& path);
   // The sides are made outside the system: writes nothing.
   bool Save(const std::string& path) const;

private:
   std::int32_t m_n = 0;
   std::vector<EleShade> m_samples;
};

} // namespace qez
