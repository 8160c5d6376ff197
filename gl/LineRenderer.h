#pragma once

#include "gl/Lines.h"
#include "gl/ShaderProgram.h"

#include <QMatrix4x4>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace opengl {

class TextureAtlas;

// One double-buffered layer of line strips: a builder fills the build side
// on its own thread and hands it over; the GL thread uploads at its next draw.
class RenderLayerLine
{
public:
   explicit RenderLayerLine(std::size_t reserve);
   ~RenderLayerLine();
   RenderLayerLine(const RenderLayerLine&) = delete;
   RenderLayerLine& operator=(const RenderLayerLine&) = delete;

   Lines& GetLines() noexcept { return m_lines; }
   // Swaps the built strips into the upload side and empties the build side.
   void RequestCopyToVBO();
   // GL thread: binds the buffer, uploads when handed over; the vertex count.
   int Bind();

private:
   Lines m_lines;
   std::vector<VertexTexture> m_upload;
   unsigned int m_buffer = 0;
   int m_count = 0;
   std::mutex m_mutex;
   std::atomic<bool> m_dirty{false};
};

class LineRenderer
{
public:
   LineRenderer();
   ~LineRenderer();

   void Initialize(QObject* parent);
   int CreateNewLayer();
   void SetLayer(int layer);
   void Render(const QMatrix4x4& matrix, const TextureAtlas* atlas);

   RenderLayerLine* GetLayer() noexcept { return m_current; }
   Lines* GetLines() noexcept { return m_current != nullptr ? &m_current->GetLines() : nullptr; }
   int GetLayerCount() const noexcept { return static_cast<int>(m_layers.size()); }

private:
   std::unique_ptr<ShaderProgramLine> m_program;
   std::vector<std::unique_ptr<RenderLayerLine>> m_layers;
   RenderLayerLine* m_current = nullptr;
};

} // namespace opengl
