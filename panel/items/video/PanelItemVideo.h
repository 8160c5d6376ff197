#pragma once

#include "gl/ShaderProgram.h"
#include "panel/AbstractItem.h"

#include <QMatrix4x4>
#include <QRect>

#include <functional>
#include <memory>

namespace core {
class AbstractVideo;
}

namespace panel {

// "Video.vsh" / "Video.fsh" with VertexTexture; the fragment shader samples
// an external texture when the source binds EGL images.
class ShaderProgramVideo : public opengl::ShaderProgramCommon
{
public:
   ShaderProgramVideo(bool externalTexture, QObject* parent);
   ~ShaderProgramVideo() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samplerTex = -1;
};

// The camera picture in a rectangle of a modern panel. A tap, or code 12
// (the "Video resize" user button), grows it to its full rectangle over the
// resize animation and back; codes 4 and 5 tell the active panel at once,
// so that the attitude display hides its aircraft symbol while the picture
// is large. The frame is drawn in the local pass from the source's texture.
class PanelItemVideo : public AbstractItem
{
public:
   // video: may be null (nothing is drawn).
   explicit PanelItemVideo(core::AbstractVideo* video);
   ~PanelItemVideo() override;

   void Draw(PainterGL* painter) override;
   void RenderLocal(PainterGL* painter, PainterGL::Local local) override;
   // 12 toggles the size as a tap does; others are ignored.
   void Notify(unsigned int code) override;
   bool OnTouch(const QPoint& point) override;
   void Initialize(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   // The panel sets the normal geometry first, then this.
   void SetFullGeometry(const QRect& full);
   // Where codes 4 (grown) and 5 (back) go: the active panel.
   void SetPanelNotify(std::function<void(unsigned int)> notify) { m_notify = std::move(notify); }
   bool IsFull() const noexcept { return m_bFull; }
   const QRect& GetNormalGeometry() const noexcept { return m_rcNormal; }
   const QRect& GetFullGeometry() const noexcept { return m_rcFull; }

private:
   void RenderVideo();

   core::AbstractVideo* m_video;
   std::function<void(unsigned int)> m_notify;
   QMatrix4x4 m_mOrtho;
   QMatrix4x4 m_mItem;
   std::unique_ptr<ShaderProgramVideo> m_pProgram;
   QRect m_rcFull;
   QRect m_rcNormal;
   unsigned int m_uBuffer = 0;
   bool m_bFull = false;
};

} // namespace panel
