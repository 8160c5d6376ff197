/*
 * Computes overlaps and covers of spans on a circle and builds on them the extents in longitude,
 * latitude and altitude. The common functions work for any period; the rect functions pair them
 * with plain minimum and maximum on latitude, and the cube functions add altitude in the same way.
 * Longitudes are wrapped to positive values before they enter a span and back to signed ones when
 * edges are asked for. Emptiness is a negative width or an inverted range, and the record
 * functions at the end store edges instead of widths.
 */
#include "mapdata/geo/BoundingRect.h"

#include "foundation/file/AbstractFile.h"

#include <algorithm>
#include <cmath>

namespace common {

namespace {

using Span = CircularValueSpan<float>;

float End(const Span& s) noexcept
{
   return s.start + s.width;
}

// The largest width a union may have. A width equal to the period would reduce the end onto the
// start, and a full circle would look like a single point.
float Below(float period) noexcept
{
   return std::nextafter(period, 0.0f);
}

// The end reduced by one period when it reaches the period.
float ReducedEnd(const Span& s) noexcept
{
   const float end = End(s);
   return end >= s.period ? end - s.period : end;
}

// Takes unreduced ends and brings the start back below the period. Equal start and end give width
// 0, a touching point, which is not empty.
Span Overlap(float period, float start, float end) noexcept
{
   if (start > end) {
      return {period, 0, -1};
   }
   return {period, start >= period ? start - period : start, end - start};
}

} // namespace

Span Intersection(const Span& a, const Span& b) noexcept
{
   const float p = a.period;
   if (a.IsEmpty() || b.IsEmpty()) {
      return {p, 0, -1};
   }
   const bool aWraps = End(a) >= p;
   const bool bWraps = End(b) >= p;
   // Two spans that both wrap, or both do not, can be compared on one unrolled axis as they stand.
   if (aWraps == bWraps) {
      return Overlap(p, std::max(a.start, b.start), std::min(End(a), End(b)));
   }
   const Span& w = aWraps ? a : b;
   const Span& n = aWraps ? b : a;
   const Span first = Overlap(p, std::max(w.start, n.start), std::min(End(w), End(n)));
   if (!first.IsEmpty()) {
      return first;
   }
   // The plain span is tried again one period later. With period 360, 350 to 370 against 5 to 15
   // finds nothing at first; moved to 365 to 375 it overlaps from 365 to 370, returned as start 5,
   // width 5.
   return Overlap(p, std::max(w.start, n.start + p), std::min(End(w), End(n) + p));
}

Span Union(const Span& a, const Span& b) noexcept
{
   if (a.IsEmpty()) {
      return b;
   }
   if (b.IsEmpty()) {
      return a;
   }
   const float p = a.period;
   const float pMax = Below(p);
   const auto widthTo = [p, pMax](float end, float start) {
      float w = end - start;
      if (w < 0) {
         w += p;
      }
      return std::min(w, pMax);
   };
   const Span i = Intersection(a, b);
   const float aE = ReducedEnd(a);
   const float bE = ReducedEnd(b);
   // Disjoint spans can be joined across either gap, and the shorter cover wins. With period 360,
   // 10 to 20 and 340 to 350 give width 340 from 10 or width 40 from 340. On equal widths the
   // smaller start decides, so the argument order does not matter.
   if (i.IsEmpty()) {
      const Span candidateA{p, a.start, widthTo(bE, a.start)};
      const Span candidateB{p, b.start, widthTo(aE, b.start)};
      if (candidateA.width != candidateB.width) {
         return candidateA.width < candidateB.width ? candidateA : candidateB;
      }
      return a.start <= b.start ? candidateA : candidateB;
   }
   // Spans meeting end to start are laid one after the other; if they meet at both ends they fill
   // the circle. A zero overlap without such a meeting, as when a single point lies inside the
   // other span, goes on below.
   if (i.width == 0) {
      if (aE == b.start) {
         if (bE == a.start) {
            return {p, std::min(a.start, b.start), pMax};
         }
         return {p, a.start, widthTo(bE, a.start)};
      }
      if (bE == a.start) {
         return {p, b.start, widthTo(aE, b.start)};
      }
   }
   const bool aWraps = End(a) >= p;
   const bool bWraps = End(b) >= p;
   if (aWraps == bWraps) {
      const float start = std::min(a.start, b.start);
      return {p, start, std::min(std::max(End(a), End(b)) - start, pMax)};
   }
   const Span& w = aWraps ? a : b;
   const Span& n = aWraps ? b : a;
   // The plain span is placed as it is and one period later, and the shorter cover is kept. With
   // period 360, 350 to 370 and 5 to 15 give width 365 from 5 or width 25 from 350.
   const float start1 = std::min(w.start, n.start);
   const float width1 = std::max(End(w), End(n)) - start1;
   const float start2 = std::min(w.start, n.start + p);
   const float width2 = std::max(End(w), End(n) + p) - start2;
   if (width2 < width1) {
      return {p, start2, std::min(width2, pMax)};
   }
   return {p, start1, std::min(width1, pMax)};
}

} // namespace common

namespace map {

namespace {

constexpr float PMax = 6.283185f;

float EastEnd(const common::CircularValueSpan<float>& s) noexcept
{
   const float end = s.start + s.width;
   return end >= s.period ? end - s.period : end;
}

bool IsInSpan(const common::CircularValueSpan<float>& s, float longitude) noexcept
{
   if (s.width < 0) {
      return false;
   }
   // Measures how far east of the start the longitude lies, so the seam needs no special case: in
   // degrees, start 350, width 20 and longitude 5 give -345, then 15, which is inside. Both edges
   // count as inside.
   float d = std::fmod(PositiveWrap(longitude) - s.start, s.period);
   if (d < 0) {
      d += s.period;
   }
   return d <= s.width;
}

} // namespace

// Points are added one at a time, each by the shorter extension, so their order can matter: in
// degrees, longitudes 0, 170, 260 end with width 260, but 0, 260, 170 with width 190. No points
// leave the rect empty.
BoundingRect::BoundingRect(const std::vector<Coordinate2D>& points)
{
   for (const Coordinate2D& c : points) {
      Union(c);
   }
}

void BoundingRect::Reset() noexcept
{
   m_latitudeMin = Max;
   m_latitudeMax = -Max;
   m_longitude.start = 0;
   m_longitude.width = -1;
}

bool BoundingRect::IsInside(const Coordinate2D& c) const noexcept
{
   if (c.latitude < m_latitudeMin || c.latitude > m_latitudeMax) {
      return false;
   }
   return IsInSpan(m_longitude, c.longitude);
}

void BoundingRect::Union(const Coordinate2D& c) noexcept
{
   if (m_latitudeMin > m_latitudeMax) {
      m_latitudeMin = m_latitudeMax = c.latitude;
   } else {
      m_latitudeMin = std::min(m_latitudeMin, c.latitude);
      m_latitudeMax = std::max(m_latitudeMax, c.latitude);
   }
   const float x = PositiveWrap(c.longitude);
   common::CircularValueSpan<float>& s = m_longitude;
   if (s.width < 0) {
      s.start = x;
      s.width = 0;
      return;
   }
   if (IsInSpan(s, c.longitude)) {
      return;
   }
   // e is the width when the east edge moves out to x, w the width when the west edge does. The
   // smaller is taken, east on a tie.
   float e = x - s.start;
   if (x < s.start) {
      e += s.period;
   }
   e = std::min(e, PMax);
   const float end = EastEnd(s);
   float w = end - x;
   if (x > end) {
      w += s.period;
   }
   w = std::min(w, PMax);
   if (e > w) {
      s.start = x;
      s.width = w;
   } else {
      s.width = e;
   }
}

Coordinate2D BoundingRect::GetCenter() const noexcept
{
   // Going half the width east from the start keeps the centre right across the antimeridian: 170
   // degrees with width 20 gives 180, not 0.
   return {SignedWrap(m_longitude.start + m_longitude.width / 2), (m_latitudeMin + m_latitudeMax) / 2};
}

bool BoundingRect::IsCrossingAntimeridian() const noexcept
{
   return GetWest() > GetEast();
}

float BoundingRect::GetWest() const noexcept
{
   return SignedWrap(m_longitude.start);
}

float BoundingRect::GetEast() const noexcept
{
   return SignedWrap(EastEnd(m_longitude));
}

BoundingRect Intersection(const BoundingRect& a, const BoundingRect& b) noexcept
{
   BoundingRect r;
   const float lo = std::max(a.m_latitudeMin, b.m_latitudeMin);
   const float hi = std::min(a.m_latitudeMax, b.m_latitudeMax);
   const common::CircularValueSpan<float> span = common::Intersection(a.m_longitude, b.m_longitude);
   if (lo > hi || span.IsEmpty()) {
      return r;
   }
   r.m_latitudeMin = lo;
   r.m_latitudeMax = hi;
   r.m_longitude = span;
   return r;
}

BoundingRect Union(const BoundingRect& a, const BoundingRect& b) noexcept
{
   BoundingRect r;
   const common::CircularValueSpan<float> span = common::Union(a.m_longitude, b.m_longitude);
   if (span.IsEmpty()) {
      return r;
   }
   // A default or reset rect has Max and -Max here, so it leaves the other rect's latitudes
   // unchanged.
   r.m_latitudeMin = std::min(a.m_latitudeMin, b.m_latitudeMin);
   r.m_latitudeMax = std::max(a.m_latitudeMax, b.m_latitudeMax);
   r.m_longitude = span;
   return r;
}

std::vector<std::uint16_t> GetKeys(const BoundingRect& rect)
{
   if (rect.IsEmpty()) {
      return {};
   }
   return GetKeysInRectDeg(rect.GetWest() * RadToDeg, rect.GetLatitudeMin() * RadToDeg, rect.GetEast() * RadToDeg,
                           rect.GetLatitudeMax() * RadToDeg);
}

BoundingCube::BoundingCube(const Coordinate2D& southWest, const Coordinate2D& northEast, float altitudeMin,
                           float altitudeMax) noexcept
   : m_altitudeMin(altitudeMin), m_altitudeMax(altitudeMax)
{
   m_latitudeMin = southWest.latitude;
   m_latitudeMax = northEast.latitude;
   m_longitude.start = PositiveWrap(southWest.longitude);
   // The width is the way east from the west edge: 170 to -170 degrees becomes 190 - 170 = 20.
   float width = PositiveWrap(northEast.longitude) - m_longitude.start;
   if (width < 0) {
      width += TwoPi;
   }
   m_longitude.width = std::min(width, PMax);
}

void BoundingCube::Union(const Coordinate3D& c) noexcept
{
   if (m_altitudeMin > m_altitudeMax) {
      m_altitudeMin = m_altitudeMax = c.altitude;
   } else {
      m_altitudeMin = std::min(m_altitudeMin, c.altitude);
      m_altitudeMax = std::max(m_altitudeMax, c.altitude);
   }
   BoundingRect::Union(c);
}

bool BoundingCube::IsValid() const noexcept
{
   return m_longitude.width >= 0 && m_latitudeMin <= m_latitudeMax && m_altitudeMin <= m_altitudeMax;
}

bool BoundingCube::IsInside(const Coordinate3D& c) const noexcept
{
   return c.altitude >= m_altitudeMin && c.altitude <= m_altitudeMax && BoundingRect::IsInside(c);
}

// Not virtual: called through a BoundingRect reference, the base Reset runs and the altitudes
// stay.
void BoundingCube::Reset() noexcept
{
   BoundingRect::Reset();
   m_altitudeMin = Max;
   m_altitudeMax = -Max;
}

BoundingCube Intersection(const BoundingCube& a, const BoundingCube& b) noexcept
{
   const float lo = std::max(a.m_altitudeMin, b.m_altitudeMin);
   const float hi = std::min(a.m_altitudeMax, b.m_altitudeMax);
   // The casts choose the rect overload; without them this function would call itself endlessly.
   const BoundingRect rect = Intersection(static_cast<const BoundingRect&>(a), static_cast<const BoundingRect&>(b));
   if (lo > hi || rect.IsEmpty()) {
      return {};
   }
   return {rect, lo, hi};
}

BoundingCube Union(const BoundingCube& a, const BoundingCube& b) noexcept
{
   return {Union(static_cast<const BoundingRect&>(a), static_cast<const BoundingRect&>(b)),
           std::min(a.m_altitudeMin, b.m_altitudeMin), std::max(a.m_altitudeMax, b.m_altitudeMax)};
}

namespace {

bool WriteFloats(file::AbstractFile& file, std::initializer_list<float> values)
{
   bool ok = true;
   for (const float v : values) {
      // With ok last, the remaining values are still written after a failure.
      ok = file.Write(&v, sizeof v) == sizeof v && ok;
   }
   return ok;
}

void ReadFloat(file::AbstractFile& file, float& v)
{
   file.Read(&v, sizeof v);
}

} // namespace

bool Write(file::AbstractFile& file, const Coordinate2D& c)
{
   return WriteFloats(file, {c.longitude, c.latitude});
}

bool Write(file::AbstractFile& file, const Coordinate3D& c)
{
   return WriteFloats(file, {c.longitude, c.latitude, c.altitude});
}

bool Write(file::AbstractFile& file, const BoundingCube& cube)
{
   return WriteFloats(file, {cube.GetEast(), cube.GetWest(), cube.GetLatitudeMax(), cube.GetLatitudeMin(),
                             cube.GetAltitudeMin(), cube.GetAltitudeMax()});
}

bool Read(file::AbstractFile& file, Coordinate2D& c)
{
   ReadFloat(file, c.longitude);
   ReadFloat(file, c.latitude);
   return true;
}

bool Read(file::AbstractFile& file, Coordinate3D& c)
{
   Read(file, static_cast<Coordinate2D&>(c));
   ReadFloat(file, c.altitude);
   return true;
}

bool Read(file::AbstractFile& file, BoundingCube& cube)
{
   float east = 0;
   float west = 0;
   float north = 0;
   float south = 0;
   float altitudeMin = 0;
   float altitudeMax = 0;
   // The order must match the cube's Write: east before west, north before south.
   for (float* v : {&east, &west, &north, &south, &altitudeMin, &altitudeMax}) {
      ReadFloat(file, *v);
   }
   cube = BoundingCube({west, south}, {east, north}, altitudeMin, altitudeMax);
   return true;
}

} // namespace map
