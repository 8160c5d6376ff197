#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionPen.h"
#include "options/OptionSerialize.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace option {

// A procedure layer drawn from the vector map data.
struct OFMLayer
{
   Pen pen; // colour as opaque 24-bit RGB
   bool shown = true;

   friend bool operator==(const OFMLayer&, const OFMLayer&) = default;
};

// The moving map's settings (option block 100). Single-value fields are read
// directly and changed with Set (dirty rule).
class Maps : public Base
{
public:
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   // The kinds of map data, numbered as the map data numbers them.
   enum class Type : std::uint8_t
   {
      VectorTerrain = 0, // "Vector/terrain maps"
      Raster = 1,        // "Raster maps"
      Approach = 2,      // "Approach maps"
      Database = 3,      // "Vazu database"
   };
   static constexpr std::size_t TypeCount = 4;
   static constexpr std::size_t LayerCount = 5; // transit, holding, traffic circuit, arrival, departure

   Maps();

   // The ids of the charts of a type that the pilot switched off; only the
   // raster and approach lists are stored.
   const std::vector<std::uint32_t>& GetDisVec(Type type) const noexcept;
   std::vector<std::uint32_t>& GetDisVec(Type type) noexcept;
   bool IsDisabled(Type type, std::uint32_t id) const noexcept;
   // Removes the id when present, else appends it; marks the block dirty.
   void ToggleDisabled(Type type, std::uint32_t id);
   // Drops every id not among the charts present; dirty only when one went.
   void ClearDisabledInactive(Type type, const std::vector<std::uint32_t>& present);

   std::array<OFMLayer, LayerCount> layers;
   std::string aircraftSymbol = "HighWing-White";
   std::string terrainColours = "Soar Type 1";
   std::uint8_t orientation = 1; // 0 heading up, 1 tracking up, 2 north up
   std::uint8_t heliports = 0;   // 0 hide, 1 symbol only, 2 symbol and text
   bool rasterCharts = true;
   bool showEnginePanel = true;
   bool showTerrainProfile = true;
   float weatherAlpha = 0.5f;
   float approachAlpha = 0.6f;

private:
   std::array<std::vector<std::uint32_t>, TypeCount> m_disabled;
};

namespace serialize {

class Maps : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
