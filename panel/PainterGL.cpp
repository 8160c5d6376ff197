/*
 * Collects drawing primitives in four renderers (images, areas, text, lines) and draws them layer
 * by layer. A frame runs from Begin, which sets the matrix and the base layer, through the Add
 * calls to RenderGlobal, which draws the base and then the top layer of the current pair. The
 * renderers share one layer numbering, and images and line pens share one texture atlas, so ids
 * and batches must be renewed together when the atlas is emptied. The Add calls write to whichever
 * layer was set last.
 */
#include "panel/PainterGL.h"

#include "foundation/geometry/Partition.h"
#include "foundation/log/Log.h"
#include "gl/GlError.h"

#include <QOpenGLFunctions>

#include <array>
#include <cmath>

namespace panel {

namespace {

constexpr float Pi = 3.1415927f;
// 5 degrees in radians, as the ellipse accumulates it.
constexpr float EllipseStep = 0.08726647f;
// 72 steps of 5 degrees make 360; the tables hold 73 entries, so that both 0 and 360 degrees are
// in them.
constexpr int EllipseSteps = 72;
// More segments than any drawn arc needs; a larger span is a caller's
// runaway value, refused rather than allocated.
constexpr double MaxArcSegments = 100000;

// Cuts towards zero: 2.9 gives 2 and -0.5 gives 0. The value must fit an int, as the cast is
// undefined beyond it.
int Trunc(float v)
{
   return static_cast<int>(v);
}

} // namespace

double PainterGL::s_fRetina = 1.0;

// The order matters: CreateNewLayer touches all four renderers, so they come first; GetLayerPair
// reads the back of the stack, so a pair must be there before anything asks for it; and the red
// dot needs the atlas.
PainterGL::PainterGL(QObject* parent, const QString& imageFolder)
{
   m_font = std::make_unique<opengl::FontRenderer>();
   m_font->Initialize(parent);
   m_area = std::make_unique<opengl::AreaRenderer>();
   m_area->Initialize(parent);
   m_pixmap = std::make_unique<opengl::PixmapRenderer>();
   m_pixmap->Initialize(parent);
   m_line = std::make_unique<opengl::LineRenderer>();
   m_line->Initialize(parent);
   const int base = CreateNewLayer();
   const int top = CreateNewLayer();
   m_layerStack.emplace_back(base, top);
   SetLayer(base);
   m_atlas = std::make_unique<opengl::TextureAtlas>(QSize(AtlasSide, AtlasSide), imageFolder);
   m_atlas->Initialize();
   CreateRedDot();
}

PainterGL::~PainterGL() = default;

// One colour stop makes a plain red image, the pen of AddCross. Its id belongs to the atlas
// contents, so ClearAll calls this again.
void PainterGL::CreateRedDot()
{
   opengl::TextureAtlas::Stops stops;
   stops.emplace_back(0.0f, QColor(Qt::red));
   m_redDot = m_atlas->AddImage(16, std::move(stops), "");
}

// Needs the screen height set first. Qt multiplies from the right, so a point is shifted first and
// then flipped: y becomes height - y. With a height of 600, y = 0 maps to 600 and y = 600 to 0.
void PainterGL::Begin()
{
   m_matrix.setToIdentity();
   m_matrix.scale(1, -1, 1);
   m_matrix.translate(0, static_cast<float>(-m_screenHeight), 0);
   // Matrices left by an unbalanced PushMatrix in the last frame end here.
   m_matrixStack.clear();
   SetBaseLayer();
}

// The layers are made in step in all four renderers, so the pixmap renderer's number stands for
// the others too. A layer added to one renderer alone would shift its numbers against the rest.
int PainterGL::CreateNewLayer()
{
   m_font->CreateNewLayer();
   m_line->CreateNewLayer();
   m_area->CreateNewLayer();
   return m_pixmap->CreateNewLayer();
}

void PainterGL::SetLayer(int layer)
{
   m_pixmap->SetLayer(layer);
   m_line->SetLayer(layer);
   m_font->SetLayer(layer);
   m_area->SetLayer(layer);
}

// Changes the pair only; primitives still go to the layer set before, until SetBaseLayer or
// SetTopLayer is called. The same holds for PopLayer.
void PainterGL::PushLayer(int base, int top)
{
   m_layerStack.emplace_back(base, top);
}

void PainterGL::PopLayer()
{
   // The constructor's pair is everybody's; an unbalanced pop keeps it.
   if (m_layerStack.size() <= 1) {
      TARVO_LOG(panel, "PainterGL::PopLayer: no pushed layer pair.");
      return;
   }
   m_layerStack.pop_back();
}

void PainterGL::PopMatrix()
{
   if (m_matrixStack.empty()) {
      TARVO_LOG(panel, "PainterGL::PopMatrix: the matrix stack is empty.");
      return;
   }
   m_matrix = m_matrixStack.back();
   m_matrixStack.pop_back();
}

// Works on the layer selected in each renderer, so SetLayer must come before it and rendering
// after it. A renderer without a current layer is passed over.
void PainterGL::Done()
{
   if (auto* layer = m_pixmap->GetLayer()) {
      layer->SetDirty();
   }
   if (auto* layer = m_font->GetLayer()) {
      layer->SetDirty();
   }
   if (auto* layer = m_area->GetLayer()) {
      layer->SetDirty();
   }
   if (auto* layer = m_line->GetLayer()) {
      layer->RequestCopyToVBO();
   }
}

void PainterGL::Clear()
{
   m_pixmap->Clear();
   m_font->Clear();
   m_area->Clear();
}

// The order of the calls is the stacking within a layer: images lie lowest, then areas, text and
// lines, whatever order they were added in. To put an image or area over text, it must go into the
// top layer.
void PainterGL::RenderLayer(const QMatrix4x4& projection)
{
   m_pixmap->Render(projection, m_atlas.get());
   m_area->Render(projection);
   m_font->Render(projection);
   m_line->Render(projection, m_atlas.get());
}

void PainterGL::RenderGlobal(const QMatrix4x4& projection)
{
   QOpenGLFunctions* gl = opengl::Gl();
   // Without the depth test the draw order alone decides what covers what, which the layer order
   // below and RenderLayer rely on.
   gl->glDisable(GL_DEPTH_TEST);
   gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   gl->glEnable(GL_BLEND);
   const LayerPair pair = GetLayerPair();
   for (const int layer : {pair.first, pair.second}) {
      // Done and RenderLayer work on the selected layer, hence the order. The loop leaves the top
      // layer selected; Begin goes back to the base.
      SetLayer(layer);
      Done();
      RenderLayer(projection);
      Clear();
   }
}

// The matrix may flip or mirror the rectangle, so the mapped corners are sorted before use.
// QRect's right and bottom are the last pixels inside, hence the + 1: left 10 and width 100 give
// right 109 and again 100 pixels, and with a ratio of 2 an x of 20 and a width of 200.
QRect PainterGL::SetViewport(const QRect& rect, const QMatrix4x4& matrix)
{
   const QVector3D a = matrix.map(QVector3D(static_cast<float>(rect.left()), static_cast<float>(rect.top()), 0));
   const QVector3D b = matrix.map(QVector3D(static_cast<float>(rect.right()), static_cast<float>(rect.bottom()), 0));
   const int x0 = Trunc(std::min(a.x(), b.x()));
   const int x1 = Trunc(std::max(a.x(), b.x()));
   const int y0 = Trunc(std::min(a.y(), b.y()));
   const int y1 = Trunc(std::max(a.y(), b.y()));
   const double r = s_fRetina;
   const QRect pixels(static_cast<int>(x0 * r), static_cast<int>(y0 * r), static_cast<int>((x1 - x0 + 1) * r),
                      static_cast<int>((y1 - y0 + 1) * r));
   opengl::Gl()->glViewport(pixels.x(), pixels.y(), pixels.width(), pixels.height());
   return pixels;
}

// Batches waiting in the current pair refer to places in the old atlas, so they are emptied with
// it. Images must be added anew afterwards; only the red dot is restored here. The top layer stays
// selected.
void PainterGL::ClearAll()
{
   m_atlas->Clear();
   const LayerPair pair = GetLayerPair();
   SetLayer(pair.first);
   Clear();
   SetLayer(pair.second);
   Clear();
   CreateRedDot();
}

void PainterGL::SetFont(float pixelSize, QColor glyph, float weight, QColor outline, float outlineWidth)
{
   m_font->SetPixelSize(pixelSize);
   m_font->SetGlyph(glyph, weight);
   // A width of exactly 0 is not caught here and keeps the caller's outline colour.
   if (outlineWidth < 0) {
      m_font->SetOutline(glyph, 0);
   } else {
      m_font->SetOutline(outline, outlineWidth);
   }
}

void PainterGL::AddArea(const QRectF& rect, unsigned int color)
{
   const auto x = static_cast<float>(rect.x());
   const auto y = static_cast<float>(rect.y());
   const auto r = static_cast<float>(rect.x() + rect.width());
   const auto b = static_cast<float>(rect.y() + rect.height());
   const QVector3D corners[4] = {Map(x, y), Map(r, y), Map(x, b), Map(r, b)};
   // Corners run top left, top right, bottom left, bottom right; the two triangles share the
   // diagonal from top right to bottom left.
   static constexpr unsigned int Indices[6] = {0, 1, 2, 1, 3, 2};
   m_area->Add(corners, Indices, color);
}

// Takes the indices as Triangulate returns them, so a polygon that could not be triangulated adds
// nothing. Each index must be below the number of points; this is not checked here.
void PainterGL::AddArea(std::span<const QPointF> points, const std::vector<unsigned int>& indices, unsigned int color)
{
   if (indices.empty()) {
      return;
   }
   std::vector<QVector3D> mapped;
   mapped.reserve(points.size());
   for (const QPointF& p : points) {
      mapped.push_back(Map(static_cast<float>(p.x()), static_cast<float>(p.y())));
   }
   m_area->Add(mapped, indices, color);
}

// The vertices go on as they are: the current matrix is not applied, so the caller supplies window
// coordinates.
void PainterGL::AddArea(const std::vector<opengl::VertexColor>& vertices, const std::vector<unsigned short>& indices)
{
   m_area->Add(vertices, indices);
}

void PainterGL::AddImage(const QRectF& rect, int imageId)
{
   const QRectF texture = m_atlas->GetRect(imageId);
   // An image without any extent in the atlas has nothing to show.
   if (texture.width() == 0 && texture.height() == 0) {
      return;
   }
   const auto x = static_cast<float>(rect.x());
   const auto y = static_cast<float>(rect.y());
   const auto r = static_cast<float>(rect.x() + rect.width());
   const auto b = static_cast<float>(rect.y() + rect.height());
   const QVector3D corners[4] = {Map(x, y), Map(r, y), Map(x, b), Map(r, b)};
   m_pixmap->Add(corners, texture);
}

// Keeps only x and y of the mapped point; AddPoints hands the depth on as given, not as mapped.
void PainterGL::MapPoint(float x, float y, float depth)
{
   const QVector3D q = Map(x, y, depth);
   m_points.emplace_back(q.x(), q.y());
}

void PainterGL::AddPoints(const QRectF& pen, float width, bool caps, float depth)
{
   opengl::Lines* lines = m_line->GetLines();
   if (lines != nullptr && m_points.size() >= 2) {
      lines->Add(m_points, depth, width, pen, caps);
   }
}

void PainterGL::AddMapped(std::span<const QPointF> points, const QRectF& pen, float width, bool caps, float depth)
{
   // The scratch still holds the previous polyline, so each user clears it before filling it.
   m_points.clear();
   for (const QPointF& p : points) {
      MapPoint(static_cast<float>(p.x()), static_cast<float>(p.y()), depth);
   }
   AddPoints(pen, width, caps, depth);
}

void PainterGL::AddLine(float x1, float y1, float x2, float y2, int penId, float width, float depth)
{
   const QPointF points[2] = {{x1, y1}, {x2, y2}};
   AddMapped(points, m_atlas->GetRect(penId), width, true, depth);
}

void PainterGL::AddLine(const QPointF& a, const QPointF& b, int penId, float width, float depth)
{
   AddLine(static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(b.x()), static_cast<float>(b.y()),
           penId, width, depth);
}

// Unlike the other overloads it takes points already in window coordinates and a texture rectangle
// instead of a pen id.
void PainterGL::AddLine(const std::vector<QVector3D>& points, float width, const QRectF& texture, bool caps)
{
   if (opengl::Lines* lines = m_line->GetLines()) {
      lines->Add(points, width, texture, caps);
   }
}

void PainterGL::AddPolyline(std::span<const QPointF> points, int penId, float width, bool caps, float depth)
{
   AddMapped(points, m_atlas->GetRect(penId), width, caps, depth);
}

namespace {

// The ellipse's unit points: the angle accumulated in single precision, the
// same for every ellipse, so computed once.
struct UnitCircle
{
   std::array<float, EllipseSteps + 1> cos{};
   std::array<float, EllipseSteps + 1> sin{};

   UnitCircle()
   {
      float a = 0;
      for (int i = 0; i <= EllipseSteps; ++i) {
         cos[static_cast<std::size_t>(i)] = std::cos(a);
         sin[static_cast<std::size_t>(i)] = std::sin(a);
         a += EllipseStep;
      }
   }
};

const UnitCircle& GetUnitCircle()
{
   static const UnitCircle circle;
   return circle;
}

template <typename Sink>
void ForEachEllipsePoint(const QPointF& centre, float rx, float ry, Sink&& sink)
{
   const UnitCircle& u = GetUnitCircle();
   const auto cx = static_cast<float>(centre.x());
   const auto cy = static_cast<float>(centre.y());
   for (std::size_t i = 0; i <= EllipseSteps; ++i) {
      sink(cx + u.cos[i] * rx, cy + u.sin[i] * ry);
   }
   // The last table entry comes from a summed angle and only nearly meets the first, so the first
   // point is repeated to close the outline exactly.
   sink(cx + u.cos[0] * rx, cy + u.sin[0] * ry);
}

// False for a span that is refused. The points turn by the step in double
// precision, which keeps them on the arc within float rounding and spares a
// sine and a cosine per point.
template <typename Sink>
bool ForEachArcPoint(const QPointF& centre, float rx, float ry, float startDeg, float spanDeg, Sink&& sink)
{
   // A span of 0 gives two equal points, which the line widening skips.
   if (!(spanDeg >= 0) || !std::isfinite(startDeg) || static_cast<double>(spanDeg) / 5 + 1 > MaxArcSegments) {
      return false;
   }
   // The negated comparison above also refuses NaN, and the limit is tested before this cast,
   // which a huge span would overflow. The + 1 keeps each step below 5 degrees: a span of 90 gives
   // 19 segments of about 4.74, and a span of 0 gives one.
   const int n = Trunc(spanDeg / 5 + 1);
   const float start = startDeg * Pi / 180;
   const float step = (spanDeg * Pi / 180) / static_cast<float>(n);
   const auto cx = static_cast<float>(centre.x());
   const auto cy = static_cast<float>(centre.y());
   const double cs = std::cos(static_cast<double>(step));
   const double ss = std::sin(static_cast<double>(step));
   double c = std::cos(static_cast<double>(start));
   double s = std::sin(static_cast<double>(start));
   for (int i = 0; i <= n; ++i) {
      sink(cx + static_cast<float>(c) * rx, cy + static_cast<float>(s) * ry);
      // The angle sum formulas turn the point by one step. The new cosine waits in next because
      // the sine still needs the old one.
      const double next = c * cs - s * ss;
      s = s * cs + c * ss;
      c = next;
   }
   return true;
}

} // namespace

std::vector<QPointF> PainterGL::GetEllipsePoints(const QPointF& centre, float rx, float ry)
{
   std::vector<QPointF> points;
   points.reserve(EllipseSteps + 2);
   ForEachEllipsePoint(centre, rx, ry, [&points](float x, float y) { points.emplace_back(x, y); });
   return points;
}

std::vector<QPointF> PainterGL::GetArcPoints(const QPointF& centre, float rx, float ry, float startDeg, float spanDeg)
{
   std::vector<QPointF> points;
   ForEachArcPoint(centre, rx, ry, startDeg, spanDeg, [&points](float x, float y) { points.emplace_back(x, y); });
   return points;
}

void PainterGL::AddEllipse(const QPointF& centre, float rx, float ry, int penId, float width, float depth)
{
   m_points.clear();
   ForEachEllipsePoint(centre, rx, ry, [this, depth](float x, float y) { MapPoint(x, y, depth); });
   AddPoints(m_atlas->GetRect(penId), width, false, depth);
}

void PainterGL::AddArc(const QPointF& centre, float rx, float ry, float startDeg, float spanDeg, int penId, float width,
                       bool caps, float depth)
{
   m_points.clear();
   // A refused span is known before the first point is passed on, so no partial arc can be drawn.
   if (ForEachArcPoint(centre, rx, ry, startDeg, spanDeg, [this, depth](float x, float y) { MapPoint(x, y, depth); })) {
      AddPoints(m_atlas->GetRect(penId), width, caps, depth);
   }
}

void PainterGL::AddCross(const QRectF& rect)
{
   opengl::Lines* lines = m_line->GetLines();
   if (lines == nullptr) {
      return;
   }
   const auto x = static_cast<float>(rect.x());
   const auto y = static_cast<float>(rect.y());
   const auto r = static_cast<float>(rect.x() + rect.width());
   const auto b = static_cast<float>(rect.y() + rect.height());
   const QVector3D tl = Map(x, y);
   const QVector3D tr = Map(r, y);
   const QVector3D bl = Map(x, b);
   const QVector3D br = Map(r, b);
   const QRectF pen = m_atlas->GetRect(m_redDot);
   // Lines are drawn last in a layer, so the cross covers a value written in the same layer.
   lines->Add({{tl.x(), tl.y()}, {br.x(), br.y()}}, 0, 4, pen, true);
   lines->Add({{tr.x(), tr.y()}, {bl.x(), bl.y()}}, 0, 4, pen, true);
}

// Colour and size are read from the font renderer, so SetFont must come before the text. The log
// stays the caller's and must live until it is replaced or set to null.
void PainterGL::LogText(std::string_view text)
{
   if (m_textLog != nullptr) {
      m_textLog->push_back({std::string(text), m_font->GetGlyphColor(), m_font->GetPixelSize()});
   }
}

float PainterGL::AddText(std::string_view text, const QPointF& pos, float fx, float fy)
{
   LogText(text);
   return m_font->AddText(text, pos, fx, fy, m_matrix);
}

// The factors share out the free space: in a width of 100, a text 40 wide with fx 0.5 starts 30
// from the left. A text wider than the rectangle sticks out. The position is then final, hence the
// zero factors passed on.
float PainterGL::AddText(std::string_view text, const QRectF& rect, float fx, float fy)
{
   const QSizeF size = m_font->GetStringSize(text);
   const QPointF pos(rect.x() + (rect.width() - size.width()) * fx, rect.y() + (rect.height() - size.height()) * fy);
   return AddText(text, pos, 0, 0);
}

// Writes in a plane in space, and the current matrix is not applied. The columns are the text's x
// axis, y axis, normal and origin: direction (1,0,0) and normal (0,0,1) give the y axis (0,1,0).
// Direction and normal must not be parallel, or the y axis becomes zero.
float PainterGL::AddText(std::string_view text, const QVector3D& origin, const QVector3D& normal,
                         const QVector3D& direction, float fx, float fy)
{
   QMatrix4x4 plane;
   plane.setColumn(0, QVector4D(direction.normalized(), 0));
   plane.setColumn(1, QVector4D(QVector3D::crossProduct(-direction, normal).normalized(), 0));
   plane.setColumn(2, QVector4D(normal.normalized(), 0));
   plane.setColumn(3, QVector4D(origin, 1));
   LogText(text);
   return m_font->AddText(text, QPointF(0, 0), fx, fy, plane);
}

void PainterGL::AddImageText(const QPointF& pos, int imageId, std::string_view text, float heightFactor,
                             float gapFactor)
{
   const float h = m_font->GetPixelSize();
   const QSizeF size = m_atlas->GetSizeScaledToHeight(imageId, heightFactor * h);
   // Half the gap, applied on both sides of pos. At a font size of 20 and a gap factor of 0.5 it
   // is 5: for pos.x 100, an image 40 wide covers 55 to 95 and the text starts at 105, also when
   // there is no image.
   const double g = gapFactor * h * 0.5;
   if (size.width() > 0 && size.height() > 0) {
      AddImage(QRectF(pos.x() - g - size.width(), pos.y() - 0.5 * size.height(), size.width(), size.height()), imageId);
   }
   AddText(text, QPointF(pos.x() + g, pos.y()), 0, 0.5f);
}

int PainterGL::AddToAtlas(pixmap::Id id, const std::string& key)
{
   return m_atlas->AddImage(pixmap::Pixmaps::GetImage(id), key);
}

std::vector<unsigned int> PainterGL::Triangulate(const QPolygonF& polygon)
{
   geometry::TPPLPoly poly;
   poly.Init(polygon.size());
   for (int i = 0; i < polygon.size(); ++i) {
      // The id remembers the caller's index, since Invert below reverses the order of the points.
      poly[i] = {polygon[i].x(), polygon[i].y(), i};
   }
   // Ear clipping expects an outer polygon counter-clockwise, which is orientation 1.
   if (poly.GetOrientation() < 1) {
      poly.Invert();
   }
   geometry::TPPLPolyList triangles;
   geometry::TPPLPartition partition;
   if (partition.Triangulate_EC(poly, &triangles) == 0) {
      return {};
   }
   std::vector<unsigned int> indices;
   indices.reserve(3 * triangles.size());
   for (const geometry::TPPLPoly& t : triangles) {
      for (long k = 0; k < t.GetNumPoints(); ++k) {
         indices.push_back(static_cast<unsigned int>(t[k].id));
      }
   }
   return indices;
}

// Only reports; emptying the atlas is left to the caller. The owner is compared, not dereferenced,
// and just the latest is remembered, so another owner gets true while the atlas stays full. A null
// owner gets false at first, as it equals the initial state.
bool PainterGL::TakeFullAtlas(const void* owner) noexcept
{
   if (!m_atlas->IsFull()) {
      // With room again the owner is forgotten, so the next time the atlas fills up it is told
      // once more.
      m_fullAtlasOwner = nullptr;
      return false;
   }
   if (owner == m_fullAtlasOwner) {
      return false;
   }
   m_fullAtlasOwner = owner;
   return true;
}

} // namespace panel
