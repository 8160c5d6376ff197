/*
 * Keeps the rendered map in an offscreen framebuffer and decides for each frame whether it can be
 * shown again. A frame passes NoteFrame first, then Serves; if the picture fits, Draw copies it,
 * otherwise the caller may render the layers between Begin and End and then call Draw. Both tests
 * measure how far ground points move with GetGroundShift: NoteFrame against the frame before,
 * Serves against the view stored by End. The GL objects belong to one context, and Begin drops
 * them when another is current.
 */
#include "panel/chart/map/MapImage.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/ShaderProgram.h"
#include "gl/Vertex.h"

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>
#include <cmath>

namespace panel::chart {

namespace {

// Samples per side of the grid of screen points whose ground is followed.
constexpr int GridSide = 5;

struct Point
{
   double x = 0;
   double y = 0;
   double z = 0;
};

// The matrix applied to a point, with the perspective division; false
// where the point lies in the eye's plane.
bool Project(const QMatrix4x4& m, const Point& p, Point& out)
{
   // Row r of column c lies at a[4 * c + r], so row(3), the w of the result, reads a[3], a[7],
   // a[11] and a[15].
   const float* a = m.constData(); // column-major
   const auto row = [a, &p](int r) {
      return static_cast<double>(a[r]) * p.x + static_cast<double>(a[4 + r]) * p.y
           + static_cast<double>(a[8 + r]) * p.z + static_cast<double>(a[12 + r]);
   };
   const double w = row(3);
   if (std::abs(w) < 1e-12) {
      return false;
   }
   out = {row(0) / w, row(1) / w, row(2) / w};
   return true;
}

} // namespace

MapImage::MapImage() = default;

MapImage::~MapImage()
{
   Release();
}

// Leaves m_refused alone, so Begin has to clear it itself when the context changes.
void MapImage::Release()
{
   m_quad.reset();
   m_program.reset();
   m_frame.reset();
   m_context = nullptr;
   m_stale = true;
}

// Casts a ray through each grid point of the view of from, finds where it first meets the globe
// and projects that ground point with both matrices. The largest distance counts, also for a point
// that leaves the view under to.
float MapImage::GetGroundShift(const QMatrix4x4& from, const QMatrix4x4& to, QSizeF size)
{
   bool invertible = false;
   const QMatrix4x4 inverse = from.inverted(&invertible);
   if (!invertible) {
      return -1.0f;
   }
   double shift = -1.0;
   for (int i = 0; i < GridSide; ++i) {
      for (int j = 0; j < GridSide; ++j) {
         // Five samples a side give -1, -0.5, 0, 0.5 and 1, so the edges of the view are included.
         const double x = -1.0 + 2.0 * i / (GridSide - 1);
         const double y = -1.0 + 2.0 * j / (GridSide - 1);
         Point nearPoint;
         Point farPoint;
         if (!Project(inverse, {x, y, -1.0}, nearPoint) || !Project(inverse, {x, y, 1.0}, farPoint)) {
            continue;
         }
         // The nearer crossing of the ray between the clip planes with the
         // unit sphere.
         const Point d{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
         // Points of the ray are nearPoint + t * d; set into the unit sphere's equation they give
         // a * t^2 + b * t + c = 0.
         const double a = d.x * d.x + d.y * d.y + d.z * d.z;
         const double b = 2.0 * (nearPoint.x * d.x + nearPoint.y * d.y + nearPoint.z * d.z);
         const double c = nearPoint.x * nearPoint.x + nearPoint.y * nearPoint.y + nearPoint.z * nearPoint.z - 1.0;
         const double disc = b * b - 4.0 * a * c;
         // A zero a would divide by zero below; a negative disc means that the ray misses the
         // globe.
         if (a <= 0.0 || disc < 0.0) {
            continue;
         }
         const double t = (-b - std::sqrt(disc)) / (2.0 * a);
         // t is 0 on the near plane and 1 on the far plane, so other crossings are clipped away.
         // From (0, 0, 3) to (0, 0, -1), a = 16, b = -24 and c = 8 give t = (24 - 8) / 32 = 0.5,
         // the ground at (0, 0, 1).
         if (t < 0.0 || t > 1.0) {
            continue;
         }
         const Point ground{nearPoint.x + t * d.x, nearPoint.y + t * d.y, nearPoint.z + t * d.z};
         Point seen;
         Point seenNow;
         if (!Project(from, ground, seen) || !Project(to, ground, seenNow)) {
            continue;
         }
         // The viewport spans 2 units, hence the half: at a width of 800 a move of 0.000625 is
         // 0.25 pixel.
         const double dx = (seenNow.x - seen.x) * 0.5 * size.width();
         const double dy = (seenNow.y - seen.y) * 0.5 * size.height();
         shift = std::max(shift, std::hypot(dx, dy));
      }
   }
   return static_cast<float>(shift);
}

bool MapImage::Serves(const View& view, std::uint32_t now) const
{
   if (m_frame == nullptr || m_stale || m_context != QOpenGLContext::currentContext()) {
      return false;
   }
   if (view.pixels != m_view.pixels || view.overlays != m_view.overlays || view.raster != m_view.raster
       || view.rasterAvailable != m_view.rasterAvailable || view.size != m_view.size) {
      return false;
   }
   // The unsigned difference stays right when the clock wraps: drawn 10 ms before the wrap and
   // asked 5 ms after it, the age is 15.
   if (now - m_drawnAt >= MaxAgeMs) {
      return false;
   }
   if (view.viewProjection == m_view.viewProjection) {
      return true;
   }
   // Measured from the view the picture was drawn for, not from the last frame, so slow motion
   // adds up: steps of 0.1 pixel one way are served twice, and the third is refused. A negative
   // shift, no ground in sight, is refused too.
   const float shift = GetGroundShift(m_view.viewProjection, view.viewProjection, QSizeF(view.pixels));
   return shift >= 0.0f && shift < MaxShiftPixels;
}

bool MapImage::NoteFrame(const View& view)
{
   // The last view is replaced on every call, whatever the result, so this must run once a frame.
   // On the first call the stored size is still invalid and the result is false.
   const bool same = view.pixels == m_lastFramePixels;
   const QMatrix4x4 last = m_lastFrame;
   m_lastFrame = view.viewProjection;
   m_lastFramePixels = view.pixels;
   // No ground to follow (the view looks past the globe): the picture as
   // any other frame.
   return same && view.viewProjection != last
       && GetGroundShift(last, view.viewProjection, QSizeF(view.pixels)) >= MaxShiftPixels;
}

bool MapImage::Begin(QSize pixels)
{
   QOpenGLContext* context = QOpenGLContext::currentContext();
   if (context == nullptr || pixels.isEmpty()) {
      return false;
   }
   QOpenGLFunctions* gl = opengl::Gl();
   // Before a new framebuffer object is made: Qt leaves that one bound.
   GLint previous = 0;
   gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
   m_previousFrame = previous;
   if (m_context != context) {
      // The objects of another context are gone with it.
      Release();
      m_context = context;
      m_refused = false;
   }
   // A refusal holds for every size until the context changes, so the failed allocation and its
   // warning are not repeated each frame.
   if (m_refused) {
      return false;
   }
   if (m_frame == nullptr || m_frame->size() != pixels) {
      // The old framebuffer goes before the new one is made, so two pictures never take up memory
      // together.
      m_frame.reset();
      QOpenGLFramebufferObjectFormat format;
      // The instruments over the map are kept out of its upper layers by
      // the stencil, as in the frame itself.
      format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
      auto frame = std::make_unique<QOpenGLFramebufferObject>(pixels, format);
      if (!frame->isValid()) {
         TARVO_WARN(panel, "Map: no framebuffer of {}x{} for its picture; the layers draw every frame.",
                    pixels.width(), pixels.height());
         m_frame.reset();
         m_refused = true;
         gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFrame));
         return false;
      }
      m_frame = std::move(frame);
      gl->glBindTexture(GL_TEXTURE_2D, m_frame->texture());
      // Drawn at its own size, the picture has one texel for each pixel, and nearest sampling
      // copies it without blurring.
      gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      gl->glBindTexture(GL_TEXTURE_2D, 0);
   }
   gl->glBindFramebuffer(GL_FRAMEBUFFER, m_frame->handle());
   gl->glViewport(0, 0, pixels.width(), pixels.height());
   // The scissor also limits glClear, and a rectangle left on would keep old contents outside it.
   gl->glDisable(GL_SCISSOR_TEST);
   gl->glClearStencil(0);
   // The frame's own clear colour: the picture is what the frame would show.
   gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
   return true;
}

// Restores the binding but not the viewport, which Draw sets for itself. Storing the view and time
// here is what lets Serves accept the picture.
void MapImage::End(const View& view, std::uint32_t now)
{
   opengl::Gl()->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFrame));
   m_view = view;
   m_drawnAt = now;
   m_stale = false;
   ++m_drawCount;
}

void MapImage::Draw(const QRect& pixels)
{
   if (m_frame == nullptr) {
      return;
   }
   QOpenGLFunctions* gl = opengl::Gl();
   // Made at the first draw and kept until Release, as the quad does not depend on the picture's
   // size.
   if (m_program == nullptr) {
      m_program = std::make_unique<opengl::ShaderProgramTexture>(nullptr);
      // The whole viewport, the picture's texture upright.
      const std::array<opengl::VertexTexture, 4> corners{{
         {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f},
         {1.0f, -1.0f, 0.0f, 1.0f, 0.0f},
         {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
         {1.0f, 1.0f, 0.0f, 1.0f, 1.0f},
      }};
      m_quad = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
      m_quad->create();
      m_quad->bind();
      m_quad->allocate(corners.data(), static_cast<int>(sizeof corners));
      m_quad->release();
   }
   gl->glViewport(pixels.x(), pixels.y(), pixels.width(), pixels.height());
   gl->glDisable(GL_BLEND);
   // With culling and both tests off, nothing left in the target's depth or stencil can hold back
   // a pixel of the copy.
   gl->glDisable(GL_CULL_FACE);
   gl->glDisable(GL_DEPTH_TEST);
   gl->glDisable(GL_STENCIL_TEST);
   m_program->bind();
   m_quad->bind();
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(GL_TEXTURE_2D, m_frame->texture());
   // The corners are already in clip coordinates, so the identity matrix fills the viewport set
   // above.
   m_program->DrawStrip(4, QMatrix4x4(), nullptr);
   gl->glBindTexture(GL_TEXTURE_2D, 0);
   m_quad->release();
   m_program->release();
   gl->glEnable(GL_BLEND);
   gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace panel::chart
