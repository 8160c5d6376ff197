/*
 * Builds the terrain mesh and its colour texture on a worker thread while the display keeps
 * drawing the last pair. AcuireTerrain measures how far the aircraft is from the mesh centre and
 * starts run when a rebuild is due. run takes samples from the height source, builds and thins a
 * quadtree without the lock, then puts texture, tree and centre in place under m_mutex.
 * MakeSamples, SampleHeight and SampleColour share one packed sample format, so a change to one
 * must reach the others.
 */
#include "gl/terrain/Map3DImage.h"

#include "foundation/log/Log.h"
#include "mapdata/geo/FlatEarth.h"

#include <algorithm>
#include <cmath>

namespace map {

namespace {

constexpr int GridScale = 7; // 1 << 7 = the sample spacing
constexpr float CullDetail = 25.0f;
constexpr float UpdateDetail = 90.0f;
constexpr int NoDataWaitMs = 500;

// Hill shade 0..15 of a sample from its neighbours, lit from the
// north-west at 45 degrees (a flat sample gets 11).
std::uint16_t HillShade(float west, float east, float south, float north)
{
   const float dx = (east - west) / (2.0f * Map3DImage::Spacing);
   const float dz = (north - south) / (2.0f * Map3DImage::Spacing);
   const float length = std::sqrt(dx * dx + dz * dz + 1.0f);
   // Ground rising to the east faces the light: a rise of 128 m over the 256 m between neighbours
   // gives dx = 0.5, lit = 0.86 and shade 13.
   const float lit = (0.5f * dx - 0.5f * dz + 0.70710678f) / length;
   return static_cast<std::uint16_t>(std::clamp(std::lround(lit * 15.0f), 0L, 15L));
}

} // namespace

// n is rounded down to an even number of at least 2 (513 gives 512, 1 gives 2), so that m_n / 2
// samples lie on the low side of the centre.
Map3DImage::Map3DImage(int n, HeightSource heights)
   : m_n(std::max(2, n & ~1)),
     m_heights(std::move(heights)),
     m_texture(m_n, m_n, QImage::Format_RGB16)
{
   m_texture.fill(Qt::black);
}

Map3DImage::~Map3DImage()
{
   // run looks at m_stop only between its longer steps, so the wait can last as long as one of
   // them, the pause for missing data included.
   m_stop = true;
   if (isRunning()) {
      wait();
   }
}

void Map3DImage::SetHeightSource(HeightSource heights)
{
   std::lock_guard lock(m_mutex);
   m_heights = std::move(heights);
}

Coordinate2D Map3DImage::GetMeshCentre() const
{
   std::lock_guard lock(m_mutex);
   return m_centre;
}

QuadTree* Map3DImage::AcuireTerrain(const Coordinate3D& aircraft, QPointF& viewer)
{
   m_mutex.lock();
   // m_centre belongs to the mesh in m_tree, and both are replaced under this lock, so the offset
   // fits the tree returned. An aircraft right at the centre gets a viewer of (32768, 32768).
   const FlatEarth flat(m_centre);
   float x = 0;
   float y = 0;
   flat.GetFlatFromWGS(aircraft.longitude, aircraft.latitude, x, y);
   const float d = std::hypot(x, y);
   if ((m_fullUpdate.load() || !m_hasMesh.load() || d > RebuildDistance) && !isRunning()) {
      TARVO_DEBUG(gl, "Update 3D() -> Full update requested.");
      m_requested = aircraft;
      start(m_priority.load());
   }
   viewer = QPointF(x + MeshCentre, y + MeshCentre);
   return m_tree.get();
}

std::int16_t Map3DImage::SampleHeight(std::uint16_t sample) noexcept
{
   const float h = static_cast<float>(sample & 0x0FFF) * 2.5f - 500.0f;
   // Code 0, no data, becomes sea level instead of -500 m. Other heights lose their fraction: code
   // 201 is 2.5 m and gives 2.
   return h == -500.0f ? 0 : static_cast<std::int16_t>(h);
}

std::uint16_t Map3DImage::SampleColour(std::uint16_t sample, const std::vector<QRgb>& colors) noexcept
{
   if (colors.empty()) {
      return 0;
   }
   // Dropping three bits groups eight codes of 2.5 m into one 20 m entry: code 200, which is 0 m,
   // picks entry 25. The shade then scales the colour from 1/16 to 16/16.
   const std::size_t index = std::min<std::size_t>((sample >> 3) & 0x1FF, colors.size() - 1);
   const QRgb c = colors[index];
   const unsigned f = (sample >> 12) + 1u;
   const unsigned r = static_cast<unsigned>(qRed(c)) * f / 16;
   const unsigned g = static_cast<unsigned>(qGreen(c)) * f / 16;
   const unsigned b = static_cast<unsigned>(qBlue(c)) * f / 16;
   return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::vector<std::uint16_t> Map3DImage::MakeSamples(const HeightField& heights, const Coordinate2D& centre, int n)
{
   if (!heights || n < 2 || n % 2 != 0) {
      return {};
   }
   const FlatEarth flat(centre);
   const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
   std::vector<float> metres(count, 0.0f);
   std::vector<bool> known(count, false);
   bool any = false;
   for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
         const float x = static_cast<float>((i - n / 2) * Spacing);
         const float y = static_cast<float>((j - n / 2) * Spacing);
         const std::optional<float> h = heights(flat.GetWGSFromFlat(x, y));
         const auto k = static_cast<std::size_t>(i + j * n);
         if (h && std::isfinite(*h)) {
            metres[k] = *h;
            known[k] = true;
            any = true;
         }
      }
   }
   if (!any) {
      return {};
   }
   std::vector<std::uint16_t> samples(count, 0);
   // Past the border the edge sample stands in for its missing neighbour. Unknown neighbours count
   // as 0 m.
   const auto at = [&](int i, int j) {
      return metres[static_cast<std::size_t>(std::clamp(i, 0, n - 1) + std::clamp(j, 0, n - 1) * n)];
   };
   for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
         const auto k = static_cast<std::size_t>(i + j * n);
         if (!known[k]) {
            continue; // code 0: no data
         }
         // Code 0 is kept for missing data, so known ground at -500 m or below gets code 1. A
         // height of 1,000 m gives 1500 / 2.5 = 600.
         const long code = std::clamp(std::lround((metres[k] + 500.0f) / 2.5f), 1L, 0x0FFFL);
         const std::uint16_t shade = HillShade(at(i - 1, j), at(i + 1, j), at(i, j - 1), at(i, j + 1));
         samples[k] = static_cast<std::uint16_t>(static_cast<std::uint16_t>(code) | (shade << 12));
      }
   }
   return samples;
}

std::vector<QRgb> Map3DImage::DefaultColors()
{
   // Water blue below 0 m, then green lowlands through tan and brown to
   // grey rock and white above 4,000 m.
   struct Stop
   {
      float metres;
      QRgb colour;
   };
   // clang-format off
   static constexpr Stop Stops[] = {
      {-500, qRgb(40, 80, 150)}, {-20, qRgb(60, 110, 170)}, {0, qRgb(70, 130, 60)}, {300, qRgb(110, 160, 70)},
      {800, qRgb(190, 180, 100)}, {1500, qRgb(160, 110, 60)}, {2500, qRgb(130, 120, 110)}, {4000, qRgb(240, 240, 240)},
      {9000, qRgb(255, 255, 255)},
   };
   // clang-format on
   std::vector<QRgb> colors;
   colors.reserve(ColourCount);
   for (int k = 0; k < ColourCount; ++k) {
      const float m = -500.0f + 20.0f * static_cast<float>(k);
      std::size_t s = 0;
      // The bound keeps Stops[s + 1] valid, so the last pair serves up to the top. Entry 30 is 100
      // m, a third of the way from 0 to 300, and its red is 70 + 40 / 3 = 83.
      while (s + 2 < std::size(Stops) && Stops[s + 1].metres <= m) {
         ++s;
      }
      const Stop& a = Stops[s];
      const Stop& b = Stops[s + 1];
      const float t = std::clamp((m - a.metres) / (b.metres - a.metres), 0.0f, 1.0f);
      const auto mix = [t](int x, int y) {
         return static_cast<int>(static_cast<float>(x) + t * static_cast<float>(y - x));
      };
      colors.push_back(qRgb(mix(qRed(a.colour), qRed(b.colour)), mix(qGreen(a.colour), qGreen(b.colour)),
                            mix(qBlue(a.colour), qBlue(b.colour))));
   }
   return colors;
}

void Map3DImage::run()
{
   setObjectName(QStringLiteral("Map3DImage"));
   if (m_stop.load()) {
      return;
   }
   TARVO_DEBUG(gl, ">> Update 3D map started");
   HeightSource source;
   Coordinate2D centre;
   {
      std::lock_guard lock(m_mutex);
      source = m_heights;
      centre = m_requested;
   }
   std::vector<std::uint16_t> samples;
   if (source.samples) {
      samples = source.samples(centre, static_cast<float>(Spacing), m_n);
   }
   if (samples.size() != static_cast<std::size_t>(m_n) * static_cast<std::size_t>(m_n)) {
      // No elevation there yet: the next frame asks again.
      QThread::msleep(NoDataWaitMs);
      return;
   }
   std::vector<QRgb> colors = source.colors ? source.colors() : std::vector<QRgb>();
   if (colors.empty()) {
      colors = DefaultColors();
   }
   std::vector<std::int16_t> grid(samples.size());
   std::transform(samples.begin(), samples.end(), grid.begin(), &SampleHeight);

   auto tree = std::make_unique<QuadTree>(15);
   // Sample (i, j) at mesh (128 i, 128 j) for N = 512: the grid centred on
   // the mesh centre.
   const int origin = MeshCentre - m_n / 2 * Spacing;
   const HeightMapInfo hm{grid.data(), origin, origin, m_n, m_n, m_n, GridScale};
   tree->GetRoot().AddHeightMap(tree->GetRootData(), hm);
   float error = tree->GetRoot().RecomputeError(tree->GetRootData());
   TARVO_DEBUG(gl, "nodes = {}", tree->GetRoot().CountNodes());
   TARVO_DEBUG(gl, "max error = {}", error);
   if (m_stop.load()) {
      return;
   }
   TARVO_DEBUG(gl, "Culling unnecessary nodes (detail factor = {})...", static_cast<int>(CullDetail));
   tree->GetRoot().StaticCullData(tree->GetRootData(), CullDetail);
   error = tree->GetRoot().RecomputeError(tree->GetRootData());
   TARVO_DEBUG(gl, "nodes = {}", tree->GetRoot().CountNodes());
   TARVO_DEBUG(gl, "max error = {}", error);
   const QVector3D viewer(MeshCentre, 1000, MeshCentre);
   tree->GetRoot().Update(tree->GetRootData(), viewer, UpdateDetail);
   // The first pass can switch on squares in quadrants it has already walked; the second goes down
   // into those.
   tree->GetRoot().Update(tree->GetRootData(), viewer, UpdateDetail);

   // Texture, tree and centre change under one lock, so a drawing thread that holds it sees a
   // matching set. The early returns above leave the flags alone, so a rebuild that was due stays
   // due.
   std::lock_guard lock(m_mutex);
   for (int j = 0; j < m_n; ++j) {
      auto* row = reinterpret_cast<std::uint16_t*>(m_texture.scanLine(j));
      for (int i = 0; i < m_n; ++i) {
         row[i] = SampleColour(samples[static_cast<std::size_t>(i + j * m_n)], colors);
      }
   }
   m_tree = std::move(tree);
   m_centre = centre;
   m_hasMesh = true;
   m_textureReady = true;
   m_fullUpdate = false;
}

} // namespace map
