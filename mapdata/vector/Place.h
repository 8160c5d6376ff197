#pragma once

#include "foundation/geometry/Coordinate2D.h"
#include "mapdata/vector/Records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace file {
class AbstractFile;
}

namespace qvz {

// One label. Files carry its type, name and coordinate; the drawing fields
// (rotation, colours, height, thicknesses) start at zero and are the
// renderer's.
class Place
{
public:
   Place() = default;
   Place(std::string name, std::int16_t type, const map::Coordinate2D& coordinate);
   // Longitude and latitude in 1e-7 degree.
   Place(std::string name, std::int16_t type, std::int32_t longitude, std::int32_t latitude);

   std::int16_t GetType() const noexcept { return m_type; }
   const std::string& GetName() const noexcept { return m_name; }
   const map::Coordinate2D& GetCoordinate() const noexcept { return m_coordinate; }

   // Signed 10-bit angle in whole degrees (0: not rotated).
   std::int16_t GetRotation() const noexcept;
   void SetRotation(std::int16_t degrees) noexcept;

   void SetGlyphColor(std::uint32_t color, float thickness) noexcept;
   std::uint32_t GetGlyphColor() const noexcept { return m_glyphColor; }
   float GetGlyphThickness() const noexcept { return m_glyphThickness / 128.0f; }
   // Keeps only 7 bits of thickness * 128: 1.0 reads back as 0.
   void SetOutlineColor(std::uint32_t color, float thickness) noexcept;
   std::uint32_t GetOutlineColor() const noexcept { return m_outlineColor; }
   float GetOutlineThickness() const noexcept { return (m_scaledOutline & 0x7F) / 128.0f; }
   void SetScaled(bool scaled) noexcept;
   bool IsScaled() const noexcept { return (m_scaledOutline & 0x80) != 0; }
   void SetPixelHeight(std::uint16_t height) noexcept { m_pixelHeight = height; }
   // The height as set, or divided by the scale when the scaled flag is set.
   std::uint16_t GetPixelHeight(float scale) const noexcept;

   // The record "qvz::Place": the type is stored as a signed 32-bit value,
   // of which the reader keeps the low 16 bits.
   bool Read(records::Reader& r);
   bool Write(file::AbstractFile& f) const;

private:
   std::int16_t m_type = -1;
   std::uint16_t m_rotation = 0;
   std::string m_name;
   map::Coordinate2D m_coordinate;
   std::uint32_t m_glyphColor = 0;
   std::uint32_t m_outlineColor = 0;
   std::uint16_t m_pixelHeight = 0;
   std::uint8_t m_glyphThickness = 0;
   std::uint8_t m_scaledOutline = 0;
};

// Labels in file order.
class PlaceCon
{
public:
   void Add(const Place& place) { m_places.push_back(place); }
   void Add(const PlaceCon& other);

   const std::vector<Place>& Get() const noexcept { return m_places; }
   std::size_t GetCount() const noexcept { return m_places.size(); }
   void Clear() noexcept { m_places.clear(); }

   // The record "qvz::PlaceCon"; a damaged place ends the read with false.
   bool Read(records::Reader& r);
   bool Write(file::AbstractFile& f) const;
   std::size_t GetMemoryBytes() const noexcept;

private:
   std::vector<Place> m_places;
};

} // namespace qvz
