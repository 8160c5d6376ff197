/*
 * Passes the capture's calls on to stat, open, ioctl and close and keeps no state, so the caller
 * must close what it opened.
 */
#include "app/VideoDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

AbstractVideoDevice::PathKind V4l2Device::Examine(const std::string& path)
{
   struct stat st
   {
   };
   if (::stat(path.c_str(), &st) == -1) {
      return PathKind::Missing;
   }
   return S_ISCHR(st.st_mode) ? PathKind::Device : PathKind::NotDevice;
}

int V4l2Device::Open(const std::string& path)
{
   return ::open(path.c_str(), O_RDWR | O_NONBLOCK, 0);
}

int V4l2Device::Ioctl(int fd, unsigned long request, void* argument)
{
   int r = -1;
   // A signal can interrupt the ioctl; repeating it on EINTR keeps callers from taking that for a
   // failure.
   do {
      r = ::ioctl(fd, request, argument);
   } while (r == -1 && errno == EINTR);
   return r;
}

void V4l2Device::Close(int fd)
{
   if (fd >= 0) {
      ::close(fd);
   }
}

} // namespace core
