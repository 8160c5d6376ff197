#pragma once

#include <QMatrix4x4>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <vector>

class QOpenGLBuffer;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace opengl {
class ShaderProgramTexture;
}

namespace panel::chart {

// The map's layers (terrain, vector map, raster chart, shared layers) kept
// as one picture in a framebuffer object. Most frames of the chart panel
// change an instrument's value, not the view: they copy the picture instead
// of drawing the layers again, which takes tens of milliseconds a frame.
//
// The picture is drawn anew when the view moves a point of the ground it
// shows by a quarter of a pixel (the chart items drawn over it each frame
// stay within that of the ground they mark), when its size, the
// instruments over it or the raster chart's presence change, when the
// owner marks it stale (a pass of the map thread, news of the shared
// layers, a notification), in a new GL context, and at the latest MaxAgeMs
// after it was drawn, for what changes unannounced (weather ageing).
// GL thread only.
class MapImage
{
public:
   static constexpr float MaxShiftPixels = 0.25f;
   static constexpr std::uint32_t MaxAgeMs = 2000;

   // What a picture was drawn for.
   struct View
   {
      QMatrix4x4 viewProjection;
      QSize pixels;                // the map in framebuffer pixels
      std::vector<QRect> overlays; // instruments over the map, map pixels
      bool raster = false;         // a raster chart drawn over the map
      bool rasterAvailable = false;
      // For the labels a kept picture has added again each frame.
      QSize size; // the map in item pixels
      float direction = 0;
      float metresPerPixel = 0;
   };

   MapImage();
   ~MapImage();
   MapImage(const MapImage&) = delete;
   MapImage& operator=(const MapImage&) = delete;

   // Whether the picture kept serves a frame of this view at now (ms).
   bool Serves(const View& view, std::uint32_t now) const;
   // Something the picture shows changed: the next frame draws it anew.
   void MarkStale() noexcept { m_stale = true; }
   // Notes the view of a frame. True when it moved from the last frame's
   // by the picture's least shift: while the view moves (a turn, a pan, a
   // zoom) a picture would serve no frame but its own, so the layers are
   // better drawn straight into the frame, saving the copy.
   bool NoteFrame(const View& view);
   // Binds the picture's framebuffer, made or resized as needed and
   // cleared to the frame's clear colour, with a viewport over all of it.
   // False when GL gives none: the caller draws into the frame as it is.
   bool Begin(QSize pixels);
   // Back to the framebuffer bound before Begin; the picture now serves
   // the view.
   void End(const View& view, std::uint32_t now);
   // Copies the picture into the bound framebuffer at the rectangle (GL
   // pixels), blending off; leaves blending on as the layers do.
   void Draw(const QRect& pixels);

   const View& GetView() const noexcept { return m_view; }
   // How often the layers were drawn into a picture.
   std::uint64_t GetDrawCount() const noexcept { return m_drawCount; }

   // The farthest, in pixels of a viewport of the size, that a point of
   // the globe (radius 1) seen through from moves when seen through to;
   // sampled over the whole view. Negative when no sample meets the globe.
   static float GetGroundShift(const QMatrix4x4& from, const QMatrix4x4& to, QSizeF size);

private:
   void Release();

   std::unique_ptr<QOpenGLFramebufferObject> m_frame;
   std::unique_ptr<opengl::ShaderProgramTexture> m_program;
   std::unique_ptr<QOpenGLBuffer> m_quad;
   const QOpenGLContext* m_context = nullptr;
   int m_previousFrame = 0;
   // This context gave no framebuffer: not asked again.
   bool m_refused = false;
   View m_view;
   QMatrix4x4 m_lastFrame; // the view of the last frame noted
   QSize m_lastFramePixels;
   std::uint32_t m_drawnAt = 0;
   bool m_stale = true;
   std::uint64_t m_drawCount = 0;
};

} // namespace panel::chart
