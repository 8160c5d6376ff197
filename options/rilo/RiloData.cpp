/*
 * Stores an engine unit's configuration as a versioned record and wraps it, with the unit's
 * hardware version and serial, into a checked backup file. Saving builds the whole record in
 * memory before anything goes to the target; loading checks the wrapper first, then reads the
 * record into a temporary object.
 */
#include "options/rilo/RiloData.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/file/MemoryFile.h"

#include <algorithm>

namespace rilo {

namespace {
// Room for the largest backup: 65535 channels of 24 bytes and the rest.
constexpr std::uint32_t BackupCapacity = 2u * 1024u * 1024u;
} // namespace

bool Data::Write(file::AbstractFile& f) const
{
   // The order of the fields is the file format, and Read follows it step by step. The first
   // failed write stops the rest. The two valid flags of Data are not stored.
   bool ok = file::Write(f, Version) && file::Write(f, engineType) && file::Write(f, fuelFlowFactor)
          && channels.Write(f);
   for (const tank::TankBase& t : tanks) {
      ok = ok && f.Write(t.GetWords(), tank::TankBase::Bytes) == tank::TankBase::Bytes;
   }
   ok = ok && file::Write(f, startSwitchRpm) && file::Write(f, switchFunction);
   if (!ok) {
      f.SetFailed();
   }
   return ok;
}

bool Data::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("rilo::Data", Version);
   if (version == 0) {
      return false;
   }
   file::Read(f, engineType);
   file::Read(f, fuelFlowFactor);
   if (!channels.Read(f)) {
      return false;
   }
   for (tank::TankBase& t : tanks) {
      if (f.Read(t.GetWords(), tank::TankBase::Bytes) != tank::TankBase::Bytes) {
         f.SetFailed();
         return false;
      }
   }
   // Version 1 ends after the tanks, version 2 adds the start switch speed and version 3 the
   // switch function. A field the record lacks keeps the value it had, which is -1 in a new Data.
   if (version >= 2) {
      file::Read(f, startSwitchRpm);
   }
   if (version >= 3) {
      file::Read(f, switchFunction);
   }
   return true;
}

Backup::Backup(std::uint8_t hardwareVersion, std::uint32_t serial, const Data& data)
   : m_hardwareVersion(hardwareVersion), m_serial(serial), m_data(data)
{
}

bool Backup::Write(file::AbstractFile& f) const
{
   return file::Write(f, Version) && file::Write(f, m_hardwareVersion) && file::Write(f, m_serial) && m_data.Write(f);
}

bool Backup::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("rilo::Backup", Version) == 0) {
      return false;
   }
   file::Read(f, m_hardwareVersion);
   file::Read(f, m_serial);
   return m_data.Read(f);
}

bool Backup::Save(file::AbstractFile& f) const
{
   file::MemoryFile memory(BackupCapacity);
   // Writing starts behind the space for the header, which SaveMagicSizeCrc needs the finished
   // record to fill in.
   if (!memory.Open(file::MemoryFile::CrcHeaderSize) || !Write(memory) || memory.HasFailed()) {
      return false;
   }
   return memory.SaveMagicSizeCrc(f, Magic);
}

bool Backup::Save(const std::string& fileName) const
{
   file::MemoryFile memory(BackupCapacity);
   if (!memory.Open(file::MemoryFile::CrcHeaderSize) || !Write(memory) || memory.HasFailed()) {
      return false;
   }
   return memory.SaveMagicSizeCrc(fileName, Magic);
}

bool Backup::Load(file::AbstractFile& f)
{
   file::MemoryFile memory(BackupCapacity);
   if (memory.LoadMagicSizeCrc(f, Magic) == 0) {
      return false;
   }
   // Read into a copy: a record that ends early leaves this backup unchanged.
   Backup loaded;
   // HasFailed is asked as well, because Data::Read and Backup::Read do not test the results of
   // their single-value reads.
   if (!loaded.Read(memory) || memory.HasFailed()) {
      return false;
   }
   *this = loaded;
   return true;
}

} // namespace rilo
