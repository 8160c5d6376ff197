/*
 * Keeps layers of image quads on the CPU side and draws the selected one from its GL buffer.
 * Pushed vertices become visible only after SetDirty on the layer, reached through GetLayer, and
 * the next Render.
 */
#pragma once

#include "gl/ShaderProgram.h"
#include "gl/Vertex.h"

#include <QMatrix4x4>
#include <QRectF>
#include <QVector3D>

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace opengl {

class TextureAtlas;

// One layer of atlas images, chained into one triangle strip.
class RenderLayerPixmap
{
public:
   RenderLayerPixmap();
   ~RenderLayerPixmap();
   RenderLayerPixmap(const RenderLayerPixmap&) = delete;
   RenderLayerPixmap& operator=(const RenderLayerPixmap&) = delete;

   void Push(std::span<const VertexTexture> vertices);
   void Clear();
   // Call it when a picture is complete: Bind uploads nothing before that, and a later Clear
   // cancels it.
   void SetDirty() noexcept { m_dirty = true; }
   int Bind();
   std::size_t GetVertexCount();

private:
   std::mutex m_mutex;
   std::vector<VertexTexture> m_vertices;
   unsigned int m_buffer = 0;
   // Vertices in the GL buffer; differs from m_vertices.size() between a change and its upload.
   int m_count = 0;
   std::atomic<bool> m_dirty{false};
};

class PixmapRenderer
{
public:
   PixmapRenderer();
   ~PixmapRenderer();

   void Initialize(QObject* parent);
   int CreateNewLayer();
   void SetLayer(int layer);
   void Clear();
   // Four corners in strip order and the atlas rectangle.
   void Add(std::span<const QVector3D> corners, QRectF texture);
   void Render(const QMatrix4x4& matrix, const TextureAtlas* atlas);

   RenderLayerPixmap* GetLayer() noexcept { return m_current; }
   int GetLayerCount() const noexcept { return static_cast<int>(m_layers.size()); }

private:
   std::unique_ptr<ShaderProgramPixmap> m_program;
   std::vector<std::unique_ptr<RenderLayerPixmap>> m_layers;
   // Points into m_layers; null until SetLayer gets a valid number.
   RenderLayerPixmap* m_current = nullptr;
};

} // namespace opengl
