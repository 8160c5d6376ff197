#pragma once

#include "foundation/pixmap/Pixmap16.h"
#include "gl/ShaderProgram.h"
#include "gl/Vertex.h"

#include <QMatrix4x4>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qez {
class CubemapSide;
class ElevationColors;
class World;
} // namespace qez

namespace opengl {

// Appends a triangle strip to a strip list, joined by two degenerate
// triangles (the list's last index, then the strip's first).
void MergeIndices(std::vector<unsigned short>& list, const std::vector<unsigned short>& strip);

// The whole-globe program: FullSphere.vsh / FullSphere.fsh.
class ShaderProgramFullSphere : public ShaderProgramCommon
{
public:
   explicit ShaderProgramFullSphere(QObject* parent);
   ~ShaderProgramFullSphere() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samTex = -1;
};

// The whole earth: a cube whose six sides are the elevation world's
// cube-map images, coloured by elevation. Shared by every map item; the
// sides are loaded on a map worker (once, and again after a terrain change
// marks it) and uploaded on the GL thread.
class FullSphereRenderer
{
public:
   static constexpr int Side = 1024;

   explicit FullSphereRenderer(const qez::World& world);
   ~FullSphereRenderer();
   FullSphereRenderer(const FullSphereRenderer&) = delete;
   FullSphereRenderer& operator=(const FullSphereRenderer&) = delete;

   // GL thread, context current; again after a new context.
   void Initialize(QObject* parent);
   // Map worker: loads and colours the six sides when marked; true.
   bool Update();
   // GL thread.
   void Render(const QMatrix4x4& matrix);

   // The terrain changed: the next Update of any map loads the sides again.
   void MarkReload() noexcept { m_load.store(true); }
   bool IsReloadMarked() const noexcept { return m_load.load(); }
   // How often the sides were loaded.
   unsigned GetLoadCount() const noexcept { return m_loads.load(); }
   int GetIndexCount() const noexcept { return m_indexCount; }

   const std::vector<VertexTextureCube>& GetVertices() const noexcept { return m_vertices; }
   const std::vector<unsigned short>& GetIndices() const noexcept { return m_indices; }

   // One side as RGB565: each sample the colour of its elevation band.
   static gui::Pixmap16 CreatePixmap(const qez::CubemapSide& side, const qez::ElevationColors& colors);

private:
   void GenerateCube();
   void UpdateInternal();

   const qez::World& m_world;
   std::unique_ptr<ShaderProgramFullSphere> m_program;
   std::atomic<bool> m_load{true};
   std::atomic<bool> m_upload{false};
   std::atomic<unsigned> m_loads{0};
   std::vector<VertexTextureCube> m_vertices;
   std::vector<unsigned short> m_indices;
   int m_indexCount = 0;
   // Sides waiting for the GL thread, by face target.
   std::mutex m_mutex;
   std::map<unsigned, gui::Pixmap16> m_pending;
   unsigned m_vertexBuffer = 0;
   unsigned m_indexBuffer = 0;
   unsigned m_texture = 0;
};

} // namespace opengl
