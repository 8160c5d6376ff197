/*
 * Turns named elevation ramps into a colour table with one entry per 20 m. The container maps
 * names to ramps, a ramp blends between its points, and ApplyRamp samples it into the table that
 * GetTable hands out. The table is the only state behind the mutex. Ramp points must be listed by
 * rising elevation, because the lookup is a binary search.
 */
#include "mapdata/elevation/ElevationColors.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qez {

namespace {

// Elevation (m): colour, as listed to the pilot under each name.
constexpr ColorPoint s_rampOrvelant[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFF5B7155},    {100, 0xFF648351},  {200, 0xFF6E954D},
   {300, 0xFF86A65A},  {400, 0xFF9EB867},  {500, 0xFFB6C974},  {600, 0xFFCEDB81},  {700, 0xFFE6ED8E},
   {800, 0xFFFFFF9C},  {900, 0xFFF3EC90},  {1000, 0xFFE7D984}, {1100, 0xFFDBC678}, {1200, 0xFFCFB46C},
   {1300, 0xFFC3A160}, {1400, 0xFFB78F54}, {1500, 0xFFAB7C48}, {1600, 0xFF9F6A3C}, {1700, 0xFFA2744C},
   {1800, 0xFFA67E5C}, {1900, 0xFFA9886C}, {2000, 0xFFAD937D}, {2100, 0xFFB09D8D}, {2200, 0xFFB4A79E},
   {2300, 0xFFB7B1AE}, {2400, 0xFFBBBCBE}, {2500, 0xFFC4C4C4}, {2600, 0xFFCDCDCD}, {2700, 0xFFD4D4D4},
   {2800, 0xFFDCDCDC}, {6200, 0xFFFEFEFE}};
// White is reached at 3007 m; the later points repeat it and change nothing, as the last colour
// also holds above the last point.
constexpr ColorPoint s_rampImhofType4[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFFAFE0CB},    {264, 0xFFD3EDD3},  {396, 0xFFFEFEEA},
   {594, 0xFFFCF3D2},  {891, 0xFFEDDDC3},  {1336, 0xFFDDC7AF}, {2004, 0xFFD7AA94}, {3007, 0xFFFFFFFF},
   {4000, 0xFFFFFFFF}, {5000, 0xFFFFFFFF}, {6000, 0xFFFFFFFF}, {7000, 0xFFFFFFFF}, {8000, 0xFFFFFFFF}};
// Equal colours at 670 and 905 m make a flat band between them.
constexpr ColorPoint s_rampImhofType7[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFF99B2A9},    {368, 0xFFB4CDB5},  {496, 0xFFE1E9C0},
   {670, 0xFFFFF9C4},  {905, 0xFFFFF9C4},  {1222, 0xFFFFDBAD}, {1650, 0xFFFEAA88}, {2227, 0xFFFD6B64},
   {3007, 0xFFFFFFFF}, {5000, 0xFFFFFFFF}, {6000, 0xFFFFFFFF}, {7000, 0xFFFFFFFF}, {8000, 0xFFFFFFFF}};
constexpr ColorPoint s_rampImhofType12[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFFA5DCC9},    {399, 0xFFDBEFD4},  {558, 0xFFFEFDE6},
   {782, 0xFFFEF7D3},  {1094, 0xFFFEEDCA}, {1532, 0xFFFEE2CF}, {2145, 0xFFFED1CC}, {3004, 0xFFFFFFFF},
   {4000, 0xFFFFFFFF}, {5000, 0xFFFFFFFF}, {6000, 0xFFFFFFFF}, {7000, 0xFFFFFFFF}, {8000, 0xFFFFFFFF}};
// Pairs of equal colours make bands, with a 31 m blend between most of them. The 20 m sampling
// hits these blends: 180 m lies 11/31 of the way from the 169 m colour to the 200 m one.
constexpr ColorPoint s_rampOrange[] = {{-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFFFFF5EB},    {169, 0xFFFFF5EB},
                                       {200, 0xFFFEE6CE},  {469, 0xFFFEE6CE},  {500, 0xFFFDAE6B},  {969, 0xFFFDAE6B},
                                       {1000, 0xFFFD8D3C}, {1469, 0xFFFD8D3C}, {1500, 0xFFF16913}, {1969, 0xFFF16913},
                                       {2000, 0xFFD94801}, {2469, 0xFFD94801}, {2500, 0xFFA63603}, {2969, 0xFFA63603},
                                       {3000, 0xFF7F2704}, {8960, 0xFF4682B4}, {8992, 0xFF4682B4}};
constexpr ColorPoint s_rampWhite[] = {{-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFFAAAAAA}, {3000, 0xFFFFFFFF}};
constexpr ColorPoint s_rampSwissAtlas[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFF2F6593},    {368, 0xFF3A8198},  {496, 0xFF759499},
   {670, 0xFF9BB28C},  {905, 0xFFC0BE8B},  {1222, 0xFFD7C789}, {1650, 0xFFE5CBAB}, {2227, 0xFFF6CEAB},
   {3007, 0xFFFCF6F4}, {5001, 0xFFFCF6F4}, {7000, 0xFFFCF6F4}, {8000, 0xFFFCF6F4}, {9000, 0xFFFCF6F4}};
constexpr ColorPoint s_rampSoarType1[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFF70C0A7},    {250, 0xFFCAE7B9},  {500, 0xFFF4EAAF},
   {750, 0xFFDCB282},  {1000, 0xFFCA8E72}, {1250, 0xFFDEC8BD}, {1500, 0xFFE3E4E9}, {1750, 0xFFDBD9EF},
   {2000, 0xFFCECDF5}, {2250, 0xFFC2C1FA}, {2500, 0xFFB7B9FF}, {5000, 0xFFB7B9FF}, {6000, 0xFFB7B9FF}};
// From 0 m up to 5000 m these are the colours of Soar Type 1 at twice the elevation. Above 7000 m
// the ramp runs back to its lowest colour.
constexpr ColorPoint s_rampSoarType2[] = {
   {-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFF70C0A7},    {500, 0xFFCAE7B9},  {1000, 0xFFF4EAAF},
   {1500, 0xFFDCB282}, {2000, 0xFFCA8E72}, {2500, 0xFFDEC8BD}, {3000, 0xFFE3E4E9}, {3500, 0xFFDBD9EF},
   {4000, 0xFFCECDF5}, {4500, 0xFFC2C1FA}, {5000, 0xFFB7B9FF}, {6000, 0xFFB7B9FF}, {7000, 0xFFB7B9FF},
   {8960, 0xFF4682B4}, {8992, 0xFF4682B4}};
// Bands with edges 1 m wide. The table samples at multiples of 20 m, such as 180 and 200, so no
// blended colour gets into it at these edges; moving an edge off that grid could change this.
constexpr ColorPoint s_rampIcao[] = {{-500, 0xFF4682B4}, {-460, 0xFF25521A}, {0, 0xFFB4CDB5},    {199, 0xFFB4CDB5},
                                     {200, 0xFFE1E9C0},  {499, 0xFFE1E9C0},  {500, 0xFFFFF9C4},  {999, 0xFFFFF9C4},
                                     {1000, 0xFFFFDBAD}, {1499, 0xFFFFDBAD}, {1500, 0xFFFEAA88}, {1999, 0xFFFEAA88},
                                     {2000, 0xFFFD6B64}, {2499, 0xFFFD6B64}, {2500, 0xFFFFFFFF}};

} // namespace

// Finds the first point at or above the elevation and blends it with the one before. Outside the
// ramp the nearest end colour holds.
std::uint32_t ColorRamp::GetColor(std::int32_t elevation) const noexcept
{
   const ColorPoint* end = m_points + m_count;
   const ColorPoint* p = std::lower_bound(m_points, end, elevation,
                                          [](const ColorPoint& c, std::int32_t e) { return c.elevation < e; });
   // Must come before the end test: with no points p equals end, and end[-1] would read in front
   // of the array. The result 0 is fully transparent, unlike every other result.
   if (m_count == 0) {
      return 0;
   }
   if (p == end) {
      return end[-1].color;
   }
   if (p == m_points) {
      return p->color;
   }
   const ColorPoint& a = p[-1];
   const ColorPoint& b = *p;
   // Here a.elevation < elevation <= b.elevation, so the divisor is not zero and x lies above 0
   // and up to 1; a hit on b gives exactly its colour.
   const float x = static_cast<float>(elevation - a.elevation) / static_cast<float>(b.elevation - a.elevation);
   const auto channel = [x, &a, &b](int shift) {
      const auto c0 = static_cast<float>(a.color >> shift & 0xFFu);
      const auto c1 = static_cast<float>(b.color >> shift & 0xFFu);
      // The cast cuts the fraction off: on the White ramp 1500 m is halfway from 170 to 255, and
      // 212.5 becomes 212.
      return static_cast<std::uint32_t>(std::fma(c0, 1.0f - x, c1 * x)) & 0xFFu;
   };
   return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

ColorRampContainer::ColorRampContainer()
{
   // The table is taken by reference to keep its array type; as a pointer it would lose its length
   // and std::size would not compile. emplace keeps the first ramp if a name is added twice.
   const auto add = [this](const char* name, const auto& table) {
      m_ramps.emplace(name, ColorRamp(table, static_cast<std::uint32_t>(std::size(table))));
   };
   add("Orvelant", s_rampOrvelant);
   add("Imhof Type 4", s_rampImhofType4);
   add("Imhof Type 7", s_rampImhofType7);
   add("Imhof Type 12", s_rampImhofType12);
   add("Orange", s_rampOrange);
   add("White", s_rampWhite);
   add("Swiss Atlas", s_rampSwissAtlas);
   add("Soar Type 1", s_rampSoarType1);
   add("Soar Type 2", s_rampSoarType2);
   add("ICAO", s_rampIcao);
}

std::vector<std::string> ColorRampContainer::GetKeys() const
{
   std::vector<std::string> keys;
   keys.reserve(m_ramps.size());
   for (const auto& [name, ramp] : m_ramps) {
      keys.push_back(name);
   }
   return keys;
}

// An unknown name gives null. The pointer leads into the container's map, so it must not be used
// after the container is gone.
const ColorRamp* ColorRampContainer::GetColorRamp(const std::string& name) const
{
   const auto it = m_ramps.find(name);
   return it == m_ramps.end() ? nullptr : &it->second;
}

ElevationColors::ElevationColors()
{
   // The temporary container lives until the end of this statement, long enough for ApplyRamp. The
   // result is not tested for null, so the name must match one added in the container's
   // constructor.
   ApplyRamp(*ColorRampContainer().GetColorRamp("Soar Type 1"));
}

// The colours are computed before the lock is taken, so readers wait only for the copy and get
// either the old table or the new one, not a mix.
void ElevationColors::ApplyRamp(const ColorRamp& ramp)
{
   Table table;
   for (std::size_t i = 0; i < Count; ++i) {
      // Entry 0 is -500 m, entry 1 is -480 m and entry 25 is 0 m; code that indexes the table must
      // use the same offset and step.
      table[i] = ramp.GetColor(-500 + 20 * static_cast<std::int32_t>(i));
   }
   const std::lock_guard lock(m_mutex);
   m_colors = table;
}

// Returns a copy made while the lock is held, so the caller can use it without locking, but does
// not see later ramps.
ElevationColors::Table ElevationColors::GetTable() const
{
   const std::lock_guard lock(m_mutex);
   return m_colors;
}

} // namespace qez
