#pragma once

#include "gl/ShaderProgram.h"
#include "gl/Vertex.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/raster/RasReader.h"

#include <QImage>
#include <QMatrix4x4>

#include <polyclipping/clipper.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace raster {
class FileManager;
}

namespace opengl {

// Raster chart meshes: the same files and arrays as the lines, an object
// of its own.
class ShaderProgramRas : public ShaderProgramTexture
{
public:
   using ShaderProgramTexture::ShaderProgramTexture;
};

// The scanned chart under the aircraft, laid on the unit sphere: the tiles
// of one level that cover the visible part of the chart are assembled into
// one RGB565 image, and the chart outline cut to that image is triangulated
// into a textured mesh.
//
// TestUpdate and Update run on the map worker, Render on the GL thread.
// The mesh, the image, the level and the open chart are kept under the
// renderer's mutex; the new-data flag and the vertex count are atomics, so
// the GL thread reads them without it.
class RasRenderer
{
public:
   // No side of the assembled image may exceed this (the GL texture).
   static constexpr int MaxImageSide = 2048;
   // Radians to the clipper's integer units of 1e-7 degree.
   static constexpr float OsmScale = 572957760.0f;
   // Pixels of a tile that did not load (blank paper), RGB565.
   static constexpr unsigned short MissingTilePixel = 0xFFFF;

   explicit RasRenderer(raster::FileManager* manager);
   ~RasRenderer();
   RasRenderer(const RasRenderer&) = delete;
   RasRenderer& operator=(const RasRenderer&) = delete;

   // GL thread, context current.
   void Initialize(QObject* parent);

   // Map worker: whether the mesh must be built again, and at which level.
   std::pair<bool, int> TestUpdate(const map::Coordinate3D& eye, float fieldOfView, float aspect,
                                   const std::vector<std::uint32_t>& excluded);
   // Map worker: assembles the image and the mesh for the view at the level.
   void Update(const map::BoundingRect& view, const map::Coordinate3D& eye, int level);
   // GL thread: uploads new data, then draws.
   void Render(const QMatrix4x4& matrix);

   // Closes the chart; the next TestUpdate chooses again.
   void Clear();

   // Pixels per metre at which the view's latitude span fills 1,024 pixels.
   float GetIdealPixPerMeterY(float latitudeSpan) const noexcept;
   // The coarsest level (levels stored finest first) whose resolution
   // reaches the ideal, else the finest one (0).
   static int ChooseLevel(float idealPixPerMeter, const std::vector<float>& metersPerPixel) noexcept;

   ClipperLib::IntPoint ConvertToOSM(const map::Coordinate2D& c) const noexcept;
   ClipperLib::IntPoint ConvertRasterLevelToOSM(const raster::read::Level* level,
                                                const gui::Point& pixel) const noexcept;
   // The chart outline of the file head.
   ClipperLib::Path GetRasterPolygonPath() const;

   // State for the map item and the tests (copies, taken under the lock).
   int GetLevel() const;
   std::string GetChartName() const;
   ClipperLib::Path GetImageRegion() const;
   QImage GetImage() const;
   std::vector<VertexTexture> GetMesh() const;
   // What Render draws (set by the GL thread at its upload).
   int GetVertexCount() const noexcept { return m_vertexCount.load(); }
   bool HasNewData() const noexcept { return m_newData.load(); }

private:
   void ClearLocked();
   void EmptyMeshLocked();
   bool AssembleImageLocked(const raster::read::Level& level, const gui::Rect& pixels);
   void BuildMeshLocked(const raster::read::Level& level, const gui::Rect& image);

   raster::FileManager* m_manager = nullptr;
   mutable std::mutex m_mutex;
   raster::read::Reader m_raster;
   std::string m_chartName;
   int m_level = -1;
   ClipperLib::Path m_imageRegion;
   QImage m_image;
   std::vector<VertexTexture> m_mesh;
   std::atomic<bool> m_newData{false};
   std::atomic<int> m_vertexCount{0};

   std::unique_ptr<ShaderProgramRas> m_program;
   unsigned m_vertexBuffer = 0;
   unsigned m_texture = 0;
};

} // namespace opengl
