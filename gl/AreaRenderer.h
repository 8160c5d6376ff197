#pragma once

#include "gl/IndexedBatch.h"
#include "gl/ShaderProgram.h"
#include "gl/Vertex.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace opengl {

// One layer of coloured, indexed triangles, filled under its mutex and
// uploaded by the GL thread once the owner marks it.
class RenderLayerArea
{
public:
   explicit RenderLayerArea(std::size_t reserve);
   ~RenderLayerArea();
   RenderLayerArea(const RenderLayerArea&) = delete;
   RenderLayerArea& operator=(const RenderLayerArea&) = delete;

   // Positions with triangle indices relative to them, one packed colour
   // (red in the low byte).
   void Push(std::span<const QVector3D> positions, std::span<const unsigned int> indices, unsigned int color);
   void Push(const std::vector<VertexColor>& vertices, const std::vector<unsigned short>& indices);
   // Empties the build side; the last upload keeps being drawn.
   void Clear();
   void SetDirty() noexcept { m_dirty = true; }
   // GL thread: binds the buffers, uploads when marked; the index count.
   int Bind();
   // GL thread: draws what Bind uploaded, one call per 16-bit segment.
   void Draw(int positionLocation, int colorLocation) const;

   std::size_t GetVertexCount();

private:
   std::atomic<bool> m_dirty{false};
   unsigned int m_vertexBuffer = 0;
   unsigned int m_indexBuffer = 0;
   int m_count = 0;
   std::mutex m_mutex;
   IndexedBatch<VertexColor> m_batch;
   std::vector<IndexedBatch<VertexColor>::Segment> m_uploaded;
};

class AreaRenderer
{
public:
   AreaRenderer();
   ~AreaRenderer();

   void Initialize(QObject* parent);
   int CreateNewLayer();
   void SetLayer(int layer);
   void Clear();
   void Add(std::span<const QVector3D> positions, std::span<const unsigned int> indices, unsigned int color);
   void Add(const std::vector<VertexColor>& vertices, const std::vector<unsigned short>& indices);
   void Render(const QMatrix4x4& matrix);

   RenderLayerArea* GetLayer() noexcept { return m_current; }
   int GetLayerCount() const noexcept { return static_cast<int>(m_layers.size()); }

private:
   std::unique_ptr<ShaderProgramArea> m_program;
   std::vector<std::unique_ptr<RenderLayerArea>> m_layers;
   RenderLayerArea* m_current = nullptr;
};

} // namespace opengl
