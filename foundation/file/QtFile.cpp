/*
 * Implements the file interface over one QFile, whose open state decides what Open, Close and the
 * destructor do. Open stores the mode so that Close knows whether output may still be buffered and
 * must be flushed. Counts and positions arrive from Qt as signed 64-bit numbers and leave as
 * unsigned 32-bit ones, with a failure shown as 0.
 */
#include "foundation/file/QtFile.h"
#include "foundation/file/QtCounts.h"
#include "foundation/log/Log.h"

#include <QDebug>
#include <QString>

#include <limits>

namespace file {

using detail::Clamp32;
using detail::Transferred;

FileQt::~FileQt()
{
   if (m_file.isOpen()) {
      // In a destructor this call resolves to this class's own Close, and its result is lost; a
      // caller who must know that the data was written calls Close first.
      Close();
   }
}

bool FileQt::Open(const std::string& name, Mode mode)
{
   if (m_file.isOpen()) {
      Close();
   }
   ClearFailed();
   m_mode = mode;
   m_file.setFileName(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
   QIODevice::OpenMode flags = QIODevice::ReadOnly;
   switch (mode) {
   case Mode::Read: flags = QIODevice::ReadOnly; break;
   case Mode::Write: flags = QIODevice::WriteOnly | QIODevice::Truncate; break;
   case Mode::ReadWrite: flags = QIODevice::ReadWrite; break;
   }
   if (!m_file.open(flags)) {
      TARVO_DEBUG(foundation, "Failed to open file {}.", name.c_str());
      return false;
   }
   return true;
}

bool FileQt::Close()
{
   if (!m_file.isOpen()) {
      return true;
   }
   if (m_mode == Mode::Write || m_mode == Mode::ReadWrite) {
      const bool synced = Sync();
      m_file.close();
      // close() flushes again and records a failure of its own.
      return synced && m_file.error() == QFileDevice::NoError;
   }
   m_file.close();
   return true;
}

bool FileQt::Sync()
{
   return m_file.flush();
}

std::uint32_t FileQt::Read(void* dst, std::uint32_t count)
{
   // Returns before the device is touched, so dst may be null when count is 0.
   if (count == 0) {
      return 0;
   }
   return Transferred(m_file.read(static_cast<char*>(dst), count));
}

std::uint32_t FileQt::Write(const void* src, std::uint32_t count)
{
   if (count == 0) {
      return 0;
   }
   return Transferred(m_file.write(static_cast<const char*>(src), count));
}

bool FileQt::Seek(std::uint32_t pos)
{
   return m_file.seek(pos);
}

std::uint32_t FileQt::GetPos() const
{
   return Clamp32(m_file.pos());
}

std::uint32_t FileQt::GetSize() const
{
   return Clamp32(m_file.size());
}

char* FileQt::ReadLine(char* buf, std::int32_t count)
{
   if (buf == nullptr || count < 2 || m_file.atEnd()) {
      return nullptr;
   }
   // Qt counts the terminating zero in this size: count = 10 passes 9 and gives at most 8
   // characters plus the zero.
   if (m_file.readLine(buf, count - 1) <= 0) {
      buf[0] = '\0';
      return nullptr;
   }
   return buf;
}

bool FileQt::Truncate()
{
   // With the position past the end, resize lengthens the file instead of cutting it.
   return m_file.resize(m_file.pos());
}

} // namespace file
