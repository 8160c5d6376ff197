/*
 * Shows the active raster chart as a textured mesh on the unit sphere. TestUpdate picks the chart
 * and level and tells whether the loaded image still covers the view; Update takes that level,
 * assembles the tiles into one image, records the ground it covers and builds the mesh. Neither
 * makes a GL call: Render, which needs the context, uploads what m_newData announces and draws it.
 * m_mutex guards the chart, image, region and mesh, while the flag and the vertex count are atomic
 * so that Render can read them without it.
 */
#include "gl/RasRenderer.h"

#include "foundation/geometry/EarTriangulator.h"
#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "mapdata/geo/Sphere.h"
#include "mapdata/raster/RasFileManager.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cmath>
#include <cstring>

namespace opengl {

namespace {

// Into [-pi, pi).
float WrapRasLongitude(float longitude) noexcept
{
   // fmod keeps the sign of its first argument, so a negative remainder needs one more turn. For
   // 3.5, 6.6416 mod 6.2832 leaves 0.3584, and less pi that is -2.7832.
   float l = std::fmod(longitude + map::Pi, map::TwoPi);
   if (l < 0)
      l += map::TwoPi;
   return l - map::Pi;
}

ClipperLib::Paths ClipRasPaths(const ClipperLib::Path& subject, const ClipperLib::Path& clip)
{
   ClipperLib::Clipper clipper;
   // Both paths are closed polygons. Their intersection can be several pieces or none, so callers
   // loop over the result.
   clipper.AddPath(subject, ClipperLib::ptSubject, true);
   clipper.AddPath(clip, ClipperLib::ptClip, true);
   ClipperLib::Paths solution;
   clipper.Execute(ClipperLib::ctIntersection, solution);
   return solution;
}

} // namespace

RasRenderer::RasRenderer(raster::FileManager* manager) : m_manager(manager) {}

RasRenderer::~RasRenderer()
{
   // The GL names exist only after Initialize and can be deleted only while a context is current.
   if (m_vertexBuffer != 0 && QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = Gl();
      gl->glDeleteBuffers(1, &m_vertexBuffer);
      gl->glDeleteTextures(1, &m_texture);
   }
   m_raster.Close();
}

void RasRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramRas>(parent);
   QOpenGLFunctions* gl = Gl();
   gl->glGenBuffers(1, &m_vertexBuffer);
   gl->glGenTextures(1, &m_texture);
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   // GL_LINEAR reads no mipmaps, and Render uploads level 0 alone; a mipmap filter would leave the
   // texture incomplete.
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   gl->glBindTexture(GL_TEXTURE_2D, 0);
}

float RasRenderer::GetIdealPixPerMeterY(float latitudeSpan) const noexcept
{
   // Aims at 1024 pixels over the latitude span of the view: 0.1 rad, about 637 km of ground, asks
   // for about 0.0016 pixels per metre.
   return 1024.0f / (latitudeSpan * map::EarthRadius);
}

int RasRenderer::ChooseLevel(float idealPixPerMeter, const std::vector<float>& metersPerPixel) noexcept
{
   const int n = static_cast<int>(metersPerPixel.size());
   // The highest index whose resolution still reaches the ideal wins; when none does, level 0 is
   // taken. With {10, 20, 40} metres per pixel and an ideal of 0.04, level 2 offers 0.025 and
   // fails, level 1 offers 0.05 and is chosen.
   for (int k = n - 1; k >= 0; --k) {
      if (idealPixPerMeter <= 1.0f / metersPerPixel[static_cast<std::size_t>(k)])
         return k;
   }
   return 0;
}

ClipperLib::IntPoint RasRenderer::ConvertToOSM(const map::Coordinate2D& c) const noexcept
{
   // Clipper works on integers, so the radians are scaled and rounded; BuildMeshLocked divides by
   // the same OsmScale to get them back.
   return ClipperLib::IntPoint(std::lround(c.longitude * OsmScale), std::lround(c.latitude * OsmScale));
}

ClipperLib::IntPoint RasRenderer::ConvertRasterLevelToOSM(const raster::read::Level* level,
                                                          const gui::Point& pixel) const noexcept
{
   float longitude = 0;
   float latitude = 0;
   level->Transform(pixel, longitude, latitude);
   return ConvertToOSM(map::Coordinate2D(longitude, latitude));
}

ClipperLib::Path RasRenderer::GetRasterPolygonPath() const
{
   const raster::read::Reader::Head& head = m_raster.GetHead();
   ClipperLib::Path path;
   for (std::int32_t i = 0; i < head.outlineCount; ++i) {
      path.push_back(ConvertToOSM(map::Coordinate2D(head.outlineLongitude[static_cast<std::size_t>(i)],
                                                    head.outlineLatitude[static_cast<std::size_t>(i)])));
   }
   return path;
}

void RasRenderer::Clear()
{
   const std::lock_guard lock(m_mutex);
   ClearLocked();
}

// The caller holds m_mutex. The mesh and the vertex count stay, so Render goes on drawing the old
// picture until the next Update.
void RasRenderer::ClearLocked()
{
   m_raster.Close();
   m_chartName.clear();
   m_imageRegion.clear();
   m_level = -1;
}

// Returns whether Update has to run, and the level to give it. Without a manager, or when the view
// yields no ground polygon, it asks for nothing.
std::pair<bool, int> RasRenderer::TestUpdate(const map::Coordinate3D& eye, float fieldOfView, float aspect,
                                             const std::vector<std::uint32_t>& excluded)
{
   const std::lock_guard lock(m_mutex);
   if (m_manager == nullptr)
      return {false, m_level};
   m_manager->Update(eye.longitude, eye.latitude, excluded);
   const std::string path = m_manager->GetActiveFile();
   if (path != m_chartName)
      ClearLocked();
   // The name is set only after a successful Open, so a file that fails is tried again at the next
   // call.
   if (m_chartName.empty() && !path.empty()) {
      if (m_raster.Open(path))
         m_chartName = path;
      else
         m_raster.Close();
   }
   // True although there is no chart: Update then empties the mesh left from the last one.
   if (m_chartName.empty()) {
      TARVO_DEBUG(gl, "Invalid m_raster object.");
      return {true, m_level};
   }

   const map::Sphere sphere(1.0f);
   const std::vector<map::Coordinate2D> ground = sphere.GetGeodeticFrustrumPolyline(
      sphere.GetCartesianCoordinate(eye.longitude, eye.latitude, eye.altitude), fieldOfView, aspect);
   if (ground.empty())
      return {false, m_level};

   const auto& levels = m_raster.GetLevels();
   std::vector<float> metersPerPixel;
   for (const auto& level : levels)
      metersPerPixel.push_back(level->GetMetersPerPixel());
   const float ideal = GetIdealPixPerMeterY(map::BoundingRect(ground).GetLatitudeSpan());
   const int k = ChooseLevel(ideal, metersPerPixel);
   // With an empty level list k is 0 and the size less one is -1, so back() is not reached.
   if (k == static_cast<int>(levels.size()) - 1 && 1.5f * ideal < 1.0f / metersPerPixel.back())
      TARVO_DEBUG(gl, "Raster level is too small");

   // An empty region means that no image covers anything, so a rebuild is due whatever the level.
   if (k != m_level || m_imageRegion.empty())
      return {true, k};

   ClipperLib::Path groundPath;
   for (const map::Coordinate2D& c : ground)
      groundPath.push_back(ConvertToOSM(c));
   // Only the part of the view that lies on the chart has to be covered. PointInPolygon gives 0
   // outside and -1 on the edge, so a corner on the region's border still counts as covered.
   for (const ClipperLib::Path& visible : ClipRasPaths(GetRasterPolygonPath(), groundPath)) {
      for (const ClipperLib::IntPoint& p : visible) {
         if (ClipperLib::PointInPolygon(p, m_imageRegion) == 0)
            return {true, k};
      }
   }
   return {false, k};
}

// The caller holds m_mutex. Storing a count of 0 stops the drawing without an upload, so m_newData
// need not be raised.
void RasRenderer::EmptyMeshLocked()
{
   // Nothing is drawn, so nothing is covered: the next TestUpdate asks for
   // a rebuild wherever the view goes.
   m_imageRegion.clear();
   m_mesh.clear();
   m_vertexCount.store(0);
}

void RasRenderer::Update(const map::BoundingRect& view, const map::Coordinate3D& /*eye*/, int level)
{
   const std::lock_guard lock(m_mutex);
   m_level = level;
   const auto& levels = m_raster.GetLevels();
   // The lock is free between TestUpdate and this call, so the chart may have changed meanwhile
   // and the level is checked against the present list.
   if (m_chartName.empty() || level < 0 || level >= static_cast<int>(levels.size())) {
      EmptyMeshLocked();
      return;
   }
   const raster::read::Level& chartLevel = *levels[static_cast<std::size_t>(level)];

   const map::BoundingRect region = map::Intersection(m_raster.GetBoundingRect(), view);
   if (region.IsEmpty()) {
      // The view does not meet the chart: nothing to draw.
      EmptyMeshLocked();
      return;
   }
   // West plus the span can pass pi, so the sums are wrapped before the level transforms them:
   // west 3.0 and span 0.5 give an east edge of 3.5, wrapped to -2.7832.
   const float west = WrapRasLongitude(region.GetWest());
   const float east = WrapRasLongitude(region.GetWest() + region.GetLongitudeSpan());
   const float centre = WrapRasLongitude(region.GetWest() + region.GetLongitudeSpan() / 2);
   const float north = region.GetLatitudeMax();
   const float south = region.GetLatitudeMin();
   const gui::Point first = chartLevel.Transform(west, north);
   // Starts as a single point and grows over the other corners. The centre meridian is added
   // because a parallel can bow on the chart and reach beyond its corners.
   gui::Rect pixels(first.x, first.y, first.x, first.y);
   for (const auto& [lon, lat] :
        {std::pair{east, south}, {east, north}, {west, south}, {centre, north}, {centre, south}})
      pixels.Union(chartLevel.Transform(lon, lat));

   // The tiles' span holds the rect: a rect already too large is refused
   // before its tiles are listed.
   std::vector<std::uint32_t> tiles;
   gui::Rect image = pixels;
   if (pixels.GetWidth() <= MaxImageSide && pixels.GetHeight() <= MaxImageSide)
      image = chartLevel.GetTiles(pixels, tiles);
   const auto width = static_cast<long long>(image.GetWidth());
   const auto height = static_cast<long long>(image.GetHeight());
   TARVO_DEBUG(gl, "Raster img size ({} x {}), level {}.", width, height, level);
   // Catches both cases: a rect refused above, still unchanged in image, and one that passed but
   // grew beyond the limit when widened to its tiles.
   if (std::max(width, height) > MaxImageSide || width <= 0 || height <= 0) {
      TARVO_DEBUG(gl, "Required raster image size is too large: {} x {} pix, level {}.", width, height, level);
      EmptyMeshLocked();
      return;
   }

   // 16 bits per pixel in 5-6-5 layout, which the row copies below and the upload in Render both
   // rely on.
   m_image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB16);
   // Tiles that fail, and parts outside the level's grid, stay blank rather
   // than showing whatever the allocation held.
   m_image.fill(static_cast<uint>(MissingTilePixel));
   const raster::read::Level::Head& head = chartLevel.GetHead();
   // One buffer, three bytes per pixel of a tile, reused by the LoadTile calls of the loop.
   std::vector<std::uint8_t> scratch(static_cast<std::size_t>(head.tileWidth)
                                     * static_cast<std::size_t>(head.tileHeight) * 3);
   raster::read::Tile tile;
   for (std::uint32_t index : tiles) {
      if (!chartLevel.LoadTile(tile, static_cast<int>(index), scratch)) {
         TARVO_LOG(gl, "Tile {} failed to load.", index);
         continue;
      }
      const int tileWidth = static_cast<int>(tile.rect.GetWidth());
      // Right and bottom edges belong to the rects, hence the + 1 in the copy. A tile over columns
      // 0 to 255 in an image from 100 to 611 gives x0 = 100 and x1 = 255, so 156 pixels per row.
      const int x0 = std::max(tile.rect.left, image.left);
      const int x1 = std::min(tile.rect.right, image.right);
      if (x1 < x0)
         continue;
      for (int y = std::max(tile.rect.top, image.top); y <= std::min(tile.rect.bottom, image.bottom); ++y) {
         // Rows bottom-up: the texture's first row is the image's last.
         auto* row = reinterpret_cast<std::uint16_t*>(m_image.scanLine(image.bottom - y));
         std::memcpy(row + (x0 - image.left),
                     tile.pixels.data() + static_cast<std::size_t>(y - tile.rect.top) * tileWidth
                        + (x0 - tile.rect.left),
                     static_cast<std::size_t>(x1 - x0 + 1) * sizeof(std::uint16_t));
      }
   }

   // Outline of the loaded image on the ground, compared by later TestUpdate calls. The points at
   // 0.3 and 0.7 of the top and bottom edges follow their curve; from left 512 and width 1024, 0.3
   // gives column 819.
   m_imageRegion.clear();
   for (const auto& [fx, fy] : {std::pair{0.0f, 0.0f},
                                {0.0f, 1.0f},
                                {0.3f, 1.0f},
                                {0.7f, 1.0f},
                                {1.0f, 1.0f},
                                {1.0f, 0.0f},
                                {0.7f, 0.0f},
                                {0.3f, 0.0f}}) {
      const gui::Point border(static_cast<std::int32_t>(image.left + fx * static_cast<float>(width)),
                              static_cast<std::int32_t>(image.top + fy * static_cast<float>(height)));
      m_imageRegion.push_back(ConvertRasterLevelToOSM(&chartLevel, border));
   }
   // The mesh is clipped to m_imageRegion, so the region must be complete by now. The flag goes up
   // last, when image and mesh belong together.
   BuildMeshLocked(chartLevel, image);
   m_newData.store(true);
}

// The caller holds m_mutex. Cuts the chart's outline to the image region, so that no triangle lies
// outside the chart or the loaded pixels, and triangulates each piece.
void RasRenderer::BuildMeshLocked(const raster::read::Level& level, const gui::Rect& image)
{
   m_mesh.clear();
   const map::Sphere sphere(1.0f);
   const auto width = static_cast<float>(image.GetWidth());
   const auto height = static_cast<float>(image.GetHeight());
   for (const ClipperLib::Path& path : ClipRasPaths(GetRasterPolygonPath(), m_imageRegion)) {
      gui::Polygon ring;
      for (const ClipperLib::IntPoint& p : path)
         ring.Append(gui::Point(static_cast<std::int32_t>(p.X), static_cast<std::int32_t>(p.Y)));
      const std::vector<gui::Polygon> rings{ring};
      // EarClip gives positions in the ring, three to a triangle. Shared corners are written out
      // again for each triangle, as Render draws without an index buffer.
      for (std::uint32_t index : geometry::EarClip(rings)) {
         const gui::Point& p = ring[index];
         const float longitude = static_cast<float>(p.x) / OsmScale;
         const float latitude = static_cast<float>(p.y) / OsmScale;
         VertexTexture v;
         float xyz[3];
         sphere.GetCartesianCoordinate(longitude, latitude, xyz);
         v.x = xyz[0];
         v.y = xyz[1];
         v.z = xyz[2];
         const gui::Point px = level.Transform(longitude, latitude);
         v.u = static_cast<float>(px.x - image.left) / width;
         // Turned over because Update stores the rows bottom-up. With top 100 and height 512, row
         // 100 gets v = 1 and row 228 gets 0.75.
         v.v = 1.0f - static_cast<float>(px.y - image.top) / height;
         m_mesh.push_back(v);
      }
   }
}

void RasRenderer::Render(const QMatrix4x4& matrix)
{
   if (!m_program)
      return;
   QOpenGLFunctions* gl = Gl();
   m_program->bind();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
   // Tested before locking, so a frame without new data does not wait for an Update that is
   // loading tiles under the mutex.
   if (m_newData.load()) {
      QElapsedTimer timer;
      timer.start();
      const std::lock_guard lock(m_mutex);
      gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_mesh.size() * sizeof(VertexTexture)), m_mesh.data(),
                       GL_STATIC_DRAW);
      if (!m_image.isNull()) {
         gl->glActiveTexture(GL_TEXTURE0);
         gl->glBindTexture(GL_TEXTURE_2D, m_texture);
         // QImage rows start on 4-byte boundaries.
         gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
         gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_image.width(), m_image.height(), 0, GL_RGB,
                          GL_UNSIGNED_SHORT_5_6_5, m_image.constBits());
      }
      m_vertexCount.store(static_cast<int>(m_mesh.size()));
      // Lowered while the mutex is held, as Update raises it under the same one; an image finished
      // later is therefore not missed.
      m_newData.store(false);
      TARVO_DEBUG(gl, "Loaded raster map in {} ms.", timer.elapsed());
   }
   const int count = m_vertexCount.load();
   if (count != 0) {
      m_program->SetMatrix(matrix);
      m_program->EnableArrays(true);
      gl->glActiveTexture(GL_TEXTURE0);
      gl->glBindTexture(GL_TEXTURE_2D, m_texture);
      m_program->setUniformValue(m_program->m_samplerTex, 0);
      const auto stride = static_cast<GLsizei>(sizeof(VertexTexture));
      // Each of these calls records the buffer bound at that moment, so m_vertexBuffer must still
      // be bound here. The position fills the first 12 bytes of a vertex and the texture point
      // follows.
      gl->glVertexAttribPointer(static_cast<GLuint>(m_program->m_vPos), 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      gl->glVertexAttribPointer(static_cast<GLuint>(m_program->m_vTex), 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(3 * sizeof(float)));
      gl->glDrawArrays(GL_TRIANGLES, 0, count);
      m_program->EnableArrays(false);
      gl->glBindTexture(GL_TEXTURE_2D, 0);
   }
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   m_program->release();
}

int RasRenderer::GetLevel() const
{
   const std::lock_guard lock(m_mutex);
   return m_level;
}

std::string RasRenderer::GetChartName() const
{
   const std::lock_guard lock(m_mutex);
   return m_chartName;
}

ClipperLib::Path RasRenderer::GetImageRegion() const
{
   const std::lock_guard lock(m_mutex);
   return m_imageRegion;
}

QImage RasRenderer::GetImage() const
{
   const std::lock_guard lock(m_mutex);
   // Copies of a QImage share their pixels. Update puts a new QImage into m_image instead of
   // painting over the old one, so a copy handed out earlier keeps its picture.
   return m_image;
}

std::vector<VertexTexture> RasRenderer::GetMesh() const
{
   const std::lock_guard lock(m_mutex);
   return m_mesh;
}

} // namespace opengl
