/*
 * Adapts the AbstractFile calls to a QDataStream whose device works on a byte array, so reads,
 * writes and seeks share the position that device holds.
 */
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/QtCounts.h"
#include "foundation/log/Log.h"

#include <QIODevice>

#include <cstdio>
#include <limits>

namespace file {

using detail::Clamp32;

ByteArrayFile::ByteArrayFile() : m_stream(&m_array, QIODevice::ReadWrite) {}

// m_array must be declared before m_stream, because the stream is built on it.
ByteArrayFile::ByteArrayFile(const QByteArray& data) : m_array(data), m_stream(m_array) {}

ByteArrayFile::~ByteArrayFile() = default;

bool ByteArrayFile::Close()
{
   ClearFailed();
   // A QDataStream keeps its first error status until this call, so rewinding alone would leave
   // the old error in place.
   m_stream.resetStatus();
   return m_stream.device()->reset();
}

bool ByteArrayFile::Sync()
{
   return true;
}

std::uint32_t ByteArrayFile::Read(void* dst, std::uint32_t count)
{
   // The count is cast to int below; a larger one would turn negative. A result of 0 stands for
   // end, error and refused count alike.
   if (count == 0 || count > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
      return 0;
   }
   const int n = m_stream.readRawData(static_cast<char*>(dst), static_cast<int>(count));
   return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

std::uint32_t ByteArrayFile::Write(const void* src, std::uint32_t count)
{
   if (count == 0 || count > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
      return 0;
   }
   const int n = m_stream.writeRawData(static_cast<const char*>(src), static_cast<int>(count));
   return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

bool ByteArrayFile::Seek(std::uint32_t pos)
{
   return m_stream.device()->seek(pos);
}

std::uint32_t ByteArrayFile::GetPos() const
{
   return Clamp32(m_stream.device()->pos());
}

std::uint32_t ByteArrayFile::GetSize() const
{
   TARVO_WARN(foundation, "Warning: Do not use GetSize() for byte array files!");
   return Clamp32(m_stream.device()->size());
}

std::uint32_t ByteArrayFile::GetRemaining() const
{
   const QIODevice* d = m_stream.device();
   return Clamp32(d->size() - d->pos());
}

bool ByteArrayFile::IsEOF() const
{
   return GetRemaining() == 0;
}

} // namespace file
