/*
 * Finds a usable V4L2 device, streams from it into driver buffers and binds one buffer's texture
 * per draw. InitGL runs the set-up once: InitializeVideo opens and configures a device,
 * StartCapturing queues the buffers and starts the stream, then the images are made. After that
 * each Render calls ReadFrame, which trades the buffer held since the last draw for a filled one.
 * Between calls m_fd (0 for none) and m_current (-1 for no frame) carry the state. Teardown runs
 * StopCapturing, DeinitDevice and CloseDevice in that order.
 */
#include "app/Video.h"

#include "app/VideoTestPattern.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <QOpenGLContext>

#include <cerrno>
#include <cstring>
#include <linux/videodev2.h>

namespace core {

namespace {

constexpr std::uint8_t Ntsc = 1;

// Clears every byte, the longer union members and reserved fields included, since V4L2 expects
// unused fields to be zero.
template <typename T>
T Zeroed()
{
   T value;
   std::memset(&value, 0, sizeof value);
   return value;
}

} // namespace

std::unique_ptr<AbstractVideo> MakeVideo(std::uint8_t videoInput)
{
   V4l2Device device;
   const bool present = device.Examine(common::RootedPath("/dev/video1")) == AbstractVideoDevice::PathKind::Device;
   // The test pattern needs both a data root and no device below it. With an empty root a Video is
   // made even when the device is absent, and it then draws nothing.
   if (present || common::GetRoot().empty()) {
      return std::make_unique<Video>(videoInput);
   }
   return std::make_unique<VideoTestPattern>();
}

Video::Video(std::uint8_t videoInput, std::unique_ptr<AbstractVideoDevice> device, QObject* parent)
   : QObject(parent), m_device(device ? std::move(device) : std::make_unique<V4l2Device>()), m_videoInput(videoInput)
{
}

Video::~Video()
{
   if (m_fd > 0) {
      StopCapturing();
      DeinitDevice();
      CloseDevice();
   }
}

bool Video::InitGL()
{
   if (m_initialized) {
      return true;
   }
   // Set before the attempt, so a failed search is not repeated on later calls; the result is true
   // even without a device.
   m_initialized = true;
   if (InitializeVideo() && StartCapturing()) {
      TARVO_DEBUG(app, "Streaming enabled.");
   }
   QOpenGLContext* context = QOpenGLContext::currentContext();
   for (VideoBuffer& b : m_buffers) {
      if (context != nullptr) {
         b.pixmap->InitImageEGL(context, m_size, static_cast<int>(b.format), b.fd);
      }
   }
   return true;
}

void Video::Render()
{
   ReadFrame();
   if (m_current >= 0 && static_cast<std::size_t>(m_current) < m_buffers.size()) {
      m_buffers[static_cast<std::size_t>(m_current)].pixmap->BindTexture();
   }
}

bool Video::InitializeVideo()
{
   // Input 1 asks for 720x480, any other value for 720x576. This is only a request: InitDevice
   // replaces it with the size the driver reports.
   m_size = QSize(Width, m_videoInput == Ntsc ? 480 : 576);
   TARVO_LOG(app, "Video initialized to size {}x{}", m_size.width(), m_size.height());
   for (const QString& name : m_names) {
      const QString path = QString::fromStdString(common::RootedPath("/dev/" + name.toStdString()));
      switch (m_device->Examine(path.toStdString())) {
      case AbstractVideoDevice::PathKind::Missing:
         TARVO_DEBUG(app, "Cannot identify file: {}", path.toStdString());
         continue;
      case AbstractVideoDevice::PathKind::NotDevice: TARVO_LOG(app, "Not a device: {}", path.toStdString()); continue;
      case AbstractVideoDevice::PathKind::Device: break;
      }
      if (!OpenDevice(path)) {
         continue;
      }
      if (InitDevice()) {
         m_devicePath = path;
         return true;
      }
      // InitBuffers may have failed after exporting some descriptors, so these are released before
      // the next name is tried.
      DeinitDevice();
      CloseDevice();
   }
   return false;
}

bool Video::OpenDevice(const QString& path)
{
   if (path.isEmpty()) {
      return false;
   }
   const int fd = m_device->Open(path.toStdString());
   if (fd > 0) {
      m_fd = fd;
      TARVO_DEBUG(app, "Opened video device {}", path.toStdString());
      return true;
   }
   if (fd == 0) {
      m_device->Close(fd); // 0 stands for "none" here; never keep it
   }
   m_fd = 0;
   return false;
}

bool Video::InitDevice()
{
   auto cap = Zeroed<v4l2_capability>();
   if (m_device->Ioctl(m_fd, VIDIOC_QUERYCAP, &cap) == -1) {
      TARVO_WARN(app, "V4L2 device VIDIOC_QUERYCAP failed.");
      return false;
   }
   if ((cap.capabilities & V4L2_CAP_VIDEO_CAPTURE) == 0) {
      TARVO_WARN(app, "Device is not video capture device.");
      return false;
   }
   if ((cap.capabilities & V4L2_CAP_STREAMING) == 0) {
      TARVO_WARN(app, "Device does not support streaming i/o.");
      return false;
   }

   auto fmt = Zeroed<v4l2_format>();
   fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
   fmt.fmt.pix.width = static_cast<std::uint32_t>(m_size.width());
   fmt.fmt.pix.height = static_cast<std::uint32_t>(m_size.height());
   fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_NV16;
   fmt.fmt.pix.field = V4L2_FIELD_NONE;
   if (m_device->Ioctl(m_fd, VIDIOC_S_FMT, &fmt) == -1) {
      TARVO_WARN(app, "Cannot write VIDIOC_S_FMT.");
   }

   // The driver may adjust the requested format or have refused it, so the size the images are
   // made with is read back from it.
   auto got = Zeroed<v4l2_format>();
   got.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
   if (m_device->Ioctl(m_fd, VIDIOC_G_FMT, &got) == -1) {
      TARVO_DEBUG(app, "Unable to get format: ({}).", errno);
      return false;
   }
   m_size = QSize(static_cast<int>(got.fmt.pix.width), static_cast<int>(got.fmt.pix.height));
   const std::uint32_t f = got.fmt.pix.pixelformat;
   TARVO_DEBUG(app, "Video format: {},{},{},{}, {}x{}", static_cast<char>(f & 0xFF), static_cast<char>((f >> 8) & 0xFF),
               static_cast<char>((f >> 16) & 0xFF), static_cast<char>(f >> 24), m_size.width(), m_size.height());

   // The board's capture driver reads its own stream parameters here.
   auto parm = Zeroed<v4l2_streamparm>();
   parm.type = V4L2_BUF_TYPE_PRIVATE;
   parm.parm.raw_data[0] = 0;
   parm.parm.raw_data[1] = 1;
   if (m_device->Ioctl(m_fd, VIDIOC_S_PARM, &parm) == -1) {
      TARVO_WARN(app, "Unable to set stream parameters.");
   }
   return InitBuffers();
}

bool Video::InitBuffers()
{
   auto req = Zeroed<v4l2_requestbuffers>();
   req.count = RequestedBuffers;
   req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
   req.memory = V4L2_MEMORY_MMAP;
   if (m_device->Ioctl(m_fd, VIDIOC_REQBUFS, &req) == -1) {
      TARVO_WARN(app, "Device does not support memory mapping");
      return false;
   }
   // The driver writes back the count it granted: of the 3 asked for, 2 will do and 1 is refused.
   if (req.count < MinimumBuffers) {
      TARVO_WARN(app, "Insufficient buffer memory on device");
      return false;
   }
   for (std::uint32_t i = 0; i < req.count; ++i) {
      auto buf = Zeroed<v4l2_buffer>();
      buf.type = req.type;
      buf.memory = req.memory;
      buf.index = i;
      if (m_device->Ioctl(m_fd, VIDIOC_QUERYBUF, &buf) == -1) {
         TARVO_WARN(app, "Query buf.");
         return false;
      }
      auto exp = Zeroed<v4l2_exportbuffer>();
      exp.type = req.type;
      exp.index = i;
      exp.plane = 0;
      exp.flags = 0;
      if (m_device->Ioctl(m_fd, VIDIOC_EXPBUF, &exp) == -1) {
         TARVO_WARN(app, "Exporting buffer fd failed: {}", std::strerror(errno));
         return true; // streams with the buffers made so far
      }
      // The exported descriptor stays open until DeinitDevice closes it. Buffers are added in
      // index order, so an entry's position equals the driver's index, which Render relies on.
      m_buffers.push_back(VideoBuffer{i, exp.fd, V4L2_PIX_FMT_NV16, std::make_unique<PixmapEGL>()});
   }
   return true;
}

bool Video::StartCapturing()
{
   // The driver fills only queued buffers, so they are handed over before the stream starts.
   for (const VideoBuffer& b : m_buffers) {
      auto buf = Zeroed<v4l2_buffer>();
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      buf.index = b.index;
      if (m_device->Ioctl(m_fd, VIDIOC_QBUF, &buf) == -1) {
         TARVO_WARN(app, "VIDIOC_QBUF");
         return false;
      }
   }
   v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
   if (m_device->Ioctl(m_fd, VIDIOC_STREAMON, &type) == -1) {
      TARVO_WARN(app, "VIDIOC_STREAMON");
      return false;
   }
   m_current = -1;
   return true;
}

bool Video::ReadFrame()
{
   if (m_fd <= 0) {
      return true; // no device: nothing to give back or take
   }
   // The buffer drawn last is given back only now, so the driver could not refill it while it was
   // on show. With index 1 held, buffer 1 is queued again before another is taken.
   if (m_current >= 0) {
      auto held = Zeroed<v4l2_buffer>();
      held.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      held.memory = V4L2_MEMORY_MMAP;
      held.index = static_cast<std::uint32_t>(m_current);
      if (m_device->Ioctl(m_fd, VIDIOC_QBUF, &held) == -1) {
         TARVO_DEBUG(app, "VIDIOC_QBUF");
      }
   }
   auto buf = Zeroed<v4l2_buffer>();
   buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
   buf.memory = V4L2_MEMORY_MMAP;
   // The device is opened non-blocking, so this fails at once when no buffer is filled, and Render
   // binds nothing for that draw.
   if (m_device->Ioctl(m_fd, VIDIOC_DQBUF, &buf) == -1) {
      m_current = -1; // no new frame yet
      return true;
   }
   // An index the driver did not grant is no frame of ours.
   m_current = buf.index < m_buffers.size() ? static_cast<int>(buf.index) : -1;
   return true;
}

bool Video::StopCapturing()
{
   v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
   const bool ok = m_device->Ioctl(m_fd, VIDIOC_STREAMOFF, &type) != -1;
   if (!ok) {
      TARVO_WARN(app, "VIDIOC_STREAMOFF");
   }
   // Stopping the stream takes all buffers off the driver's queues, so no frame counts as held
   // afterwards.
   m_current = -1;
   return ok;
}

bool Video::DeinitDevice()
{
   // VideoBuffer keeps a plain descriptor that its destructor does not close, so it is closed
   // before the list is cleared.
   for (const VideoBuffer& b : m_buffers) {
      m_device->Close(b.fd);
   }
   m_buffers.clear();
   if (m_fd > 0) {
      m_device->Close(m_fd);
      // Zeroed so that a following CloseDevice does not close the same number again, which another
      // file could have by then.
      m_fd = 0;
   }
   return true;
}

bool Video::CloseDevice()
{
   if (m_fd > 0) {
      m_device->Close(m_fd);
   }
   m_fd = 0;
   return true;
}

} // namespace core
