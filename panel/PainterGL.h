#pragma once

#include "app/base/Pixmaps.h"
#include "gl/AreaRenderer.h"
#include "gl/FontRenderer.h"
#include "gl/LineRenderer.h"
#include "gl/PixmapRenderer.h"
#include "gl/TextureAtlas.h"
#include "gl/Vertex.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector3D>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QObject;

namespace panel {

// A colour as the primitives take it: red in the low byte, alpha in the high.
inline unsigned int PackColour(const QColor& c) noexcept
{
   return static_cast<unsigned int>(c.red()) | (static_cast<unsigned int>(c.green()) << 8)
        | (static_cast<unsigned int>(c.blue()) << 16) | (static_cast<unsigned int>(c.alpha()) << 24);
}

// The one drawing surface of every screen. Items add primitives in their
// local pixel coordinates (origin top left, y down); every point is mapped
// through the current matrix when it is added, so the batches hold window
// coordinates (origin bottom left) and each layer renders with one draw call
// per renderer and one projection.
class PainterGL
{
public:
   // Which side of the batched render a local pass runs on.
   enum class Local
   {
      BeforeGlobal = 0,
      AfterGlobal = 1,
   };

   // Base (background) and top (foreground) layer of a pair.
   using LayerPair = std::pair<int, int>;

   static constexpr int AtlasSide = 2048;

   // The device pixel ratio of the screen; SetViewport scales by it.
   static double s_fRetina;

   // Needs the GL context current. Shader programs are parented to parent.
   PainterGL(QObject* parent, const QString& imageFolder);
   ~PainterGL();
   PainterGL(const PainterGL&) = delete;
   PainterGL& operator=(const PainterGL&) = delete;

   // Frame control.
   void SetScreenHeight(int height) noexcept { m_screenHeight = height; }
   int GetScreenHeight() const noexcept { return m_screenHeight; }
   void Begin();
   int CreateNewLayer();
   void SetLayer(int layer);
   void PushLayer(int base, int top);
   void PopLayer();
   void Done();
   void Clear();
   void RenderLayer(const QMatrix4x4& projection);
   void RenderGlobal(const QMatrix4x4& projection);
   // The viewport set, in GL pixels.
   QRect SetViewport(const QRect& rect, const QMatrix4x4& matrix);
   void ClearAll();

   // A negative outline width means no visible outline.
   void SetFont(float pixelSize, QColor glyph, float weight, QColor outline, float outlineWidth);

   // Primitives; colours packed with red in the low byte, alpha in the high.
   void AddArea(const QRectF& rect, unsigned int color);
   void AddArea(std::span<const QPointF> points, const std::vector<unsigned int>& indices, unsigned int color);
   void AddArea(const std::vector<opengl::VertexColor>& vertices, const std::vector<unsigned short>& indices);
   void AddImage(const QRectF& rect, int imageId);
   void AddLine(float x1, float y1, float x2, float y2, int penId, float width, float depth);
   void AddLine(const QPointF& a, const QPointF& b, int penId, float width, float depth);
   void AddLine(const std::vector<QVector3D>& points, float width, const QRectF& texture, bool caps);
   // Fewer than two points add nothing.
   void AddPolyline(std::span<const QPointF> points, int penId, float width, bool caps, float depth);
   void AddEllipse(const QPointF& centre, float rx, float ry, int penId, float width, float depth);
   // Degrees from the positive x axis, clockwise on the screen. A negative
   // or non-finite span adds nothing.
   void AddArc(const QPointF& centre, float rx, float ry, float startDeg, float spanDeg, int penId, float width,
               bool caps, float depth);
   // The mark of a stale value: a red cross over the rectangle.
   void AddCross(const QRectF& rect);
   // Each returns the sum of the glyph advances in font units.
   float AddText(std::string_view text, const QPointF& pos, float fx, float fy);
   float AddText(std::string_view text, const QRectF& rect, float fx, float fy);
   float AddText(std::string_view text, const QVector3D& origin, const QVector3D& normal, const QVector3D& direction,
                 float fx, float fy);
   void AddImageText(const QPointF& pos, int imageId, std::string_view text, float heightFactor, float gapFactor);
   int AddToAtlas(pixmap::Id id, const std::string& key);

   // What a frame writes, for tests that read the texts a pilot sees: each
   // text added while a log is set, with its glyph colour and pixel size.
   struct LoggedText
   {
      std::string text;
      QColor colour;
      float pixelSize = 0;
   };
   void SetTextLog(std::vector<LoggedText>* log) noexcept { m_textLog = log; }

   // Triangle indices into the polygon's own point order; empty when the
   // polygon cannot be triangulated.
   static std::vector<unsigned int> Triangulate(const QPolygonF& polygon);

   // The points of the outlines, before the current matrix: 74 for an
   // ellipse, n + 1 for an arc (none for a span AddArc refuses).
   static std::vector<QPointF> GetEllipsePoints(const QPointF& centre, float rx, float ry);
   static std::vector<QPointF> GetArcPoints(const QPointF& centre, float rx, float ry, float startDeg, float spanDeg);

   // The current matrix and its stack, for item groups and local rendering.
   QMatrix4x4& GetMatrix() noexcept { return m_matrix; }
   const QMatrix4x4& GetMatrix() const noexcept { return m_matrix; }
   void PushMatrix() { m_matrixStack.push_back(m_matrix); }
   void PopMatrix();
   std::size_t GetMatrixDepth() const noexcept { return m_matrixStack.size(); }

   const LayerPair& GetLayerPair() const noexcept { return m_layerStack.back(); }
   void SetBaseLayer() { SetLayer(GetLayerPair().first); }
   void SetTopLayer() { SetLayer(GetLayerPair().second); }

   opengl::TextureAtlas& GetAtlas() noexcept { return *m_atlas; }
   // Whether the owner's items must be prepared anew into an emptied atlas:
   // once when the atlas is full, not again for the same owner while it stays
   // full (images that do not fit even then would re-prepare every frame).
   bool TakeFullAtlas(const void* owner) noexcept;
   opengl::FontRenderer& GetFontRenderer() noexcept { return *m_font; }
   opengl::LineRenderer& GetLineRenderer() noexcept { return *m_line; }
   opengl::AreaRenderer& GetAreaRenderer() noexcept { return *m_area; }
   opengl::PixmapRenderer& GetPixmapRenderer() noexcept { return *m_pixmap; }
   int GetRedDotId() const noexcept { return m_redDot; }

private:
   QVector3D Map(float x, float y, float z = 0) const { return m_matrix.map(QVector3D(x, y, z)); }
   // Maps the points (z = depth) and adds them as one polyline.
   void AddMapped(std::span<const QPointF> points, const QRectF& pen, float width, bool caps, float depth);
   void MapPoint(float x, float y, float depth);
   // The mapped points as one polyline; fewer than two add nothing.
   void AddPoints(const QRectF& pen, float width, bool caps, float depth);
   void CreateRedDot();
   void LogText(std::string_view text);

   QMatrix4x4 m_matrix;
   std::unique_ptr<opengl::LineRenderer> m_line;
   std::unique_ptr<opengl::AreaRenderer> m_area;
   std::unique_ptr<opengl::PixmapRenderer> m_pixmap;
   std::unique_ptr<opengl::FontRenderer> m_font;
   std::unique_ptr<opengl::TextureAtlas> m_atlas;
   std::vector<QMatrix4x4> m_matrixStack;
   int m_screenHeight = 0;
   std::vector<LayerPair> m_layerStack;
   int m_redDot = -1;
   const void* m_fullAtlasOwner = nullptr;
   // Scratch of the polyline operations, kept to spare an allocation a line.
   std::vector<geometry::Vector2D<float>> m_points;
   std::vector<LoggedText>* m_textLog = nullptr;
};

} // namespace panel
