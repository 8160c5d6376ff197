#pragma once

#include "gl/FontTexture.h"
#include "gl/IndexedBatch.h"
#include "gl/ShaderProgram.h"
#include "gl/Vertex.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace opengl {

// One layer of glyph quads, filled under its mutex, uploaded when marked.
class RenderLayerFont
{
public:
   RenderLayerFont();
   ~RenderLayerFont();
   RenderLayerFont(const RenderLayerFont&) = delete;
   RenderLayerFont& operator=(const RenderLayerFont&) = delete;

   // Four vertices: bottom-left, bottom-right, top-left, top-right.
   void Push(const VertexGlyph* quad);
   void Clear();
   void SetDirty() noexcept { m_dirty = true; }
   int Bind();
   void Draw(const ShaderProgramFont& program) const;
   std::size_t GetVertexCount();
   std::size_t GetSegmentCount();

private:
   std::atomic<bool> m_dirty{false};
   std::mutex m_mutex;
   unsigned int m_vertexBuffer = 0;
   unsigned int m_indexBuffer = 0;
   IndexedBatch<VertexGlyph> m_batch;
   std::vector<IndexedBatch<VertexGlyph>::Segment> m_uploaded;
   int m_count = 0;
};

// Outlined text from the font texture. The colours' alphas are thresholds
// of the distance image: the glyph alpha sets the weight, the outline alpha
// below it the outline's width.
class FontRenderer
{
public:
   FontRenderer();
   ~FontRenderer();

   void Initialize(QObject* parent);
   // Uploads the font image with mipmaps.
   void Bind();

   void SetGlyph(QColor color, float weight);
   void SetOutline(QColor color, float width);
   void SetPixelSize(float size) noexcept { m_pixelSize = size; }
   float GetPixelSize() const noexcept { return m_pixelSize; }
   QColor GetGlyphColor() const { return m_glyph; }
   QColor GetOutlineColor() const { return m_outline; }

   int CreateNewLayer();
   void SetLayer(int layer);
   void Clear();
   RenderLayerFont* GetLayer() noexcept { return m_current; }

   // The sum of the glyph advances in font units.
   float AddText(std::string_view text, const QPointF& anchor, float a, float b, const QMatrix4x4& transform);
   QSizeF GetStringSize(std::string_view text) const;
   std::vector<QString> Layout(const QString& text, float width) const;
   float AddGlyph(const FontGlyph& glyph, const QPointF& pen, float scale);
   void GetVertexTex(VertexGlyph& v, const QPointF& position, const QPointF& texture) const;
   void Render(const QMatrix4x4& matrix);

   // The glyph of a code point, the question mark for a missing one, null
   // when neither exists.
   const FontGlyph* FindGlyph(std::uint32_t codePoint) const;
   FontTexture& GetFont() noexcept { return m_font; }
   // False when the font file was missing or damaged: no text can be drawn.
   bool HasGlyphs() const noexcept { return !m_font.glyphs.empty() && !m_font.image.isNull(); }
   int GetMargin() const noexcept { return m_margin; }
   void SetFont(FontTexture&& font);

private:
   FontTexture m_font;
   unsigned int m_texture = 0;
   QColor m_glyph{0, 0, 0, 60};
   QColor m_outline;
   float m_pixelSize = 0;
   std::unique_ptr<ShaderProgramFont> m_program;
   int m_margin = 0;
   QMatrix4x4 m_matrix;
   std::vector<std::unique_ptr<RenderLayerFont>> m_layers;
   RenderLayerFont* m_current = nullptr;
};

} // namespace opengl
