#pragma once

#include "gl/Vertex.h"
#include "gl/map/MeshBuffers.h"
#include "gl/map/SphereTriangulator.h"

#include <QMatrix4x4>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

namespace qxz {
class TileArea4x4;
}

namespace opengl {

class AbstractEarthSource;
class ShaderProgramPartialSphere;

// The finer terrain patch under the 4 x N elevation window around the view:
// the window's relief image on a 24 x 24 grid over its rectangle. Built on
// the map worker when the window changes, uploaded by the next Render.
class PartialSphereRenderer
{
public:
   static constexpr int GridN = 24;

   explicit PartialSphereRenderer(const AbstractEarthSource& source);
   ~PartialSphereRenderer();
   PartialSphereRenderer(const PartialSphereRenderer&) = delete;
   PartialSphereRenderer& operator=(const PartialSphereRenderer&) = delete;

   // GL thread.
   void Initialize(QObject* parent);
   // Map worker. A window of level 0 or without rows clears the patch; false
   // (the patch unchanged) when the relief cannot be made.
   bool Update(const qxz::TileArea4x4& window);
   // GL thread.
   void Render(const QMatrix4x4& matrix);

   int GetIndexCount() const noexcept { return m_count.load(); }
   bool IsChanged() const noexcept { return m_changed.load(); }

private:
   const AbstractEarthSource& m_source;
   std::unique_ptr<ShaderProgramPartialSphere> m_program;
   std::mutex m_mutex;
   SphereTriangulator m_triangulator;
   std::atomic<bool> m_changed{true};
   // Guarded by the mutex.
   std::vector<VertexTexture> m_vertices;
   std::vector<std::uint16_t> m_indices;
   std::int32_t m_width = -1;
   std::int32_t m_height = -1;
   std::vector<std::uint16_t> m_pixels;
   std::atomic<int> m_count{0};
   MeshBuffers m_mesh;
};

} // namespace opengl
