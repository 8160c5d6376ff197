/*
 * Builds the records that the flight log takes from the live model, and restores counters and
 * settings from the last page at startup. CreateNewPageRecords makes the Precise record of totals
 * that InitFromPage later expects first on a page. CreateUpdateRecords runs on two nested
 * intervals and combines a Delay, the event checks and the current values. The event checks
 * compare the model with the state remembered from the previous call, so each call consumes the
 * change it reports. An engine start also fixes the non-flight key list that later value records
 * follow by position.
 */
#include "logger/Log2StandardAssembly.h"

#include "can/DirectNOD.h"
#include "can/IdTable.h"
#include "foundation/io/HalfFloat.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "state/model/ModelVisible.h"
#include "state/parameter/Parameter.h"

namespace logger2::base {

namespace {

using Record = AbstractAssembly::Record;

// Both timers start this far in the past, so an interval of up to 10000 ms is already due at the
// first update.
constexpr std::uint32_t StartupLookBackMs = 10000;
constexpr float StandardBaro = 1013.0f;

Record MakeRecord(RecordId id, std::vector<std::uint8_t> bytes, std::uint32_t bits = 0)
{
   return Record{static_cast<std::uint16_t>(id), std::move(bytes), bits};
}

// Id 0 makes the writer skip the record, so it adds no bytes to the page and carries just its
// event bits.
Record BitsOnly(std::uint32_t bits)
{
   return Record{0, {}, bits};
}

std::string FormatDateTime(const common::DateTime& dt)
{
   return fmt::format("{}, time {}", common::FormatDate(dt, common::DateFormat::FourDigitYear),
                      common::FormatTime(dt, common::TimeFormat::HHms));
}

} // namespace

// The intermittent timer copies the every-log timer, so m_lastEveryLog must be declared before
// m_lastIntermittent in the class: members are initialised in declaration order, not in the order
// of this list.
StandardAssembly::StandardAssembly(vazu::ModelVisible& model, std::uint32_t pageSize, std::uint32_t everyLogMs,
                                   std::uint32_t intermittentMs)
   : AbstractAssembly(pageSize),
     m_model(model),
     m_everyLogMs(everyLogMs),
     m_intermittentMs(intermittentMs),
     m_lastEveryLog(common::GetMonotonicMs() - StartupLookBackMs),
     m_lastIntermittent(m_lastEveryLog)
{
}

common::DateTime StandardAssembly::GetDateTime() const
{
   const common::Clock& clock = m_model.GetClock();
   // The cast truncates, so adding 0.5 rounds to the nearest millisecond: 12.3456 s becomes 12346,
   // not 12345.
   return {clock.GetDateUTC(), static_cast<std::uint32_t>(clock.GetSecondsUTC() * 1000.0f + 0.5f)};
}

bool StandardAssembly::IsFlying() const
{
   return m_model.GetStore().GetCached(can::Id::FlyingStatus).value.AsU32() != 0;
}

bool StandardAssembly::IsEngineRunning() const
{
   return m_model.IsEngineRunning();
}

// Stale values leave their slot unset, and the parser then makes no point for them. The record is
// returned even when no value is fresh.
Record StandardAssembly::MakePrecise(std::span<const PreciseId> ids, std::uint32_t now) const
{
   data::PreciseContent content;
   for (const PreciseId id : ids) {
      const can::StampedRegister v = m_model.GetStore().Get(ToCanId(id));
      if (v.IsFresh(now)) {
         content.Set(id, v.value.AsFloat());
      }
   }
   return MakeRecord(RecordId::Precise, memio::Precise::ToBytes(content));
}

// Half floats save room at the cost of precision: between 1024 and 2048 they resolve steps of 1,
// so 1234.4 reads back as 1234. Stale values are left out as in MakePrecise.
Record StandardAssembly::MakeFlight(std::span<const FlightId> ids, std::uint32_t now) const
{
   data::FlightContent content;
   for (const FlightId id : ids) {
      const can::StampedRegister v = m_model.GetStore().Get(ToCanId(id));
      if (v.IsFresh(now)) {
         // Saturating half float: a large value stays large, never Inf.
         content.Set(id, numeric::HalfFloat::FloatToHalf(v.value.AsFloat()));
      }
   }
   return MakeRecord(RecordId::Flight, memio::Flight::ToBytes(content));
}

Record StandardAssembly::MakeU32(std::span<const U32Id> ids, std::uint32_t now) const
{
   data::U32Content content;
   for (const U32Id id : ids) {
      const can::StampedRegister v = m_model.GetStore().Get(ToCanId(id));
      if (v.IsFresh(now)) {
         content.Set(id, v.value.AsU32());
      }
   }
   return MakeRecord(RecordId::U32, memio::U32::ToBytes(content));
}

AbstractAssembly::Records StandardAssembly::CreateNewPageRecords()
{
   const bool engine = IsEngineRunning();
   const bool flying = IsFlying();
   // Brings the counters up to now before they are read below; otherwise the page would carry the
   // totals of the previous update.
   m_counters.Update(engine, flying);

   data::PreciseContent content;
   content.Set(PreciseId::EngineTotalTime, m_counters.Get(CounterId::EngineTotal));
   content.Set(PreciseId::FlightTotalTime, m_counters.Get(CounterId::FlightTotal));
   content.Set(PreciseId::OnPowerTotalTime, m_counters.Get(CounterId::PowerOnTotal));
   content.Set(PreciseId::EngineRunTime, m_counters.Get(CounterId::EngineTime));
   content.Set(PreciseId::FlyingTime, m_counters.Get(CounterId::FlightTime));
   // Taken without a freshness check, unlike the values in MakePrecise, so the setting is on the
   // page however long ago it was stored.
   content.Set(PreciseId::BaroCorrection, m_model.GetStore().GetCached(can::Id::BaroCorrection).value.AsFloat());
   const parameter::ParameterContainer& parameters = m_model.GetParameters();
   for (const PreciseId id : {PreciseId::FuelUsed, PreciseId::TotalFuel}) {
      const can::Id canId = ToCanId(id);
      // The parameter must carry exactly the wanted id. Otherwise the slot stays unset, and
      // InitFromPage keeps its startup value for it.
      if (const parameter::Parameter* p = parameters.Find(canId); p != nullptr && p->GetId() == canId) {
         content.Set(id, p->GetValueSystem(0));
      }
   }
   Records records;
   records.push_back(MakeRecord(RecordId::Precise, memio::Precise::ToBytes(content)));
   return records;
}

// Reports the power-on bit once in the life of the object. The bit is in EventPageMask, so it
// marks an event page.
Record StandardAssembly::CheckPowerOn()
{
   if (m_powerOnLogged) {
      return BitsOnly(0);
   }
   m_powerOnLogged = true;
   return BitsOnly(Bit(EventBit::PowerOn));
}

// Takeoff and Landing are edges and belong to EventPageMask; Flying is a state, repeated on each
// update in the air, and does not make an event page by itself. InitFromPage uses it to tell
// whether the last page was written in flight.
Record StandardAssembly::CheckFlying()
{
   const bool flying = IsFlying();
   const bool was = m_flying;
   // Stored before any return, so a change is reported once.
   m_flying = flying;
   if (flying && !was) {
      TARVO_LOG(logger, "Log2: EventChange bit({})", GetText(EventBit::Takeoff));
      const auto [pilot, second] = GetPilots();
      // Both names share one string, as in "A|B"; without a second pilot there is no separator.
      const std::string text = second.empty() ? pilot : pilot + "|" + second;
      return MakeRecord(RecordId::String, memio::String::ToBytes({text, data::String::Id::Pilot}),
                        Bit(EventBit::Takeoff) | Bit(EventBit::Flying));
   }
   if (!flying && was) {
      TARVO_LOG(logger, "Log2: EventChange bit({})", GetText(EventBit::Landing));
      return BitsOnly(Bit(EventBit::Landing));
   }
   return BitsOnly(flying ? Bit(EventBit::Flying) : 0);
}

Record StandardAssembly::CheckEngineRunning()
{
   const bool running = IsEngineRunning();
   const bool was = m_engineRunning;
   m_engineRunning = running;
   if (running && !was) {
      TARVO_LOG(logger, "Log2: EventChange bit({})", GetText(EventBit::AnyEngineStart));
      // The key list is chosen once per engine start and written along with the start bit. Values
      // logged afterwards have no ids of their own, so the list must not change without a new key
      // record.
      m_nonFlight.DefineKeys(GetNonFlyingKeysInUse());
      return MakeRecord(RecordId::NonFlightKeys, memio::WordsToBytes(m_nonFlight.GetKeys()),
                        Bit(EventBit::AnyEngineStart) | Bit(EventBit::Engine1Running));
   }
   if (!running && was) {
      TARVO_LOG(logger, "Log2: EventChange bit({})", GetText(EventBit::LastEngStop));
      return BitsOnly(Bit(EventBit::LastEngStop));
   }
   return BitsOnly(running ? Bit(EventBit::Engine1Running) : 0);
}

// Writes one half float per key, in key order and without a freshness check: leaving one out would
// shift the later values onto the wrong keys. Indexing relies on the value list being as long as
// the key list. Before the first key list there is nothing to write.
std::optional<Record> StandardAssembly::MakeNonFlightValues()
{
   const std::vector<std::uint16_t>& keys = m_nonFlight.GetKeys();
   if (keys.empty()) {
      return std::nullopt;
   }
   std::vector<std::uint16_t>& values = m_nonFlight.GetValues();
   for (std::size_t i = 0; i < keys.size(); ++i) {
      values[i] = numeric::HalfFloat::FloatToHalf(m_model.GetStore().Get(keys[i]).value.AsFloat());
   }
   return MakeRecord(RecordId::NonFlightValues, memio::WordsToBytes(values));
}

AbstractAssembly::Records StandardAssembly::CreateUpdateRecords()
{
   const std::uint32_t now = common::GetMonotonicMs();
   Records records;
   // The timer restarts at the actual call time, not at the due time: with an interval of 1000 ms
   // and calls every 300 ms, records come every 1200 ms.
   if (now - m_lastEveryLog < m_everyLogMs) {
      return records;
   }
   m_lastEveryLog = now;
   // Delay goes first because the parser gives its time to the records after it. The engine check
   // must also come before the non-flight values, so that a new key list precedes the values that
   // use it.
   records.push_back(MakeRecord(RecordId::Delay, memio::Delay::ToBytes(GetPageAge(now))));
   records.push_back(CheckPowerOn());
   records.push_back(CheckFlying());
   records.push_back(CheckEngineRunning());
   records.push_back(MakePrecise(GetPreciseIdsEveryLog(), now));
   records.push_back(MakeFlight(GetFlightIdsEveryLog(), now));
   // Reached just when the shorter interval is due, so the longer one is stretched to the next
   // such update: 1000 ms and 2500 ms give intermittent records every 3000 ms.
   if (now - m_lastIntermittent < m_intermittentMs) {
      return records;
   }
   m_lastIntermittent = now;
   records.push_back(MakeFlight(GetFlightIdsIntermittent(), now));
   if (std::optional<Record> values = MakeNonFlightValues()) {
      records.push_back(std::move(*values));
   }
   records.push_back(MakeU32(GetU32IdsIntermittent(), now));
   return records;
}

// Picks the keys for the time until the next engine start. An id whose element 0 is older than
// KeyTooOldMs at this moment is left out and stays out until the list is made again.
std::vector<std::uint16_t> StandardAssembly::GetNonFlyingKeysInUse() const
{
   const std::uint32_t now = common::GetMonotonicMs();
   const can::DirectNOD& store = m_model.GetStore();
   std::vector<std::uint16_t> keys;
   for (const can::Id id : GetNonFlightIdsIntermittent()) {
      const can::detail::IdDetail& detail = can::GetIdDetail(id);
      // Values are stored as half floats, so just the kinds listed here are taken.
      if (detail.kind != can::ValueKind::Number && detail.kind != can::ValueKind::TimeOfDay
          && detail.kind != can::ValueKind::Physical) {
         continue;
      }
      const std::uint32_t age = now - store.Get(can::MakeValueKey(id, 0)).ms;
      if (age > KeyTooOldMs) {
         TARVO_LOG(logger, "Too old id {}, age {}ms", detail.name, static_cast<std::int32_t>(age));
         continue;
      }
      keys.push_back(can::MakeValueKey(id, 0));
      if (can::IsVector(id)) {
         // Element indexes have 5 bits: the scan ends after 31.
         for (std::uint32_t k = 1; k < 32; ++k) {
            const can::ValueKey key = can::MakeValueKey(id, k);
            // Elements are taken up to the first stale one: if 1 and 2 are fresh and 3 is not, the
            // keys are those of 0, 1 and 2, even if 4 is fresh.
            if (!common::IsFreshStamp(store.Get(key).ms, now)) {
               break;
            }
            keys.push_back(key);
         }
      }
   }
   for (const std::uint16_t key : keys) {
      // The element index sits in the key's upper five bits: a key of 4196 has index 2.
      TARVO_LOG(logger, "Id {}, ind {}", can::GetIdDetail(can::ToId(key)).name, key >> 11);
   }
   return keys;
}

bool StandardAssembly::InitFromPage(const Page& page)
{
   if (!AbstractAssembly::InitFromPage(page)) {
      return false;
   }
   const Head head = page.GetHead();
   const common::DateTime last = head.GetDateTime();
   const common::DateTime current = GetDateTime();
   memio::Reader reader(page.GetRecordArea());
   const RecordView first = reader.ReadOne();
   // Counters are not set until the page has passed this test and the decoding below, so a
   // rejected page leaves them as they were.
   if (first.IsEmpty() || first.GetRecordId() != static_cast<std::uint16_t>(RecordId::Precise)) {
      TARVO_WARN(logger, "SA::InitFromPage: the last page does not start with its Precise record.");
      return false;
   }
   const std::optional<data::PreciseContent> content = memio::Precise::Extract(first);
   if (!content) {
      TARVO_WARN(logger, "SA::InitFromPage: the Precise record of the last page does not decode.");
      return false;
   }
   TARVO_LOG(logger, "SA::InitFromPage: Last date {}", FormatDateTime(last));
   TARVO_LOG(logger, "                  Now  date {}", FormatDateTime(current));
   TARVO_LOG(logger, "SA::InitFromPage, total log ms: {}", GetTotalLogMs());

   // A slot missing from the page counts as 0.
   const auto slot = [&content](PreciseId id) { return content->Get(id).value_or(0.0); };
   const std::uint32_t bits = head.GetEventBits();
   const bool engineBefore = (bits & (Bit(EventBit::Engine1Running) | Bit(EventBit::Engine2Running))) != 0;
   const bool flyingBefore = (bits & Bit(EventBit::Flying)) != 0;
   // The elapsed time continues across a short restart if the engine ran on the last page and runs
   // now. With a head time of 12:00:00, a start at 12:00:45 keeps it, while one at 12:01:20 begins
   // at 0; the flight time below allows 100 s and would still continue. A clock behind the page's
   // time also gives 0.
   const double engineTime = IsValidForMerge(last, current, 60.0f) && engineBefore && IsEngineRunning()
                              ? slot(PreciseId::EngineRunTime)
                              : 0.0;
   const double flightTime = IsValidForMerge(last, current, 100.0f) && flyingBefore && IsFlying()
                              ? slot(PreciseId::FlyingTime)
                              : 0.0;
   // Totals carry over however old the page is; the log lines below give them in hours and the
   // elapsed times in seconds.
   m_counters.Set(CounterId::EngineTotal, slot(PreciseId::EngineTotalTime));
   m_counters.Set(CounterId::FlightTotal, slot(PreciseId::FlightTotalTime));
   m_counters.Set(CounterId::PowerOnTotal, slot(PreciseId::OnPowerTotalTime));
   m_counters.Set(CounterId::EngineTime, engineTime);
   m_counters.Set(CounterId::FlightTime, flightTime);

   m_startupBaro = static_cast<float>(slot(PreciseId::BaroCorrection));
   // Absent fuel slots leave the startup values untouched, unlike the baro setting, where absence
   // reads as 0.
   if (const std::optional<double> used = content->Get(PreciseId::FuelUsed)) {
      m_startupFuelUsed = static_cast<float>(*used);
   }
   if (const std::optional<double> total = content->Get(PreciseId::TotalFuel)) {
      m_startupTotalFuel = static_cast<float>(*total);
   }
   TARVO_LOG(logger, "Total engine {:f}h", m_counters.Get(CounterId::EngineTotal));
   TARVO_LOG(logger, "Total flight {:f}h", m_counters.Get(CounterId::FlightTotal));
   TARVO_LOG(logger, "Total on-power {:f}h", m_counters.Get(CounterId::PowerOnTotal));
   TARVO_LOG(logger, "Elapsed flight {:f}s, engine {:f}s", flightTime, engineTime);
   TARVO_LOG(logger, "Init baro {:f}", m_startupBaro);
   TARVO_LOG(logger, "Init fuel used {:f}", m_startupFuelUsed);
   TARVO_LOG(logger, "Init total fuel {:f}", m_startupTotalFuel);

   // Zero, which also stands for a missing slot, is no usable setting and gives way to the
   // standard value. The store gets the result with a current stamp, and CreateNewPageRecords
   // reads it from there for the next page.
   const float baro = m_startupBaro > 0.0f ? m_startupBaro : StandardBaro;
   m_model.GetStore().Store(can::Id::BaroCorrection, 0,
                            can::StampedRegister(can::Register::FromFloat(baro), common::GetMonotonicMs()));
   return true;
}

} // namespace logger2::base
