/*
 * Records bytes to a file through a memory buffer of its own. Write gathers small blocks in
 * m_pending, FlushLocked passes them to the file when the next block would not fit, and Stop
 * writes the rest and closes. The methods ending in Locked expect the caller to hold m_mutex. The
 * atomic m_open can be read without it, and a failed write ends the recording through FailLocked.
 */
#include "app/DataRecorder.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"

#include <algorithm>
#include <cstring>

namespace core {

DataRecorder::~DataRecorder() = default;

bool DataRecorder::Start(const std::string& fileName)
{
   std::lock_guard lock(m_mutex);
   if (m_file.isOpen()) {
      // The bytes still buffered belong to the old file, so they are written before the name
      // changes.
      FlushLocked();
      m_file.close();
   }
   m_open.store(false, std::memory_order_release);
   m_bytes = 0;
   m_error.clear();
   m_file.setFileName(QString::fromStdString(fileName));
   m_pendingSize = 0;
   // Our own buffer, written whole: a failure shows at that write.
   if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
      TARVO_WARN(app, "Recorder {}: cannot open {}: {}", m_prefix, fileName, m_file.errorString().toStdString());
      m_open.store(false, std::memory_order_release);
      return false;
   }
   m_open.store(true, std::memory_order_release);
   return true;
}

void DataRecorder::Stop()
{
   std::lock_guard lock(m_mutex);
   if (!m_file.isOpen()) {
      return;
   }
   // The last buffered bytes may still fail to reach the stick.
   if (!FlushLocked()) {
      // FailLocked has already closed the file and cleared m_open.
      return;
   }
   m_file.close();
   m_open.store(false, std::memory_order_release);
}

bool DataRecorder::Write(std::span<const std::uint8_t> bytes)
{
   if (!m_open.load(std::memory_order_acquire)) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   // Looked at again under the lock: Stop or a failed write may have closed the file since m_open
   // was read.
   if (!m_file.isOpen()) {
      return false;
   }
   // With a 100-byte buffer holding 80, a block of 30 makes 110, so the 80 are written first and
   // the 30 start the buffer anew. A block of 20 fits exactly and causes no write.
   if (m_pendingSize + bytes.size() > BufferSize && !FlushLocked()) {
      return false;
   }
   // A block this large goes straight to the file. The buffer is empty by now, because any pending
   // byte would have made the sum above exceed BufferSize, so the bytes keep their order.
   if (bytes.size() >= BufferSize) {
      const qint64 written = m_file.write(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qint64>(bytes.size()));
      if (written != static_cast<qint64>(bytes.size())) {
         FailLocked(m_file.errorString());
         return false;
      }
   } else {
      std::memcpy(m_pending.data() + m_pendingSize, bytes.data(), bytes.size());
      m_pendingSize += bytes.size();
   }
   // Counts bytes accepted, some of which may still be in the buffer.
   m_bytes += static_cast<std::uint32_t>(bytes.size());
   return true;
}

bool DataRecorder::FlushLocked()
{
   if (m_pendingSize == 0) {
      return true;
   }
   const qint64 written = m_file.write(reinterpret_cast<const char*>(m_pending.data()),
                                       static_cast<qint64>(m_pendingSize));
   if (written != static_cast<qint64>(m_pendingSize)) {
      FailLocked(m_file.errorString());
      return false;
   }
   m_pendingSize = 0;
   return true;
}

void DataRecorder::FailLocked(const QString& why)
{
   // The fallback text keeps GetError from returning an empty string after a failure.
   m_error = why.isEmpty() ? std::string("write failed") : why.toStdString();
   TARVO_WARN(app, "Recorder {}: writing {} failed ({}); recording stopped after {} bytes.", m_prefix,
              m_file.fileName().toStdString(), m_error, m_bytes);
   m_file.close();
   m_pendingSize = 0;
   m_open.store(false, std::memory_order_release);
   // The hook runs with m_mutex still held and m_open already false, so IsRecording, which takes
   // no lock, answers false from inside it.
   if (m_onStoppedItself) {
      m_onStoppedItself();
   }
}

void DataRecorder::SetOnStoppedItself(std::function<void()> hook)
{
   std::lock_guard lock(m_mutex);
   m_onStoppedItself = std::move(hook);
}

bool DataRecorder::IsRecording() const
{
   return m_open.load(std::memory_order_acquire);
}

std::uint32_t DataRecorder::GetByteCount() const
{
   std::lock_guard lock(m_mutex);
   return m_bytes;
}

std::string DataRecorder::GetError() const
{
   std::lock_guard lock(m_mutex);
   return m_error;
}

std::string DataRecorder::MakeFileName(const std::filesystem::path& folder, const common::DateTime& time) const
{
   std::string name = folder.string() + "/" + m_prefix + "-"
                    + common::FormatDate(time, common::DateFormat::TwoDigitYear) + "-"
                    + common::FormatTime(time, common::TimeFormat::HHms) + ".dat";
   // A time written 12:30:05 becomes 12-30-05, as FAT file systems allow no colon in a name. The
   // folder passes through this too, so its path must contain no colon.
   std::replace(name.begin(), name.end(), ':', '-');
   return name;
}

} // namespace core
