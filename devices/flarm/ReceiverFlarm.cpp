/*
 * Runs a FLARM on a serial port: each parsed sentence is passed on at once, and the line speed is
 * checked after every pass. The base reads the bytes and calls Parse for each complete sentence;
 * the id it leaves selects the handler, which takes the parser's fresh record. A GGA goes to the
 * value store, the FLARM sentences go to the sender, and without a sender they are parsed but not
 * sent. The sentence count kept by the base drives the speed search.
 */
#include "devices/flarm/ReceiverFlarm.h"

#include "can/DirectNOD.h"
#include "devices/model/AbstractSender.h"
#include "devices/model/flarm/Blob.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::flarm {

namespace {

using FlarmBroadcastDII = can::service::DataIdIndex<can::service::broadcast::DId>;

// Zones and errors share one data id and differ only by this index, so the two values must stay
// distinct.
constexpr std::uint8_t FlarmZoneIndex = 0;
constexpr std::uint8_t FlarmErrorIndex = 1;

FlarmBroadcastDII FlarmDii(std::uint8_t index) noexcept
{
   return FlarmBroadcastDII::MakeSmall(static_cast<std::uint32_t>(can::service::broadcast::DId::Flarm), index);
}

} // namespace

// The base is initialised before the members, so it takes its reference from bus while the pointer
// is still full; m_bus then takes ownership of the same object. A null table is replaced here,
// which is why m_shortIds is used later without a check.
ReceiverFlarm::ReceiverFlarm(std::unique_ptr<serial::AbstractBus> bus, can::DirectNOD& store, AbstractSender* sender,
                             std::shared_ptr<traffic::AssignShortId> shortIds)
   : ReceiverNMEA(std::make_unique<Parser>(), *bus),
     m_bus(std::move(bus)),
     m_store(store),
     m_sender(sender),
     m_nextCheckMs(common::GetTime() + FirstCheckMs),
     m_shortIds(shortIds ? std::move(shortIds) : std::make_shared<traffic::AssignShortId>())
{
}

// The bus goes first, then (in the base) the parser.
ReceiverFlarm::~ReceiverFlarm() = default;

void ReceiverFlarm::Process()
{
   // Reading comes first, so sentences that arrived just before the deadline still count for this
   // window.
   ReceiverNMEA::Process();
   ProcessAutoBaudRate();
}

// Overrides the hook that the base calls inside its read loop. The dispatch therefore runs once
// per sentence, before the next one can replace the record.
void ReceiverFlarm::Parse()
{
   ReceiverNMEA::Parse();
   switch (GetLastMessageId()) {
   case nmea::message::GGA: OnGGAParsed(); break;
   case nmea::message::PFLAU: OnAUParsed(); break;
   case nmea::message::PFLAA: OnAAParsed(); break;
   case nmea::message::PFLAE: OnAEParsed(); break;
   case nmea::message::PFLAO: OnAOParsed(); break;
   default: break;
   }
}

// A FLARM that delivers fewer than two sentences a window is silent or at
// another speed: the next speed is tried, one a window.
void ReceiverFlarm::ProcessAutoBaudRate()
{
   const std::uint32_t now = common::GetTime();
   // The signed difference keeps the comparison right when the millisecond counter wraps: a
   // deadline of 100 seen at 0xFFFFFFF0 gives -116, so the check still waits.
   if (static_cast<std::int32_t>(now - m_nextCheckMs) < 0) {
      return;
   }
   // Taking the count also resets it, so each window is judged on its own. GNSS and FLARM
   // sentences count alike.
   const std::uint32_t taken = TakeMessageCount();
   m_nextCheckMs = now + CheckPeriodMs;
   m_alive = taken > 1;
   if (taken <= 1) {
      // The first step goes from index 0 to 9600, and 230400 wraps back to 4800. Eight windows of
      // 3.5 s, about 28 s, try the whole table.
      m_rateIndex = (m_rateIndex + 1) % BAUDRATES.size();
      TARVO_WARN(devices, "Flarm to {} bauds.", BAUDRATES[m_rateIndex]);
      m_bus->SetSpeed(BAUDRATES[m_rateIndex]);
      DiscardInput();
   }
}

// Bank 1 is also where a second CAN GNSS unit publishes. Such a unit is the
// aircraft's own installation and wins: while its values arrive, the FLARM
// keeps its fix to itself rather than interleave two receivers in one bank.
bool ReceiverFlarm::OwnsStoreBank()
{
   // The bank's latitude stamp serves as a signature. If it equals the stamp of the last own
   // write, the value is ours; a different stamp that is still fresh comes from another unit. Once
   // that value goes stale, the FLARM may store again.
   const can::StampedRegister latitude = m_store.Get(can::Id::GnssLatitude, StoreIndex);
   const bool foreign = latitude.ms != m_lastStoredMs && latitude.IsFresh();
   if (foreign && !m_bankTakenReported) {
      TARVO_WARN(devices, "Flarm: a CAN GNSS unit publishes bank {}; the FLARM's fix is not stored", StoreIndex);
   }
   // Remembering the state limits the warning to one per takeover, and clearing it lets a later
   // takeover be reported.
   m_bankTakenReported = foreign;
   return !foreign;
}

void ReceiverFlarm::OnGGAParsed()
{
   // The base has already run this GGA through the plausibility filter, so the flag refers to the
   // very coordinate stored below.
   if (!IsCoordinateValid() || !OwnsStoreBank()) {
      return;
   }
   const auto [date, daySeconds] = GetDateAndDaySecs();
   const auto [groundSpeed, track] = GetGSAndTrack();
   const map::Coordinate3D c = GetParser().GetData().GetCoordinate();
   const std::uint16_t satFix = GetSatCountAndFix();
   // One stamp for the whole set makes the registers belong together.
   const std::uint32_t now = common::GetTime();
   const auto put = [&](can::Id id, can::Register value) { m_store.Store(id, StoreIndex, {value, now}); };
   put(can::Id::UtcDate, can::Register::FromU32(static_cast<std::uint32_t>(date.GetValue())));
   put(can::Id::UtcTime, can::Register::FromFloat(daySeconds));
   put(can::Id::GnssGroundSpeed, can::Register::FromFloat(groundSpeed));
   put(can::Id::GnssTrueTrack, can::Register::FromFloat(track));
   put(can::Id::GnssLongitude, can::Register::FromFloat(c.longitude));
   put(can::Id::GnssLatitude, can::Register::FromFloat(c.latitude));
   put(can::Id::GnssAltitudeMSL, can::Register::FromFloat(c.altitude));
   // Satellites stay in the low byte and the fix code moves up to bit 16: 0x0309, nine satellites
   // with fix 3, becomes 0x00030009.
   put(can::Id::GnssStatus, can::Register::FromU32((satFix & 0xFFu) | (static_cast<std::uint32_t>(satFix >> 8) << 16)));
   // Must equal the stamp written with the latitude, or OwnsStoreBank would take our own value for
   // a foreign one.
   m_lastStoredMs = now;
}

void ReceiverFlarm::OnAUParsed()
{
   if (m_sender == nullptr) {
      return;
   }
   const Parser& parser = GetFlarmParser();
   // The status goes out for each PFLAU, alarm or not; the alert frame follows only when the level
   // or the type reports something.
   m_sender->SendU64(can::Id::TrafficDeviceStatus, parser.GetStatus().GetU64(), can::CopySelf::Yes);
   const AU& au = parser.GetAU();
   if (au.GetAlarmLevel() != 0 || au.GetAlarmType() != AlarmType::NoAlarm) {
      m_sender->SendU64(can::Id::FlarmAlertPacked, au.GetU64(), can::CopySelf::Yes);
   }
}

void ReceiverFlarm::OnAAParsed()
{
   // A copy, since the parser gives only const access. The table runs before the sender check, so
   // it sees targets even when nothing can be sent.
   traffic::ItemKey key = GetFlarmParser().GetTraffic();
   const int send = m_shortIds->Process(key);
   if (send == traffic::AssignShortId::None || m_sender == nullptr) {
      return;
   }
   // The result is a set of bits, so one target may cause a static frame, a dynamic frame or both.
   if ((send & traffic::AssignShortId::Static) != 0) {
      m_sender->SendU64(can::Id::TrafficItemStatic, key.stat.GetU64(), can::CopySelf::Yes);
   }
   if ((send & traffic::AssignShortId::Dynamic) != 0) {
      m_sender->SendU64(can::Id::TrafficItemDynamic, key.dynamic.GetU64(), can::CopySelf::Yes);
   }
}

void ReceiverFlarm::OnAEParsed()
{
   if (m_sender != nullptr) {
      m_sender->Broadcast(FlarmDii(FlarmErrorIndex), fbs::MakeBLOB(GetFlarmParser().GetAE()), can::CopySelf::Yes);
   }
}

void ReceiverFlarm::OnAOParsed()
{
   if (m_sender != nullptr) {
      m_sender->Broadcast(FlarmDii(FlarmZoneIndex), fbs::MakeBLOB(GetFlarmParser().GetAO()), can::CopySelf::Yes);
   }
}

} // namespace vazu::flarm
