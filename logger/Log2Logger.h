#pragma once

#include "logger/Log2Assembly.h"
#include "logger/Log2CircularPages.h"
#include "logger/Log2Event.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// The flight logger as the rest of the display sees it: the page ring with
// its store, the record assembly and the start-page search, run from the
// model's 50 ms update; the hour counters, the start-up fuel level and baro
// correction, page access for readers and the reset of the whole store.
namespace logger2 {

class Logger
{
public:
   // A named state machine; see Update.
   enum class State : std::uint8_t
   {
      StartSearch = 0,
      Running = 1,
      Paused = 2,
      Stopped = 3,
   };

   // The search's time slice in each update.
   static constexpr std::uint32_t SearchBudgetMs = 5;

   // Without an assembly the logger only reads a stored log: the search
   // finds its last page, and nothing is ever written.
   Logger(std::uint16_t pageSize, std::unique_ptr<base::AbstractStorage> storage,
          std::unique_ptr<base::AbstractAssembly> assembly);
   ~Logger();
   Logger(const Logger&) = delete;
   Logger& operator=(const Logger&) = delete;

   // The 50 ms step: a search slice, or the assembly's update. Nothing while
   // paused or stopped.
   void Update();
   // Pause keeps the state it leaves; Resume goes back to exactly that
   // state. A stopped logger resumes writing only when it had found its
   // place in the ring (a failed write); a failed search or a refused last
   // page stays stopped until ResetStorage.
   void Pause() const;
   void Resume() const;
   State GetState() const;

   // Empty while searching, when stopped, and while paused before the
   // search has found the last page.
   std::optional<float> GetStartupFuelLevel() const;
   std::optional<float> GetStartupBaroCorrection() const;

   // GUI thread (the thread of Update).
   void SetHours(base::CounterId id, float value);
   float GetHours(base::CounterId id) const;
   void SetHours(unsigned int counter, float value) { SetHours(static_cast<base::CounterId>(counter), value); }
   float GetHours(unsigned int counter) const { return GetHours(static_cast<base::CounterId>(counter)); }

   // Written with the next update that produces records.
   void AddExtraRecord(base::AbstractAssembly::Record&& record);

   // Readers, from any thread: the ring's guard keeps each page whole.
   std::pair<std::uint32_t, std::uint16_t> GetPageCountAndSize() const;
   // The page at the position modulo the count, zeros when the read failed
   // (the caller checks IsValid).
   base::Page GetPage(std::uint32_t position) const;
   const base::CircularPages& GetRing() const noexcept { return m_ring; }
   // The text of the first decodable "Pilot" String record; empty if none.
   static std::string ExtractPilotString(const base::Page& page);

   // The events of the chain of event pages, oldest first (see EventWalk).
   EventList MakeEvents(std::uint32_t maxEvents, const base::ProgressFunction& progress) const;
   EventList GetEvents(std::uint32_t maxEvents, std::uint32_t stopIndex) const;

   // Writes an invalid page at every position, then searches again. Blocks
   // its caller for the whole store (40,960 synchronised writes): call it
   // off the GUI thread, or through StartResetStorage. The logger stays
   // paused meanwhile; the hour counters go on.
   void ResetStorage(const base::ProgressFunction& progress);
   // ResetStorage on a thread of its own; false when one is still running.
   // The progress function is called on that thread.
   bool StartResetStorage(base::ProgressFunction progress);
   bool IsResetting() const noexcept { return m_resetting.load(); }

private:
   State UpdateStart();
   State UpdateRecords();
   void RunReset(const base::ProgressFunction& progress);
   bool HasStartupValues() const;

   std::uint16_t m_pageSize;
   mutable std::mutex m_stateMutex; // the state, the finder and the started flag
   mutable State m_state = State::StartSearch;
   mutable State m_pausedFrom = State::StartSearch;
   base::CircularPages m_ring;
   std::unique_ptr<base::AbstractAssembly> m_assembly;
   base::StartPageFinder m_finder;
   // The ring has its place: a write failure may resume.
   bool m_started = false;
   std::atomic<bool> m_resetting{false};
   std::jthread m_resetThread;
};

} // namespace logger2
