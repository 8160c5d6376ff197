#pragma once

#include <flatbuffers/flatbuffers.h>

#include <cstdint>

namespace option {

// A pen of the airspace styles and the map layers: ARGB colour, Qt pen style
// (0 none, 1 solid, 2 dash, 3 dot) and width in pixels.
struct Pen
{
   std::uint32_t color = 0;
   std::uint8_t style = 1;
   float width = 1.0f;

   friend bool operator==(const Pen&, const Pen&) = default;
};

// A colour that means "none": no band, no fill, no outline colour.
inline constexpr std::uint32_t NoColor = 0x00FFFFFE;

namespace serialize {

namespace fbs {
struct PenFB;
}

flatbuffers::Offset<fbs::PenFB> MakePen(flatbuffers::FlatBufferBuilder& fbb, const Pen& pen);
Pen ParsePen(const fbs::PenFB& pen) noexcept;

} // namespace serialize

} // namespace option
