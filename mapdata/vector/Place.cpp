/*
 * Implements map labels and the list that stores them. A label's rotation, line thicknesses and
 * scaled flag are packed into small bit fields, so the setters mask their input and preserve
 * neighbouring bits. Only name, type and coordinate go to file; the styling is not part of the
 * record.
 */
#include "mapdata/vector/Place.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/geometry/Triangulate.h"
#include "mapdata/vector/Records.h"

#include <cmath>

namespace qvz {

namespace {
// Version, name length, type and coordinate.
constexpr std::uint32_t PlaceMinBytes = 16;
constexpr std::uint16_t RotationMask = 0x3FF;

// The nearest integer of thickness * 128 (halves upwards), of which the
// callers keep the low bits.
std::uint64_t ThicknessSteps(float thickness) noexcept
{
   const double steps = std::floor(static_cast<double>(thickness) * 128.0 + 0.5);
   // The comparison is false for NaN and infinity, which yield 0, and keeps the cast in range.
   // Negative steps pass through the signed type, so their low bits are two's complement.
   return std::fabs(steps) < 1e15 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(steps)) : 0;
}
} // namespace

Place::Place(std::string name, std::int16_t type, const map::Coordinate2D& coordinate)
   : m_type(type), m_name(std::move(name)), m_coordinate(coordinate)
{
}

Place::Place(std::string name, std::int16_t type, std::int32_t longitude, std::int32_t latitude)
   : Place(std::move(name), type, geometry::ToCoordinate(gui::Point{longitude, latitude}))
{
}

std::int16_t Place::GetRotation() const noexcept
{
   // Sign-extend the 10-bit field.
   const int raw = m_rotation & RotationMask;
   // Fields 0 to 511 stand for themselves and 512 to 1023 for -512 to -1. Setting -90 stores 934,
   // and 934 - 1024 gives -90 again.
   return static_cast<std::int16_t>(raw >= 512 ? raw - 1024 : raw);
}

void Place::SetRotation(std::int16_t degrees) noexcept
{
   // The upper six bits of m_rotation are carried over unchanged.
   m_rotation = static_cast<std::uint16_t>((m_rotation & ~RotationMask)
                                           | (static_cast<std::uint16_t>(degrees) & RotationMask));
}

void Place::SetGlyphColor(std::uint32_t color, float thickness) noexcept
{
   m_glyphColor = color;
   // Eight bits hold steps 0 to 255: a thickness of 1.5 gives 192, while 2.0 gives 256 and keeps
   // 0.
   m_glyphThickness = static_cast<std::uint8_t>(ThicknessSteps(thickness) & 0xFF);
}

void Place::SetOutlineColor(std::uint32_t color, float thickness) noexcept
{
   m_outlineColor = color;
   // Bit 7 is the scaled flag and must survive, which leaves seven bits for the outline: 0.5 gives
   // 64.
   m_scaledOutline = static_cast<std::uint8_t>((m_scaledOutline & 0x80) | (ThicknessSteps(thickness) & 0x7F));
}

void Place::SetScaled(bool scaled) noexcept
{
   m_scaledOutline = static_cast<std::uint8_t>(scaled ? (m_scaledOutline | 0x80) : (m_scaledOutline & 0x7F));
}

std::uint16_t Place::GetPixelHeight(float scale) const noexcept
{
   if (!IsScaled()) {
      return m_pixelHeight;
   }
   // Rounds to the nearest pixel: height 15 at scale 2 gives 7.5 + 0.5 = 8.
   const float h = std::floor(m_pixelHeight / scale + 0.5f);
   // A zero scale produces infinity or NaN, and both fail this test and return 0, as does a height
   // beyond 16 bits.
   return h > 0 && h < 65536.0f ? static_cast<std::uint16_t>(h) : 0;
}

bool Place::Read(records::Reader& r)
{
   std::int32_t type = 0;
   if (!r.Version("qvz::Place") || !r.String(m_name) || !r.Get(type) || !r.Get(m_coordinate.longitude)
       || !r.Get(m_coordinate.latitude)) {
      return false;
   }
   // The file holds 32 bits, of which the low 16 are kept: 0xFFFFFFFF becomes -1, matching the
   // sign-extended value Write stores.
   m_type = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(type) & 0xFFFF));
   return true;
}

bool Place::Write(file::AbstractFile& f) const
{
   return file::Write(f, RecordVersion) && file::Write(f, std::string_view(m_name))
       && file::Write(f, std::int32_t{m_type}) && file::Write(f, m_coordinate.longitude)
       && file::Write(f, m_coordinate.latitude);
}

// ---------------------------------------------------------------------------

void PlaceCon::Add(const PlaceCon& other)
{
   m_places.insert(m_places.end(), other.m_places.begin(), other.m_places.end());
}

bool PlaceCon::Read(records::Reader& r)
{
   std::uint32_t count = 0;
   // The count has to pass this check before reserve uses it to allocate memory.
   if (!r.Version("qvz::PlaceCon") || !r.Get(count) || !r.Count(count, PlaceMinBytes)) {
      return false;
   }
   // Places are appended to those already held, and the ones read before a failure stay.
   m_places.reserve(m_places.size() + count);
   for (std::uint32_t i = 0; i < count; ++i) {
      Place p;
      if (!p.Read(r)) {
         return false;
      }
      m_places.push_back(std::move(p));
   }
   return true;
}

bool PlaceCon::Write(file::AbstractFile& f) const
{
   bool ok = file::Write(f, RecordVersion) && file::Write(f, static_cast<std::uint32_t>(m_places.size()));
   for (const Place& p : m_places) {
      // After the first failure the remaining places are skipped.
      ok = ok && p.Write(f);
   }
   return ok;
}

std::size_t PlaceCon::GetMemoryBytes() const noexcept
{
   std::size_t n = records::HeapBytes(m_places);
   for (const Place& p : m_places) {
      // Names beyond the string's own small buffer live on the heap.
      if (p.GetName().capacity() > std::string().capacity()) {
         // The extra byte is the terminator, which capacity() leaves out.
         n += p.GetName().capacity() + 1;
      }
   }
   return n;
}

} // namespace qvz
