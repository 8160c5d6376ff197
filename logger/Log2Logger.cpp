/*
 * Runs the log as a state machine driven by Update: the finder looks for the last page in short
 * slices, the ring is then placed on that page and stepped on, and from there the assembly
 * produces records and writes them through the ring. A failed search, a refused last page or a
 * failed write leads to Stopped. Pause, Resume and the reset change the same state under one
 * mutex. Page and event readers go straight to the ring and do not take that mutex.
 */
#include "logger/Log2Logger.h"

#include "foundation/log/Log.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Records.h"

namespace logger2 {

using base::CircularPages;
using base::StartPageFinder;

// Members are initialised in declaration order, so the ring must stay declared ahead of the
// finder, which takes its page count.
Logger::Logger(std::uint16_t pageSize, std::unique_ptr<base::AbstractStorage> storage,
               std::unique_ptr<base::AbstractAssembly> assembly)
   : m_pageSize(pageSize),
     m_ring(std::move(storage)),
     m_assembly(std::move(assembly)),
     m_finder(pageSize, m_ring.GetPageCount())
{
}

Logger::~Logger()
{
   // A running reset uses the ring, the finder and the state of this object, so destruction waits
   // for it to end.
   if (m_resetThread.joinable()) {
      m_resetThread.join();
   }
}

void Logger::Update()
{
   // Held for the whole step, so once Pause has returned no search slice or page write is still
   // under way; the reset relies on this. The mutex is not recursive: code reached from here must
   // not call Pause, Resume or GetState.
   const std::lock_guard lock(m_stateMutex);
   switch (m_state) {
   case State::StartSearch: m_state = UpdateStart(); break;
   case State::Running:
      if (m_assembly) {
         m_state = UpdateRecords();
      }
      break;
   case State::Paused:
   case State::Stopped: break;
   }
}

Logger::State Logger::UpdateStart()
{
   m_finder.DoSome(m_ring, SearchBudgetMs);
   if (m_finder.GetState() == StartPageFinder::State::Failed) {
      TARVO_WARN(logger, "Logger: the search for the last page could not read the store; logging stopped.");
      return State::Stopped;
   }
   if (m_finder.GetState() != StartPageFinder::State::Done) {
      return State::StartSearch;
   }
   const std::uint32_t position = m_finder.GetLow();
   const std::uint16_t magic = m_finder.GetMagic();
   TARVO_LOG(logger, "\nLogger::Last valid position {}, magic {:#x}.", position, magic);
   std::uint32_t lastEvent = 0;
   if (m_finder.IsEmpty()) {
      TARVO_LOG(logger, "Fresh logger start from zero page.");
   } else {
      const base::Page& page = m_finder.GetLastPage();
      const base::Head head = page.GetHead();
      // A last page with event bits is itself the newest event; otherwise its distance leads back
      // to it. In a ring of 100 pages, position 3 with distance 5 gives page 98.
      const std::uint32_t back = head.GetEventBits() != 0 ? 0 : head.GetDistance();
      if (m_assembly && !m_assembly->InitFromPage(page)) {
         TARVO_WARN(logger, "Logger: the last page at {} is not usable; logging stopped until the log is reset.",
                    position);
         // Returning ahead of m_started = true is what keeps Resume from setting this logger
         // running.
         return State::Stopped;
      }
      lastEvent = CircularPages::Wrap(std::int64_t{position} - back, m_ring.GetPageCount());
   }
   // The order matters: the ring first takes the last page as its place and is then moved past it.
   m_ring.SetStart(position, magic, lastEvent);
   m_ring.IncrementPos();
   m_started = true;
   return State::Running;
}

Logger::State Logger::UpdateRecords()
{
   if (m_assembly && m_assembly->Update(m_ring)) {
      return State::Running;
   }
   TARVO_WARN(logger, "Logger: writing page {} of the flight log failed; logging stopped.", m_ring.GetLastValidPos());
   // m_started stays true here, so Resume can try writing again.
   return State::Stopped;
}

void Logger::Pause() const
{
   const std::lock_guard lock(m_stateMutex);
   // A second Pause must not store Paused in m_pausedFrom, or Resume would lead back to Paused. It
   // does happen: StartResetStorage pauses, and RunReset pauses again on its thread.
   if (m_state != State::Paused) {
      m_pausedFrom = m_state;
      m_state = State::Paused;
   }
}

void Logger::Resume() const
{
   const std::lock_guard lock(m_stateMutex);
   if (m_resetting.load()) {
      return; // the reset ends in a new search
   }
   if (m_state == State::Paused) {
      m_state = m_pausedFrom;
   } else if (m_state == State::Stopped && m_started) {
      m_state = State::Running;
   }
}

bool Logger::HasStartupValues() const
{
   const std::lock_guard lock(m_stateMutex);
   // Also not while paused before the search found the last page.
   return m_assembly && m_started && m_state != State::StartSearch && m_state != State::Stopped;
}

Logger::State Logger::GetState() const
{
   const std::lock_guard lock(m_stateMutex);
   return m_state;
}

std::optional<float> Logger::GetStartupFuelLevel() const
{
   if (!HasStartupValues()) {
      return std::nullopt;
   }
   return m_assembly->GetStartupFuelLevel();
}

std::optional<float> Logger::GetStartupBaroCorrection() const
{
   if (!HasStartupValues()) {
      return std::nullopt;
   }
   return m_assembly->GetStartupBaroCorrection();
}

void Logger::SetHours(base::CounterId id, float value)
{
   if (m_assembly) {
      m_assembly->SetHours(id, value);
   }
}

float Logger::GetHours(base::CounterId id) const
{
   return m_assembly ? m_assembly->GetHours(id) : 0.0f;
}

void Logger::AddExtraRecord(base::AbstractAssembly::Record&& record)
{
   if (m_assembly) {
      m_assembly->AddExtraRecord(std::move(record));
   }
}

std::pair<std::uint32_t, std::uint16_t> Logger::GetPageCountAndSize() const
{
   return {m_ring.GetPageCount(), m_pageSize};
}

base::Page Logger::GetPage(std::uint32_t position) const
{
   base::Page page(m_pageSize);
   if (!m_ring.Read(position, page)) {
      page.Fill(0);
   }
   return page;
}

std::string Logger::ExtractPilotString(const base::Page& page)
{
   memio::Reader reader(page.GetRecordArea());
   for (const base::RecordView& view : reader.ReadAll(base::RecordId::String)) {
      if (const std::optional<data::String> s = memio::String::Extract(view); s && s->id == data::String::Id::Pilot) {
         return s->text;
      }
   }
   return {};
}

EventList Logger::MakeEvents(std::uint32_t maxEvents, const base::ProgressFunction& progress) const
{
   return base::EventWalk(m_ring, m_pageSize).MakeEvents(maxEvents, progress);
}

EventList Logger::GetEvents(std::uint32_t maxEvents, std::uint32_t stopIndex) const
{
   return base::EventWalk(m_ring, m_pageSize).GetEvents(maxEvents, stopIndex);
}

void Logger::ResetStorage(const base::ProgressFunction& progress)
{
   m_resetting.store(true);
   RunReset(progress);
}

void Logger::RunReset(const base::ProgressFunction& progress)
{
   Pause();
   // Its CRC field is 0: never a valid page.
   const base::Page zero(m_pageSize);
   // Runs without the state mutex, so Update and GetState do not wait for the whole store; the
   // paused state keeps Update off the ring.
   m_ring.ResetStorage(zero, progress);
   const std::lock_guard lock(m_stateMutex);
   // These change under one lock, so Resume sees either a reset still going on or a complete new
   // search, not a mixture.
   m_finder.Restart();
   m_started = false;
   m_state = State::StartSearch;
   m_resetting.store(false);
}

bool Logger::StartResetStorage(base::ProgressFunction progress)
{
   bool expected = false;
   // The exchange lets one caller through when several ask at once.
   if (!m_resetting.compare_exchange_strong(expected, true)) {
      return false;
   }
   // A finished thread stays joinable. The flag was clear, so the earlier reset is at its end and
   // the join is short.
   if (m_resetThread.joinable()) {
      m_resetThread.join();
   }
   // Paused here too, so that the logger has stopped writing by the time this call returns.
   Pause();
   m_resetThread = std::jthread([this, progress = std::move(progress)] { RunReset(progress); });
   return true;
}

} // namespace logger2
