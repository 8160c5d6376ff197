#include "services/partition/Filesystem.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace core {

namespace {

bool KernelRemount(const Filesystem::Partition& partition, bool readWrite)
{
   const unsigned long flags = MS_REMOUNT | (readWrite ? 0ul : static_cast<unsigned long>(MS_RDONLY));
   if (::mount(nullptr, partition.mountPoint.c_str(), nullptr, flags, nullptr) != 0) {
      TARVO_WARN(services, "Remount {} {} failed: {}", partition.mountPoint.string(), readWrite ? "rw" : "ro",
                 std::strerror(errno));
      return false;
   }
   return true;
}

} // namespace

Filesystem::Filesystem(const update::ModelData&)
   : m_partitions{{
      {Type::Boot, common::RootedPath("/boot")},
      {Type::Root, common::RootedPath("/")},
      {Type::Data, {}},
      {Type::Database, common::RootedPath("/db")},
      {Type::Swap, common::RootedPath("/swap")},
      {Type::Maps, common::RootedPath("/map")},
      {Type::Usb, common::RootedPath("/tmp/sda1")},
   }}
{
   if (common::GetRoot().empty()) {
      m_remount = KernelRemount;
   } else {
      m_remount = [](const Partition&, bool) { return true; };
   }
}

const Filesystem::Partition& Filesystem::GetPartition(Type type) const
{
   return m_partitions.at(static_cast<std::size_t>(type) - 1);
}

bool Filesystem::Mount(Type type, bool readWrite)
{
   m_remounts.push_back(Remount{type, readWrite});
   return m_remount(GetPartition(type), readWrite);
}

bool Filesystem::TryMountRW(Type type)
{
   return Mount(type, true);
}

bool Filesystem::TryMountRO(Type type)
{
   return Mount(type, false);
}

MountGuard::MountGuard(Filesystem& filesystem, Filesystem::Type type)
   : m_filesystem(filesystem), m_type(type), m_writable(filesystem.TryMountRW(type))
{
}

MountGuard::~MountGuard()
{
   if (m_writable && !m_keep && m_type != Filesystem::Type::Database) {
      m_filesystem.TryMountRO(m_type);
   }
}

} // namespace core
