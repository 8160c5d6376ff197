/*
 * Gathers output in a QSaveFile and notes a short write through SetFailed, which Commit asks about
 * before it replaces the target. Close and the destructor discard whatever was not committed.
 */
#include "foundation/file/SaveFile.h"
#include "foundation/file/QtCounts.h"
#include "foundation/log/Log.h"

#include <QDebug>
#include <QString>

#include <limits>

namespace file {

using detail::Clamp32;

SaveFileQt::~SaveFileQt()
{
   if (m_file.isOpen()) {
      m_file.cancelWriting();
   }
}

bool SaveFileQt::Open(const std::string& name)
{
   if (m_file.isOpen()) {
      m_file.cancelWriting();
   }
   ClearFailed();
   m_file.setFileName(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
   if (!m_file.open(QIODevice::WriteOnly)) {
      TARVO_DEBUG(foundation, "Failed to open file {}.", name.c_str());
      return false;
   }
   return true;
}

bool SaveFileQt::Commit()
{
   if (!m_file.isOpen()) {
      return false;
   }
   if (HasFailed()) {
      // After cancelWriting the commit() below removes the temporary file and returns false, so a
      // single failed write refuses the whole save.
      m_file.cancelWriting();
   }
   return m_file.commit();
}

bool SaveFileQt::Close()
{
   if (m_file.isOpen()) {
      m_file.cancelWriting();
      m_file.commit(); // after cancelWriting this only drops the temporary file
   }
   return true;
}

bool SaveFileQt::Sync()
{
   // Flushes to the temporary file only; the target changes no earlier than commit().
   return m_file.flush();
}

std::uint32_t SaveFileQt::Read(void*, std::uint32_t)
{
   return 0; // written only
}

std::uint32_t SaveFileQt::Write(const void* src, std::uint32_t count)
{
   if (count == 0) {
      return 0;
   }
   const qint64 n = m_file.write(static_cast<const char*>(src), count);
   // A partial write is a failure too: 60 of 100 bytes still returns 60 but marks the save as
   // failed.
   if (n != static_cast<qint64>(count)) {
      SetFailed();
   }
   return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

bool SaveFileQt::Seek(std::uint32_t pos)
{
   return m_file.seek(pos);
}

std::uint32_t SaveFileQt::GetPos() const
{
   return Clamp32(m_file.pos());
}

std::uint32_t SaveFileQt::GetSize() const
{
   return Clamp32(m_file.size());
}

} // namespace file
