/*
 * Hands extra records to a storage, counts the ones it does not take, holds the hour counters in
 * memory and builds the bytes of messages and acknowledgements. A record goes from AddExtraRecord
 * to the storage's Append; the file storage puts type and size before the bytes and appends the
 * whole to its file.
 */
#include "logger/Logger.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace logger2 {

Logger::Logger(std::uint32_t pageSize, std::unique_ptr<AbstractStorage> storage)
   : m_pageSize(pageSize), m_storage(std::move(storage))
{
}

bool Logger::AddExtraRecord(ExtraRecord&& record)
{
   // Without a storage a record counts as lost, just like a refused one.
   if (m_storage && m_storage->Append(record)) {
      return true;
   }
   // The old count is compared, so only the first loss is logged while each one is counted.
   if (m_lost++ == 0) {
      TARVO_WARN(logger, "Flight log: record of type {} not stored; further losses are counted", record.type);
   }
   return false;
}

void Logger::SetHours(unsigned int counter, float hours)
{
   if (counter < HourCounters) {
      m_hours[counter] = hours;
   }
}

float Logger::GetHours(unsigned int counter) const
{
   return counter < HourCounters ? m_hours[counter] : 0.0f;
}

namespace memio {

std::vector<std::uint8_t> MessageToBytes(std::uint16_t id, std::uint8_t category, std::string_view text)
{
   constexpr std::size_t MaxText = 64;
   text = text.substr(0, std::min(text.size(), MaxText));
   // Three bytes precede the text: id 0x0102 gives 02 01, then the category.
   std::vector<std::uint8_t> bytes(3 + text.size());
   bytes[0] = static_cast<std::uint8_t>(id);
   bytes[1] = static_cast<std::uint8_t>(id >> 8);
   bytes[2] = category;
   std::copy(text.begin(), text.end(), bytes.begin() + 3);
   return bytes;
}

std::vector<std::uint8_t> AcknowledgeToBytes(std::uint16_t id, std::uint8_t kind)
{
   return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), kind};
}

} // namespace memio

} // namespace logger2

namespace tarvo::logger2 {

bool Storage::Append(const ::logger2::ExtraRecord& record)
{
   // The size field has 16 bits, so 65535 bytes is the largest record that can be framed.
   if (record.bytes.size() > 0xFFFF) {
      return false;
   }
   std::vector<std::uint8_t> out{static_cast<std::uint8_t>(record.type), static_cast<std::uint8_t>(record.type >> 8),
                                 static_cast<std::uint8_t>(record.bytes.size()),
                                 static_cast<std::uint8_t>(record.bytes.size() >> 8)};
   out.insert(out.end(), record.bytes.begin(), record.bytes.end());
   const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
   if (fd < 0) {
      return false;
   }
   // A short write counts as failure, and the result is kept until after close so that the
   // descriptor is released either way.
   const bool written = ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
   const bool closed = ::close(fd) == 0;
   return written && closed;
}

} // namespace tarvo::logger2
