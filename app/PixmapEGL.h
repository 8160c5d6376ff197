#pragma once

#include <QSize>

#include <cstdint>

class QOpenGLContext;

namespace core {

// One exported capture buffer as an EGL image bound to an external GLES
// texture: the GPU samples the camera frame without a copy.
class PixmapEGL
{
public:
   PixmapEGL() = default;
   PixmapEGL(const PixmapEGL&) = delete;
   PixmapEGL& operator=(const PixmapEGL&) = delete;

   // An NV16 frame: the luma plane and the interleaved chroma plane back to
   // back in the dma-buf fd, each with a pitch of the width. False when the
   // extensions are missing or the image was refused.
   bool InitImageEGL(QOpenGLContext* context, QSize size, int format, int fd);
   void BindTexture();

private:
   void* m_image = nullptr; // EGLImageKHR
   unsigned int m_texture = 0;
};

} // namespace core
