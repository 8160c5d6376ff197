#pragma once

// Small rings written page by page, and events and entries made by hand,
// for the events, logbook, table extraction and export tests.

#include "foundation/file/AbstractFile.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Event.h"
#include "logger/Log2Logger.h"
#include "logger/Log2Records.h"
#include "logger/tests/support/MemoryStorage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace loggertest {

inline common::DateTime At(int year, int month, int day, int hour, int minute, double second = 0)
{
   return {common::JulianDay(year, month, day),
           static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000.0 + 0.5)};
}

// An event by hand: position in a ring of count pages, pass 0.
inline logger2::base::Event MakeEvent(std::uint32_t position, std::uint32_t bits, const common::DateTime& dt,
                                      std::uint64_t totalMs = 0, std::string pilot = {}, std::uint32_t count = 40960)
{
   return {position, 0, logger2::base::Head(bits, 0, dt, totalMs), count, std::move(pilot)};
}

// Places the ring of a reading logger after the last page written, as the
// start-page search would.
inline void ResumeRingAfter(const logger2::Logger& logger, std::uint32_t last, std::uint16_t magic,
                            std::uint32_t lastEvent)
{
   auto& ring = const_cast<logger2::base::CircularPages&>(logger.GetRing());
   ring.SetStart(last, magic, lastEvent);
   ring.IncrementPos();
}

// A logger without assembly (a reader) over a ring in memory, written page
// by page as the assembly would: distance to the last event page, magic and
// CRC from the ring.
struct RingRig
{
   explicit RingRig(std::uint32_t count)
      : pages(std::make_shared<MemoryPages>(count)), logger(512, std::make_unique<MemoryStorage>(pages), nullptr)
   {
      ResumeRingAfter(logger, count - 1, 0x06FF, 0);
   }

   logger2::base::CircularPages& Ring() { return const_cast<logger2::base::CircularPages&>(logger.GetRing()); }

   // Appends one page; the records go into its record area in order.
   void Append(std::uint32_t bits, const common::DateTime& dt, std::uint64_t totalMs,
               const std::vector<std::pair<logger2::base::RecordId, std::vector<std::uint8_t>>>& records = {})
   {
      logger2::base::Page page(512);
      logger2::memio::Writer writer(page.GetRecordArea());
      for (const auto& [id, bytes] : records) {
         writer.WriteRecord(id, bytes);
      }
      const std::uint32_t distance = Ring().GetDistanceFromLastEvent(Ring().GetWritePos());
      page.SetHead(logger2::base::Head(bits, static_cast<std::uint16_t>(distance), dt, totalMs));
      Ring().Append(page);
   }

   std::shared_ptr<MemoryPages> pages;
   logger2::Logger logger;
};

// A file in memory; with a capacity, writes beyond it come out short (a
// full USB stick), and closing can be made to fail.
class StringFile : public file::AbstractFile
{
public:
   explicit StringFile(std::size_t capacity = std::string::npos) : m_capacity(capacity) {}

   bool Close() override
   {
      ++closes;
      return !failClose;
   }
   bool Sync() override { return !failClose; }
   std::uint32_t Read(void*, std::uint32_t) override { return 0; }
   std::uint32_t Write(const void* src, std::uint32_t count) override
   {
      const std::size_t room = m_capacity == std::string::npos ? count : m_capacity - std::min(m_capacity, text.size());
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(room, count));
      text.append(static_cast<const char*>(src), n);
      return n;
   }
   bool Seek(std::uint32_t) override { return false; }
   std::uint32_t GetPos() const override { return static_cast<std::uint32_t>(text.size()); }
   std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(text.size()); }

   std::string text;
   bool failClose = false;
   int closes = 0;

private:
   std::size_t m_capacity;
};

} // namespace loggertest
