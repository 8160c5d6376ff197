/*
 * Turns strings into textured quads, gathered in layers, and draws them with the font's distance
 * image. AddText looks up the glyphs, AddGlyph makes four transformed vertices of each, and Push
 * appends these to the current layer's batch. A filled layer is marked with SetDirty; the next
 * Render uploads and draws it. A layer's mutex guards its batch, so one thread can fill it while
 * the GL thread draws the last upload. The font, a pixel size and a selected layer have to be set
 * before text is added.
 */
#include "gl/FontRenderer.h"

#include "foundation/log/Log.h"
#include "foundation/text/Utf8.h"
#include "gl/GlError.h"

#include <QOpenGLFunctions>
#include <QtGlobal>

#include <algorithm>

namespace opengl {

namespace {

int ClampByte(float v)
{
   return std::clamp(static_cast<int>(v), 0, 255);
}

// Texts are UTF-8; the navigation databases' names and what is imported
// into their lists are 8-bit Latin-1, which seldom decodes as UTF-8: a text
// that does not is read a byte a character.
template <typename Each>
void ForEachCodePoint(std::string_view text, Each each)
{
   if (utf8::IsValid(text)) {
      for (const char32_t c : utf8::CodePoints(text)) {
         each(c);
      }
   } else {
      for (const char c : text) {
         // Going through unsigned char keeps bytes above 127 positive: where char is signed, 0xE9
         // would otherwise widen to 0xFFFFFFE9.
         each(static_cast<char32_t>(static_cast<unsigned char>(c)));
      }
   }
}

} // namespace

RenderLayerFont::RenderLayerFont() : m_batch(2048)
{
   QOpenGLFunctions* gl = Gl();
   gl->glGenBuffers(1, &m_vertexBuffer);
   gl->glGenBuffers(1, &m_indexBuffer);
}

RenderLayerFont::~RenderLayerFont()
{
   QOpenGLFunctions* gl = Gl();
   gl->glDeleteBuffers(1, &m_vertexBuffer);
   gl->glDeleteBuffers(1, &m_indexBuffer);
}

// Appends two triangles that share the diagonal between vertices 1 and 2. The layer is not marked
// here, so a caller can push a whole text and call SetDirty once at the end.
void RenderLayerFont::Push(const VertexGlyph* quad)
{
   static constexpr unsigned short QuadIndices[6] = {0, 1, 2, 1, 3, 2};
   std::lock_guard lock(m_mutex);
   m_batch.Append(std::span<const VertexGlyph>(quad, 4), std::span<const unsigned short>(QuadIndices));
}

// Empties the batch only. The GL buffers, m_uploaded and m_count stay, so the old text is still
// drawn until SetDirty and the next Bind. Dropping the mark keeps Bind from uploading a batch that
// is being refilled.
void RenderLayerFont::Clear()
{
   std::lock_guard lock(m_mutex);
   m_batch.Clear();
   m_dirty = false;
}

std::size_t RenderLayerFont::GetVertexCount()
{
   std::lock_guard lock(m_mutex);
   return m_batch.GetVertices().size();
}

std::size_t RenderLayerFont::GetSegmentCount()
{
   std::lock_guard lock(m_mutex);
   return m_batch.GetSegments().size();
}

int RenderLayerFont::Bind()
{
   std::lock_guard lock(m_mutex);
   QOpenGLFunctions* gl = Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
   if (m_dirty) {
      const auto& vertices = m_batch.GetVertices();
      const auto& indices = m_batch.GetIndices();
      gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(VertexGlyph)), vertices.data(),
                       GL_DYNAMIC_DRAW);
      gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                       indices.data(), GL_DYNAMIC_DRAW);
      // The segments are copied along with the data, so that Draw, which takes no lock, matches
      // the GL buffers even while m_batch is refilled.
      m_uploaded = m_batch.GetSegments();
      m_count = static_cast<int>(indices.size());
      m_dirty = false;
   }
   return m_count;
}

void RenderLayerFont::Draw(const ShaderProgramFont& program) const
{
   QOpenGLFunctions* gl = Gl();
   constexpr GLsizei Stride = sizeof(VertexGlyph);
   const auto attribute = [gl](int location, GLint size, GLenum type, GLboolean normalise, std::size_t offset) {
      if (location >= 0) {
         gl->glVertexAttribPointer(static_cast<GLuint>(location), size, type, normalise, Stride,
                                   reinterpret_cast<const void*>(offset));
      }
   };
   for (const auto& s : m_uploaded) {
      // The 16-bit indices count from the segment's vertexBase, so the attribute pointers are
      // moved for each segment. Within a vertex the position takes 12 bytes and the texture
      // coordinates 8, which puts the two colours at 20 and 24.
      const std::size_t base = std::size_t{s.vertexBase} * Stride;
      attribute(program.m_vPos, 3, GL_FLOAT, GL_FALSE, base);
      attribute(program.m_vTex, 2, GL_FLOAT, GL_FALSE, base + 12);
      attribute(program.m_vGlyphColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, base + 20);
      attribute(program.m_vOutlineColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, base + 24);
      gl->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(std::size_t{s.indexStart} * sizeof(std::uint16_t)));
   }
}

FontRenderer::FontRenderer()
{
   m_outline = QColor(Qt::lightGray);
   m_outline.setAlpha(135);
}

FontRenderer::~FontRenderer()
{
   if (m_texture != 0) {
      Gl()->glDeleteTextures(1, &m_texture);
   }
}

void FontRenderer::Initialize(QObject* parent)
{
   m_program = std::make_unique<ShaderProgramFont>(parent);
   if (m_texture == 0) {
      Gl()->glGenTextures(1, &m_texture);
   }
   const std::string path = (ShaderProgramCommon::s_qsPath + QStringLiteral("Orvelant.ftx")).toStdString();
   SetFont(LoadFontTexture(path));
   if (!HasGlyphs()) {
      TARVO_WARN(gl, "Font texture {} missing or damaged: no GL text can be drawn.", path);
   }
   Bind();
}

void FontRenderer::SetFont(FontTexture&& font)
{
   m_font = std::move(font);
   m_margin = 2 * m_font.spread;
}

void FontRenderer::Bind()
{
   QOpenGLFunctions* gl = Gl();
   gl->glBindTexture(GL_TEXTURE_2D, m_texture);
   if (m_font.image.isNull()) {
      return;
   }
   const QImage copy = m_font.image.copy();
   // QImage pads its rows to 4 bytes and GL must skip the same padding: a row of 5 pixels takes 8
   // bytes on both sides.
   gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
   gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, copy.width(), copy.height(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                    copy.constBits());
   SetTextureSampling(GL_TEXTURE_2D, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
   // Has to follow the upload, as the smaller levels are computed from level 0; without them the
   // mipmap filter leaves the texture incomplete.
   gl->glGenerateMipmap(GL_TEXTURE_2D);
}

void FontRenderer::SetGlyph(QColor color, float weight)
{
   // The colour's own alpha is replaced: weight 1 gives 128, 1.5 gives 64, and 0 gives 256,
   // clamped to 255.
   color.setAlpha(ClampByte((2 - weight) * 128));
   m_glyph = color;
}

// Starts from the glyph's alpha, so SetGlyph has to come first. With a glyph alpha of 128, a width
// of 0.25 gives 96.
void FontRenderer::SetOutline(QColor color, float width)
{
   if (width <= 0) {
      m_outline = m_glyph;
      return;
   }
   color.setAlpha(ClampByte(static_cast<float>(m_glyph.alpha()) - width * 128));
   m_outline = color;
}

int FontRenderer::CreateNewLayer()
{
   m_layers.push_back(std::make_unique<RenderLayerFont>());
   return static_cast<int>(m_layers.size()) - 1;
}

void FontRenderer::SetLayer(int layer)
{
   if (layer < 0 || layer >= static_cast<int>(m_layers.size())) {
      TARVO_WARN(gl, "Invalid layer.");
      return;
   }
   // The layers are held by unique_ptr, so this pointer stays valid when m_layers grows.
   m_current = m_layers[static_cast<std::size_t>(layer)].get();
}

void FontRenderer::Clear()
{
   if (m_current != nullptr) {
      m_current->Clear();
   }
}

const FontGlyph* FontRenderer::FindGlyph(std::uint32_t codePoint) const
{
   auto it = m_font.glyphs.find(MakeGlyphKey(codePoint));
   if (it == m_font.glyphs.end()) {
      it = m_font.glyphs.find(MakeGlyphKey('?'));
   }
   return it == m_font.glyphs.end() ? nullptr : &it->second;
}

float FontRenderer::AddText(std::string_view text, const QPointF& anchor, float a, float b, const QMatrix4x4& transform)
{
   m_matrix = transform;
   const float s = m_pixelSize / 256;
   // Recovers the weight given to SetGlyph: alpha 128 gives 1, alpha 64 gives 1.5. It widens the
   // steps between glyphs.
   const float w = 2 - static_cast<float>(m_glyph.alpha()) / 128;
   std::vector<const FontGlyph*> glyphs;
   glyphs.reserve(text.size());
   float sum = 0;
   ForEachCodePoint(text, [&](char32_t c) {
      // Characters the font cannot show, not even as '?', are left out.
      if (const FontGlyph* g = FindGlyph(static_cast<std::uint32_t>(c))) {
         glyphs.push_back(g);
         sum += static_cast<float>(g->advance);
      }
   });
   // The start depends on the summed advances, hence the two passes over the text. With a = 0 the
   // pen starts at the anchor, with 0.5 half the sum to its left. As y grows downwards, b = 0 puts
   // the pen one pixel size lower than b = 1.
   float x = static_cast<float>(anchor.x()) - a * s * sum;
   const float y = static_cast<float>(anchor.y()) + m_pixelSize * (1 - b) - s * static_cast<float>(m_margin / 2);
   for (const FontGlyph* g : glyphs) {
      AddGlyph(*g, QPointF(x, y), s);
      x += w * (static_cast<float>(g->advance) * s);
   }
   return sum;
}

QSizeF FontRenderer::GetStringSize(std::string_view text) const
{
   float sum = 0;
   ForEachCodePoint(text, [&](char32_t c) {
      if (const FontGlyph* g = FindGlyph(static_cast<std::uint32_t>(c))) {
         sum += static_cast<float>(g->advance);
      }
   });
   return {m_pixelSize / 256 * sum, m_pixelSize};
}

std::vector<QString> FontRenderer::Layout(const QString& text, float width) const
{
   const float s = m_pixelSize / 256;
   // The limit is in font units, so advances need no scaling: pixel size 32 and width 100 give
   // 800. A pixel size of 0 turns wrapping off instead of dividing by zero.
   const float limit = s > 0 ? width / s : std::numeric_limits<float>::max();
   const auto advance = [this](QChar c) {
      const FontGlyph* g = FindGlyph(c.unicode());
      return g != nullptr ? static_cast<float>(g->advance) : 0.0f;
   };
   std::vector<QString> lines;
   QString line;
   float lineWidth = 0;
   int candidate = -1; // position in the line of the last space
   int lineStart = 0;  // text position of the line's first character
   const auto restart = [&](int start) {
      line.clear();
      lineWidth = 0;
      candidate = -1;
      lineStart = start;
   };
   for (int i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c.unicode() == 10) {
         lines.push_back(line);
         restart(i + 1);
         continue;
      }
      const float adv = advance(c);
      if (c.isSpace()) {
         // A space that no longer fits ends the line and is dropped. A word wider than the limit,
         // with no space before it, is not split and runs on to this point.
         if ((lineWidth > limit && candidate < 0) || lineWidth + adv > limit) {
            lines.push_back(line);
            restart(i + 1);
         } else {
            candidate = static_cast<int>(line.size());
            line += c;
            lineWidth += adv;
         }
         continue;
      }
      // Goes back to the last space and reads the word after it again. With advances of 1 and a
      // limit of 4, "ab cd" overflows at 'd': candidate is 2, next is 3, "ab" is stored, and the
      // loop's increment brings i to 3. This works because the line holds one character for each
      // text position since lineStart.
      if (lineWidth + adv > limit && candidate >= 0) {
         const int next = lineStart + candidate + 1;
         line.truncate(candidate);
         lines.push_back(line);
         restart(next);
         i = next - 1;
         continue;
      }
      line += c;
      lineWidth += adv;
   }
   line = line.simplified();
   if (!line.isEmpty()) {
      lines.push_back(line);
   }
   // Blank lines inside the text are kept; those at its end are not.
   while (!lines.empty() && lines.back().isEmpty()) {
      lines.pop_back();
   }
   return lines;
}

float FontRenderer::AddGlyph(const FontGlyph& g, const QPointF& pen, float s)
{
   // The quad is larger than the ink by half the margin on each side, leaving room for the
   // outline. With a margin of 80, a scale of 0.125 and ink 20 wide at offset 0, it spans -5 to
   // 7.5 around the pen.
   const int half = m_margin / 2;
   const float left = static_cast<float>(pen.x()) + s * static_cast<float>(g.offset.x() - half);
   const float top = static_cast<float>(pen.y()) + s * static_cast<float>(-g.offset.y() - half);
   const float right = left + s * static_cast<float>(g.size.width() + m_margin);
   const float bottom = top + s * static_cast<float>(g.size.height() + m_margin);
   const QRectF& t = g.texture;
   VertexGlyph quad[4];
   GetVertexTex(quad[0], QPointF(left, bottom), QPointF(t.x(), t.y() + t.height()));
   GetVertexTex(quad[1], QPointF(right, bottom), QPointF(t.x() + t.width(), t.y() + t.height()));
   GetVertexTex(quad[2], QPointF(left, top), QPointF(t.x(), t.y()));
   GetVertexTex(quad[3], QPointF(right, top), QPointF(t.x() + t.width(), t.y()));
   if (m_current != nullptr) {
      m_current->Push(quad);
   }
   return static_cast<float>(g.advance) * s;
}

void FontRenderer::GetVertexTex(VertexGlyph& v, const QPointF& p, const QPointF& t) const
{
   const auto x = static_cast<float>(p.x());
   const auto y = static_cast<float>(p.y());
   const QMatrix4x4& m = m_matrix;
   // The point lies in the plane z = 0, so the matrix's third column drops out; the bottom row is
   // not applied, so there is no perspective divide.
   v.x = m(0, 0) * x + m(0, 1) * y + m(0, 3);
   v.y = m(1, 0) * x + m(1, 1) * y + m(1, 3);
   v.z = m(2, 0) * x + m(2, 1) * y + m(2, 3);
   v.u = static_cast<float>(t.x());
   v.v = static_cast<float>(t.y());
   v.glyph = m_glyph.rgba();
   v.outline = m_outline.rgba();
}

void FontRenderer::Render(const QMatrix4x4& matrix)
{
   if (!m_program || m_current == nullptr) {
      return;
   }
   m_program->bind();
   if (m_current->Bind() != 0) {
      QOpenGLFunctions* gl = Gl();
      m_program->SetMatrix(matrix);
      m_program->EnableArrays(true);
      gl->glActiveTexture(GL_TEXTURE0);
      gl->glBindTexture(GL_TEXTURE_2D, m_texture);
      gl->glDisable(GL_CULL_FACE);
      m_current->Draw(*m_program);
      m_program->EnableArrays(false);
   }
   m_program->release();
}

} // namespace opengl
