#pragma once

#include "app/AbstractVideo.h"
#include "app/PixmapEGL.h"
#include "app/VideoDevice.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

// The analogue camera input: drives the board's capture device through
// V4L2 (format NV16, 720 wide, 480 or 576 lines by the "Video input"
// setting), lets the driver allocate three buffers, exports each as a
// dma-buf and streams; each draw dequeues the newest frame and binds its
// EGL texture. GUI thread only. Without a capture device nothing is drawn.
class Video : public QObject, public AbstractVideo
{
   Q_OBJECT

public:
   static constexpr int Width = 720;
   static constexpr std::uint32_t RequestedBuffers = 3;
   static constexpr std::uint32_t MinimumBuffers = 2;

   struct VideoBuffer
   {
      std::uint32_t index = 0;
      int fd = -1;
      std::uint32_t format = 0; // four-character code
      std::unique_ptr<PixmapEGL> pixmap;
   };

   // videoInput: 1 NTSC, 2 PAL (the display block's "Video input").
   explicit Video(std::uint8_t videoInput, std::unique_ptr<AbstractVideoDevice> device = nullptr,
                  QObject* parent = nullptr);
   ~Video() override;

   // Once, in the GL thread with the context current: finds and starts the
   // device, then makes an image and texture per buffer.
   bool InitGL() override;
   // The newest frame, if any, bound to the active texture unit.
   void Render() override;
   // The frames are EGL images of the capture buffers.
   bool IsExternalTexture() const override { return true; }

   bool InitializeVideo();
   bool OpenDevice(const QString& path);
   bool InitDevice();
   bool InitBuffers();
   bool StartCapturing();
   bool StopCapturing();
   bool ReadFrame();
   bool CloseDevice();
   bool DeinitDevice();

   // The device names tried, each behind "/dev/" (and the data root).
   void SetDeviceNames(std::vector<QString> names) { m_names = std::move(names); }

   int GetDescriptor() const noexcept { return m_fd; }
   const QString& GetDevicePath() const noexcept { return m_devicePath; }
   int GetCurrentIndex() const noexcept { return m_current; }
   const std::vector<VideoBuffer>& GetBuffers() const noexcept { return m_buffers; }
   QSize GetSize() const noexcept { return m_size; }

private:
   std::unique_ptr<AbstractVideoDevice> m_device;
   std::uint8_t m_videoInput;
   std::vector<QString> m_names{QStringLiteral("video1")};
   int m_fd = 0;
   QString m_devicePath;
   bool m_initialized = false;
   int m_current = -1;
   std::vector<VideoBuffer> m_buffers;
   QSize m_size{Width, 480};
};

} // namespace core
