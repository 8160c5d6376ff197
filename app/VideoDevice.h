#pragma once

#include <string>

namespace core {

// The capture device as the video capture sees it: a path to examine, a
// descriptor to open and the V4L2 ioctls on it. The board's /dev/videoN
// answers through V4l2Device; tests give a fake that answers the same calls.
class AbstractVideoDevice
{
public:
   enum class PathKind
   {
      Missing,   // cannot be examined
      NotDevice, // exists, no character device
      Device,
   };

   virtual ~AbstractVideoDevice() = default;
   virtual PathKind Examine(const std::string& path) = 0;
   // Read-write, non-blocking; a descriptor, or -1.
   virtual int Open(const std::string& path) = 0;
   // The ioctl's result: -1 with errno set on failure.
   virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
   // The device's descriptor and the exported dma-buf descriptors.
   virtual void Close(int fd) = 0;
};

// The kernel's V4L2 device.
class V4l2Device : public AbstractVideoDevice
{
public:
   PathKind Examine(const std::string& path) override;
   int Open(const std::string& path) override;
   int Ioctl(int fd, unsigned long request, void* argument) override;
   void Close(int fd) override;
};

} // namespace core
