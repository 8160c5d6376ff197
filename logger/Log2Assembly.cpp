/*
 * Fills one page in memory with log records and hands it to the ring when it runs out of room or
 * carries an event. An update opens a page if none is open, asks the subclass for records, packs
 * them in and lets WritePage complete the head and append. Page, head and writer describe the same
 * page, so they are reset together. Separate counters add up engine, flight and power-on time in
 * milliseconds from the monotonic clock.
 */
#include "logger/Log2Assembly.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "logger/Log2Codecs.h"

namespace logger2::base {

namespace {

constexpr double MsPerHour = 3600000.0;

std::uint64_t ToMs(double units, double msPerUnit) noexcept
{
   const double ms = units * msPerUnit;
   // Negative or not a number counts as nothing; beyond 64 bits as the most.
   if (!(ms > 0.0)) {
      return 0;
   }
   // 1.8e19 lies just under 2^64 (about 1.845e19); casting a double beyond the target's range is
   // undefined.
   return ms < 1.8e19 ? static_cast<std::uint64_t>(ms) : ~std::uint64_t{0};
}

} // namespace

Counters::Counters() : m_lastUpdate(common::GetMonotonicMs()) {}

void Counters::Set(CounterId id, double value) noexcept
{
   switch (id) {
   case CounterId::EngineTotal: m_engineTotal = ToMs(value, MsPerHour); break;
   case CounterId::FlightTotal: m_flightTotal = ToMs(value, MsPerHour); break;
   case CounterId::PowerOnTotal: m_powerOnTotal = ToMs(value, MsPerHour); break;
   case CounterId::FlightTime:
      // 0xFFFFFFFF ms is about 49.7 days; a longer time stays there instead of wrapping to a small
      // one.
      m_flightTime = static_cast<std::uint32_t>(std::min<std::uint64_t>(ToMs(value, 1000.0), 0xFFFFFFFFu));
      break;
   case CounterId::EngineTime:
      m_engineTime = static_cast<std::uint32_t>(std::min<std::uint64_t>(ToMs(value, 1000.0), 0xFFFFFFFFu));
      break;
   }
}

double Counters::Get(CounterId id) const noexcept
{
   switch (id) {
   case CounterId::EngineTotal: return static_cast<double>(m_engineTotal) / MsPerHour;
   case CounterId::FlightTotal: return static_cast<double>(m_flightTotal) / MsPerHour;
   case CounterId::PowerOnTotal: return static_cast<double>(m_powerOnTotal) / MsPerHour;
   case CounterId::FlightTime: return m_flightTime / 1000.0;
   case CounterId::EngineTime: return m_engineTime / 1000.0;
   }
   return 0.0;
}

void Counters::Update(bool engine, bool flying) noexcept
{
   const std::uint32_t now = common::GetMonotonicMs();
   // Unsigned subtraction survives a wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 gives 32. A
   // gap of 2^31 ms or more turns negative and adds nothing.
   const auto dt = static_cast<std::int32_t>(now - m_lastUpdate);
   m_lastUpdate = now;
   if (dt <= 0) {
      return;
   }
   const auto step = static_cast<std::uint32_t>(dt);
   m_powerOnTotal += step;
   if (engine) {
      m_engineTotal += step;
      m_engineTime += step;
   }
   if (flying) {
      m_flightTotal += step;
      m_flightTime += step;
   }
}

AbstractAssembly::AbstractAssembly(std::uint32_t pageSize)
   : m_page(pageSize), m_writer(m_page.GetRecordArea()), m_pageStartMs(common::GetMonotonicMs())
{
}

void AbstractAssembly::UpdateTotalLog()
{
   const std::uint32_t now = common::GetMonotonicMs();
   const auto dt = static_cast<std::int32_t>(now - m_pageStartMs);
   if (dt > 0) {
      m_totalLogMs += static_cast<std::uint64_t>(dt);
   }
   m_pageStartMs = now;
}

void AbstractAssembly::StartNewPage()
{
   m_page.Fill(0);
   m_writer = memio::Writer(m_page.GetRecordArea());
   // Must run before the head is built, which stores the total up to this moment.
   UpdateTotalLog();
   m_head = Head(0, 0, GetDateTime(), m_totalLogMs);
   for (const Record& record : CreateNewPageRecords()) {
      Put(record);
   }
}

bool AbstractAssembly::Put(const Record& record)
{
   if (record.id == 0) {
      m_head.AddEventBits(record.eventBits);
      return true;
   }
   if (!m_writer.IsSpaceFor(record.id, static_cast<std::uint32_t>(record.bytes.size()))
       || !m_writer.WriteRecord(record.id, record.bytes)) {
      return false;
   }
   // Bits follow only a stored record, so a refused one leaves its event to the page that finally
   // takes it.
   m_head.AddEventBits(record.eventBits);
   return true;
}

bool AbstractAssembly::WritePage(CircularPages& ring)
{
   // Taken before Append, which moves the write position and, for an event page, the last event
   // position.
   const std::uint32_t distance = ring.GetDistanceFromLastEvent(ring.GetWritePos());
   m_head.SetDistance(static_cast<std::uint16_t>(distance));
   if (distance > MaxEventDistance) {
      m_head.AddEventBits(Bit(EventBit::FlushAndLink));
   }
   m_page.SetHead(m_head);
   return ring.Append(m_page);
}

bool AbstractAssembly::Update(CircularPages& ring)
{
   if (m_head.IsEmpty()) {
      StartNewPage();
   }
   Records records = CreateUpdateRecords();
   if (records.empty()) {
      return true;
   }
   if (!m_extra.empty()) {
      TARVO_LOG(logger, "{} extra record(s) added.", m_extra.size());
      for (Record& r : m_extra) {
         records.push_back(std::move(r));
      }
      m_extra.clear();
   }
   // Counted after the extras join: a lone record is dropped, but a delay with one extra is
   // written.
   if (records.size() == 1) {
      TARVO_LOG(logger, "Ignoring delay as the only record.");
      return true;
   }
   for (const Record& record : records) {
      if (Put(record)) {
         continue;
      }
      if (!WritePage(ring)) {
         return false;
      }
      StartNewPage();
      // A delay that did not fit is left out, as the new head already holds the log time up to
      // now.
      if (record.id != static_cast<std::uint16_t>(RecordId::Delay) && !Put(record)) {
         // Larger than an empty page can hold: never written.
         TARVO_WARN(logger, "Log2: record {} of {} bytes does not fit a page; dropped.", record.id,
                    record.bytes.size());
      }
   }
   // An event page goes out at once, even partly filled; the cleared head makes the next update
   // open another.
   if (m_head.IsEventPage()) {
      if (!WritePage(ring)) {
         return false;
      }
      m_head.Clear();
   }
   return true;
}

// Resumes the log time from the head's total, the last delay that decodes, and 20. A total of
// 100000 with delays 50 and 250 gives 100270. The page start becomes now, so the next total adds
// only time from here on.
bool AbstractAssembly::InitFromPage(const Page& page)
{
   m_totalLogMs = page.GetHead().GetTotalLogMs();
   m_pageStartMs = common::GetMonotonicMs();
   memio::Reader reader(page.GetRecordArea());
   const std::vector<RecordView> delays = reader.ReadAll(RecordId::Delay);
   for (auto it = delays.rbegin(); it != delays.rend(); ++it) {
      if (const std::optional<std::uint32_t> delay = memio::Delay::Extract(*it)) {
         m_totalLogMs += *delay;
         break;
      }
   }
   m_totalLogMs += 20;
   TARVO_LOG(logger, "InitFromPage, total log ms: {}", m_totalLogMs);
   return true;
}

} // namespace logger2::base
