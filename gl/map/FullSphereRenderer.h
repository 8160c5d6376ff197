#pragma once

#include "foundation/pixmap/Pixmap16.h"
#include "gl/Vertex.h"
#include "gl/map/MeshBuffers.h"

#include <QMatrix4x4>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

namespace opengl {

class AbstractEarthSource;
class ShaderProgramFullSphere;

// The whole globe: a cube of 6 x 17 x 17 points drawn as one strip, coloured
// through a cube map of the six elevation sides. Shared by every map item:
// the sides are loaded and coloured by the first map worker that finds them
// marked (once, and again after a terrain change marks them) and uploaded on
// the GL thread.
class FullSphereRenderer
{
public:
   // Samples per side of each cube-map side.
   static constexpr std::int32_t SideSamples = 1024;
   // A side that could not be read is shown as no data (code 0).
   static constexpr std::uint16_t NoDataSample = 0xF000;
   // The GL face targets in the order of the sides.
   static const std::array<unsigned int, 6> Targets;

   explicit FullSphereRenderer(const AbstractEarthSource& source);
   // With the GL context current when Initialize ran.
   ~FullSphereRenderer();
   FullSphereRenderer(const FullSphereRenderer&) = delete;
   FullSphereRenderer& operator=(const FullSphereRenderer&) = delete;

   // GL thread; again after a new context.
   void Initialize(QObject* parent);
   // Map worker: loads and colours the six sides while they are marked.
   bool Update();
   // The terrain colours changed: the next Update of any map loads again.
   void MarkReload() noexcept { m_load.store(true); }
   bool IsReloadMarked() const noexcept { return m_load.load(); }
   // How often the sides were loaded.
   unsigned int GetLoadCount() const noexcept { return m_loads.load(); }
   // GL thread: uploads what Update prepared.
   bool UpdateInternal();
   void Render(const QMatrix4x4& matrix);

   // n x n samples coloured by their 20 m band as RGB565; bands past the
   // table take its last colour.
   static gui::Pixmap16 CreatePixmap(const std::vector<std::uint16_t>& samples, std::int32_t n,
                                     const std::vector<std::uint32_t>& colors);

   const std::vector<VertexTextureCube>& GetVertices() const noexcept { return m_vertices; }
   const std::vector<std::uint16_t>& GetIndices() const noexcept { return m_indices; }
   int GetIndexCount() const noexcept { return m_count.load(); }

private:
   void GenerateCube();

   const AbstractEarthSource& m_source;
   std::unique_ptr<ShaderProgramFullSphere> m_program;
   std::atomic<bool> m_load{true};
   std::atomic<unsigned int> m_loads{0};
   std::atomic<bool> m_upload{false};
   // The sides waiting for the GL thread, by face target.
   std::mutex m_mutex;
   std::vector<VertexTextureCube> m_vertices;
   std::vector<std::uint16_t> m_indices;
   std::atomic<int> m_count{0};
   std::map<unsigned int, gui::Pixmap16> m_pending;
   MeshBuffers m_mesh;
};

} // namespace opengl
