/*
 * Shows the video source's texture in a panel rectangle that a tap toggles between a normal and a
 * full size. Initialize builds the shader program and vertex buffer; afterwards Draw only records
 * the item's matrix, and RenderLocal uses it to set the viewport before RenderVideo draws the
 * quad. The size state is separate from the drawing: OnTouch flips it, notifies the panel and
 * starts the resize, and Notify leads to the same path.
 */
#include "panel/items/video/PanelItemVideo.h"

#include "app/AbstractVideo.h"
#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/Vertex.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

namespace panel {

namespace {

// The upper half of the capture frame (v 0 to 0.5), texture row 0 at the
// top of the rectangle.
// clang-format off
const std::array<opengl::VertexTexture, 4> g_aVideoQuad = {{
   {0, 0, 0, 0, 0.5f},
   {1, 0, 0, 1, 0.5f},
   {0, 1, 0, 0, 0},
   {1, 1, 0, 1, 0},
}};
// clang-format on

} // namespace

ShaderProgramVideo::ShaderProgramVideo(bool externalTexture, QObject* parent)
   : ShaderProgramCommon(QStringLiteral("Video.vsh"), QStringLiteral("Video.fsh"),
                         externalTexture ? QByteArray("#define VIDEO_EXTERNAL 1\n") : QByteArray(), parent)
{
   // A name the linked program does not use yields -1, which RenderVideo tests before setting the
   // attribute pointers.
   m_vPos = attributeLocation("gla_vPos");
   m_vTex = attributeLocation("gla_vTex");
   m_samplerTex = uniformLocation("glu_samplerTex");
}

void ShaderProgramVideo::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
}

PanelItemVideo::PanelItemVideo(core::AbstractVideo* video)
   : AbstractItem(QStringLiteral("video"), QRect()), m_video(video)
{
}

PanelItemVideo::~PanelItemVideo()
{
   TARVO_DEBUG(panel, "PanelItemVideo destructor.");
   // Deleting a buffer needs a current context, so without one the GL call is skipped.
   if (m_uBuffer != 0 && QOpenGLContext::currentContext() != nullptr) {
      GLuint b = m_uBuffer;
      opengl::Gl()->glDeleteBuffers(1, &b);
   }
}

void PanelItemVideo::SetFullGeometry(const QRect& full)
{
   m_rcFull = full;
   // Takes the geometry of this moment as the one to return to, which is why the normal geometry
   // has to be set first.
   m_rcNormal = GetGeometry();
}

void PanelItemVideo::Initialize(PainterGL*)
{
   TARVO_DEBUG(panel, "PanelItemVideo InitGL");
   if (m_video != nullptr) {
      m_video->InitGL();
   }
   m_mOrtho.setToIdentity();
   // Maps the unit square of the quad onto the whole viewport, so the quad needs no change when
   // the item is resized.
   m_mOrtho.ortho(0, 1, 0, 1, -1, 1);
   const bool external = m_video != nullptr && m_video->IsExternalTexture();
   m_pProgram = std::make_unique<ShaderProgramVideo>(external, nullptr);
   QOpenGLFunctions* gl = opengl::Gl();
   GLuint buffer = 0;
   gl->glGenBuffers(1, &buffer);
   m_uBuffer = buffer;
   gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
   gl->glBufferData(GL_ARRAY_BUFFER, sizeof g_aVideoQuad, g_aVideoQuad.data(), GL_STATIC_DRAW);
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void PanelItemVideo::PrepareDraw(PainterGL*) {}

void PanelItemVideo::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   // RenderLocal positions its viewport with this matrix, so it depends on Draw having run for the
   // current geometry.
   m_mItem = painter->GetMatrix();
}

void PanelItemVideo::RenderLocal(PainterGL* painter, PainterGL::Local local)
{
   if (local != PainterGL::Local::BeforeGlobal || m_pProgram == nullptr) {
      return;
   }
   painter->SetViewport(QRect(0, 0, GetWidth(), GetHeight()), m_mItem);
   RenderVideo();
}

void PanelItemVideo::RenderVideo()
{
   if (m_video == nullptr || !m_pProgram->isLinked()) {
      return;
   }
   QOpenGLFunctions* gl = opengl::Gl();
   m_pProgram->bind();
   // The blend state is remembered and put back at the end, so that drawing the picture does not
   // change it for later painting.
   const bool blend = gl->glIsEnabled(GL_BLEND) != GL_FALSE;
   if (blend) {
      gl->glDisable(GL_BLEND);
   }
   // Unit 0 is made active before the source renders, matching the sampler value 0 set below.
   gl->glActiveTexture(GL_TEXTURE0);
   m_video->Render();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
   m_pProgram->SetMatrix(m_mOrtho);
   m_pProgram->setUniformValue(m_pProgram->m_samplerTex, 0);
   m_pProgram->EnableArrays(true);
   constexpr GLsizei Stride = sizeof(opengl::VertexTexture);
   if (m_pProgram->m_vPos >= 0) {
      gl->glVertexAttribPointer(static_cast<GLuint>(m_pProgram->m_vPos), 3, GL_FLOAT, GL_FALSE, Stride, nullptr);
   }
   if (m_pProgram->m_vTex >= 0) {
      // With a buffer bound the pointer argument is a byte offset: 12 skips the three 4-byte
      // position floats.
      gl->glVertexAttribPointer(static_cast<GLuint>(m_pProgram->m_vTex), 2, GL_FLOAT, GL_FALSE, Stride,
                                reinterpret_cast<const void*>(12));
   }
   gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(g_aVideoQuad.size()));
   m_pProgram->EnableArrays(false);
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   m_pProgram->release();
   if (blend) {
      gl->glEnable(GL_BLEND);
   }
}

bool PanelItemVideo::OnTouch(const QPoint&)
{
   // A default QRect has right() one less than left(), so an item whose full rectangle was never
   // set ends here.
   if (m_rcFull.right() < m_rcFull.left() || m_rcFull.bottom() < m_rcFull.top()) {
      return false; // no full rectangle: the tap goes on to other items
   }
   if (m_bFull) {
      // Also taken while the picture is still growing, since the flag is set as soon as growth
      // starts; the item then turns back to the normal rectangle.
      m_bFull = false;
      if (m_notify) {
         m_notify(5);
      }
      Resize(m_rcNormal);
      return true;
   }
   // A tap while shrinking back keeps the rectangle it shrinks to.
   if (!IsResizing()) {
      // At rest the current geometry is the normal one, so a change made after SetFullGeometry is
      // picked up here.
      m_rcNormal = GetGeometry();
   }
   m_bFull = true;
   if (m_notify) {
      m_notify(4);
   }
   Resize(m_rcFull);
   return true;
}

void PanelItemVideo::Notify(unsigned int code)
{
   if (code == 12) {
      OnTouch(QPoint(0, 0));
   }
}

} // namespace panel
