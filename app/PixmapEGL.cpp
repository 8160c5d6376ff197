/*
 * Turns a dma-buf file descriptor into an EGL image and attaches that image to an external GLES
 * texture. InitImageEGL has to succeed first: it fills the image handle and the texture name that
 * BindTexture uses later. Both go through one table of extension entry points, looked up at run
 * time because the EGL and GLES libraries need not export them, and both need a current GL context
 * on the calling thread.
 */
#include "app/PixmapEGL.h"

#include "foundation/log/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVariant>
#include <QtPlatformHeaders/QEGLNativeContext>

#include <mutex>

namespace core {

namespace {

struct Extensions
{
   PFNEGLCREATEIMAGEKHRPROC createImage = nullptr;
   PFNEGLDESTROYIMAGEKHRPROC destroyImage = nullptr;
   PFNGLEGLIMAGETARGETTEXTURE2DOESPROC imageTargetTexture = nullptr;
};

// Resolved once for the whole program, by the first image made.
const Extensions& GetExtensions()
{
   static Extensions e;
   static std::once_flag once;
   // Concurrent first callers wait here until the pointers are filled. The lookup is not repeated,
   // so a pointer that came back null stays null until the process ends.
   std::call_once(once, [] {
      e.createImage = reinterpret_cast<PFNEGLCREATEIMAGEKHRPROC>(eglGetProcAddress("eglCreateImageKHR"));
      e.destroyImage = reinterpret_cast<PFNEGLDESTROYIMAGEKHRPROC>(eglGetProcAddress("eglDestroyImageKHR"));
      e.imageTargetTexture = reinterpret_cast<PFNGLEGLIMAGETARGETTEXTURE2DOESPROC>(
         eglGetProcAddress("glEGLImageTargetTexture2DOES"));
   });
   return e;
}

EGLDisplay DisplayOf(QOpenGLContext* context)
{
   static const int registered = qRegisterMetaType<QEGLNativeContext>();
   (void)registered;
   // An EGL image belongs to one display, so it has to be made on the display the context uses.
   const QVariant handle = context->nativeHandle();
   if (handle.canConvert<QEGLNativeContext>()) {
      return handle.value<QEGLNativeContext>().display();
   }
   return eglGetCurrentDisplay(); // a desktop platform without an EGL handle
}

} // namespace

bool PixmapEGL::InitImageEGL(QOpenGLContext* context, QSize size, int format, int fd)
{
   const Extensions& e = GetExtensions();
   if (context == nullptr || e.createImage == nullptr || e.imageTargetTexture == nullptr) {
      TARVO_WARN(app, "EGL image extensions are missing; no video texture.");
      return false;
   }
   const EGLint w = size.width();
   const EGLint h = size.height();
   // Both planes lie in one buffer, so the same fd is given twice and only the offset differs.
   // Luma takes w * h bytes, and NV16 chroma keeps the full height at w bytes a row: at 1280x720
   // chroma starts at byte 921600 and the frame ends at 1843200.
   const EGLint attributes[] = {EGL_WIDTH,
                                w,
                                EGL_HEIGHT,
                                h,
                                EGL_LINUX_DRM_FOURCC_EXT,
                                format,
                                EGL_DMA_BUF_PLANE0_FD_EXT,
                                fd,
                                EGL_DMA_BUF_PLANE0_OFFSET_EXT,
                                0,
                                EGL_DMA_BUF_PLANE0_PITCH_EXT,
                                w,
                                EGL_DMA_BUF_PLANE1_FD_EXT,
                                fd,
                                EGL_DMA_BUF_PLANE1_OFFSET_EXT,
                                w * h,
                                EGL_DMA_BUF_PLANE1_PITCH_EXT,
                                w,
                                EGL_NONE};
   // For a dma-buf target EGL requires no context and a null client buffer; the attributes
   // describe the source instead. EGL does not take ownership of fd.
   m_image = e.createImage(DisplayOf(context), EGL_NO_CONTEXT, EGL_LINUX_DMA_BUF_EXT, nullptr, attributes);
   GLuint texture = 0;
   context->functions()->glGenTextures(1, &texture);
   m_texture = texture;
   return m_image != nullptr;
}

void PixmapEGL::BindTexture()
{
   QOpenGLContext* context = QOpenGLContext::currentContext();
   const Extensions& e = GetExtensions();
   if (context == nullptr || m_image == nullptr || e.imageTargetTexture == nullptr) {
      return;
   }
   QOpenGLFunctions* gl = context->functions();
   // The order matters: the parameters and the image call below act on the texture bound here,
   // which stays bound for the caller's draw.
   gl->glBindTexture(GL_TEXTURE_EXTERNAL_OES, m_texture);
   // External textures allow no other wrap mode, and no mipmap filters.
   gl->glTexParameteri(GL_TEXTURE_EXTERNAL_OES, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_EXTERNAL_OES, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(GL_TEXTURE_EXTERNAL_OES, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   gl->glTexParameteri(GL_TEXTURE_EXTERNAL_OES, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   e.imageTargetTexture(GL_TEXTURE_EXTERNAL_OES, static_cast<GLeglImageOES>(m_image));
   const EGLint error = eglGetError();
   if (error != EGL_SUCCESS) {
      TARVO_WARN(app, "EGL texture OES: 0x{:x}", error);
   }
}

} // namespace core
