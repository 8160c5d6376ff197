/*
 * Links the display's model to the CAN bus. Receive hands a frame to the base class's Process,
 * whose services store pushes, broadcasts and commands in bounded queues; the model empties these
 * with the Take methods. Autopilot status, traffic, console text and stick-grip keys bypass the
 * queues through ProcessStatus and ProcessSpecial. A separate thread runs Loop, which drives the
 * services' update passes and rests when the bus is quiet, until Receive wakes it. Each kind of
 * shared state has its own mutex, held briefly. InitCAN ties handler, unit, firmware requester and
 * board together, and ExitCAN must undo that while all of them still exist.
 */
#include "app/TarvoCanHandler.h"

#include "app/GuiWait.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/oldservice/ApsRequester.h"
#include "can/unit/UnitInfoBase.h"
#include "foundation/log/Log.h"

#include "foundation/time/Clock.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "services/update/ModelData.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <initializer_list>
#include <pthread.h>
#include <utility>

namespace tarvo {

namespace {
constexpr std::uint8_t TarvoHardwareId = 10;
constexpr std::size_t ExecuteCapacity = 16;
// Received items wait for the model's next 50 ms update; a model that stops
// taking them must not make the queues grow without bound.
constexpr std::size_t MaxQueued = 64;

// The caller must hold the mutex that guards the queue, as nothing is locked here. With 64 items
// waiting, the 65th pushes out the one at the front, so the newest data survives and the order of
// arrival is kept. The drop counter is atomic and shared by all three queues; only the warning
// tells which one was full.
template <typename T>
void PushBounded(std::vector<T>& queue, T item, const char* what, std::atomic<std::uint64_t>& dropped)
{
   if (queue.size() >= MaxQueued) {
      dropped.fetch_add(1, std::memory_order_relaxed);
      TARVO_WARN(app, "tarvo::CANHandler: {} queue full, oldest dropped.", what);
      queue.erase(queue.begin());
   }
   queue.push_back(std::move(item));
}
} // namespace

// The services all send through the sender of the base's service handler, which exists by then
// because a base is built before the members. The callbacks given to them capture this object, so
// they must not be called after it is gone.
CANHandler::CANHandler(TarvoUnitCAN* unit, can::DirectNOD& nod, std::uint32_t serial)
   : QObject(nullptr),
     // Sign-of-life callbacks run under the handler mutex: they only queue
     // the frame (bounded) for the GUI thread's unit list.
     Base(
        can::service::ObsoleteSender(unit), &nod, TarvoHardwareId, serial, GuiWait::Get(),
        [unit](const can::Message& m) { unit->ProcessSignOfLife(m); },
        [unit](const can::Message& m) { unit->ProcessSignOfLife(m); }),
     m_unit(unit),
     m_nod(nod),
     m_pull(&GetServiceHandler().GetSender()),
     m_pushRequest(&GetServiceHandler().GetSender()),
     m_pushResponse(&GetServiceHandler().GetSender(), &CANHandler::PushResponseChecker,
                    [this](std::uint8_t source, can::service::push::Dii dii, std::span<const std::uint8_t> bytes) {
                       StorePush(source, dii, bytes);
                    }),
     m_executeRequest(&GetServiceHandler().GetSender(), ExecuteCapacity),
     m_executeResponse(&GetServiceHandler().GetSender(),
                       [this](bool replyWanted, std::uint8_t source, can::service::execute::Dii dii,
                              can::Register argument, std::uint32_t parameter) {
                          return HandleExecuteResponse(replyWanted, source, dii, argument, parameter);
                       }),
     m_broadcastSender(&GetServiceHandler().GetSender()),
     m_broadcastReceiver(&GetServiceHandler().GetSender(), [this](const BroadcastItem& item) { StoreBroadcast(item); }),
     m_sync(
        &GetServiceHandler().GetSender(),
        [this] {
           std::lock_guard lock(m_navigationMutex);
           return m_navigationHash ? m_navigationHash() : 0u;
        },
        [this] { return SendNavigationState(); }, false)
{
   RegisterServices();
   // Backdated, so that an age worked out before the first status report comes out as never
   // received and the zero words are not taken for a fresh status.
   m_autopilot.ms = common::GetTime() - can::container::HashNOD::NeverReceivedAgeMs;
   StoreSystemTime();
}

CANHandler::~CANHandler()
{
   // Before any member the loop uses goes.
   StopUpdateLoop();
}

// The service handler gets plain pointers to members of this object, so it must not use them once
// the members are destroyed.
void CANHandler::RegisterServices()
{
   auto& services = GetServiceHandler();
   using Service = can::service::AbstractService<Sender>;
   for (Service* s :
        std::initializer_list<Service*>{&m_pull, &m_pushRequest, &m_pushResponse, &m_executeRequest, &m_executeResponse,
                                        &m_broadcastSender, &m_broadcastReceiver, &m_sync}) {
      services.RegisterService(s);
   }
}

// Requests that want a reply are answered at once from an atomic value, without waiting for the
// model. The others are queued for TakeCommands and return no reply.
std::optional<can::service::execute::Reply> CANHandler::HandleExecuteResponse(bool replyWanted, std::uint8_t source,
                                                                              can::service::execute::Dii dii,
                                                                              can::Register argument,
                                                                              std::uint32_t parameter)
{
   using can::service::execute::DId;
   // Both ways out of this branch return, so a request that wants a reply is never queued, even
   // when its identifier is not known here.
   if (replyWanted) {
      if (dii.IsPlain() && dii.GetId() == DId::GetInternalTestResult) {
         can::service::execute::Reply reply;
         reply.value = can::Register::FromU32(m_internalTestResult.load());
         reply.parameter = 0;
         return reply;
      }
      return std::nullopt;
   }
   std::lock_guard lock(m_receivedMutex);
   // If one node sends the same command with 118.1 and then 121.5 before the model looks, one
   // entry remains, in its old place, holding 121.5. Repeats therefore cannot fill the queue and
   // push out other commands.
   for (ReceivedCommand& c : m_commands) {
      if (c.node == source && c.dii.GetRaw() == dii.GetRaw()) {
         // Once per node and command until the model takes it, with the
         // latest value: a newer standby frequency must win over an older.
         c.argument = argument;
         c.parameter = parameter;
         return std::nullopt;
      }
   }
   PushBounded(m_commands, ReceivedCommand{source, dii, argument, parameter}, "command", m_queuedDropped);
   return std::nullopt;
}

// Accepts every push whatever its identifier or size; whoever takes the item from TakePushes has
// to check both.
bool CANHandler::PushResponseChecker(can::service::push::Dii dii, std::uint32_t size)
{
   TARVO_LOG(app, "Push check for DII({},{}), size {}", static_cast<unsigned>(dii.GetIdNumber()),
             static_cast<unsigned>(dii.GetIndex()), static_cast<unsigned>(size));
   return true;
}

void CANHandler::StorePush(std::uint8_t source, can::service::push::Dii dii, std::span<const std::uint8_t> bytes)
{
   TARVO_LOG(app, "Storing Push DII({},{}), size {}", static_cast<unsigned>(dii.GetIdNumber()),
             static_cast<unsigned>(dii.GetIndex()), static_cast<unsigned>(bytes.size()));
   PushItem item;
   // The span only borrows its bytes, so they are copied for the later reader, and before the lock
   // is taken to keep the mutex free meanwhile.
   item.data.assign(bytes.begin(), bytes.end());
   item.dii = dii;
   item.source = source;
   std::lock_guard lock(m_receivedMutex);
   PushBounded(m_pushes, std::move(item), "push", m_queuedDropped);
}

// Unlike commands, equal broadcasts are not merged: each one takes a place in the queue.
void CANHandler::StoreBroadcast(const BroadcastItem& item)
{
   std::lock_guard lock(m_receivedMutex);
   PushBounded(m_broadcasts, item, "broadcast", m_queuedDropped);
}

// Swaps in an empty queue under the lock, so the caller works through the items, oldest first,
// without holding up reception. The result is empty when nothing came.
std::vector<CANHandler::PushItem> CANHandler::TakePushes()
{
   std::lock_guard lock(m_receivedMutex);
   return std::exchange(m_pushes, {});
}

std::vector<CANHandler::BroadcastItem> CANHandler::TakeBroadcasts()
{
   std::lock_guard lock(m_receivedMutex);
   return std::exchange(m_broadcasts, {});
}

std::vector<CANHandler::ReceivedCommand> CANHandler::TakeCommands()
{
   std::lock_guard lock(m_receivedMutex);
   return std::exchange(m_commands, {});
}

// Both functions change under one lock, so a hash never comes from a newer source than the bytes.
// Empty functions detach the source: the hash then reads 0 and SendNavigationState returns false.
void CANHandler::SetNavigationSource(std::function<std::uint32_t()> hash,
                                     std::function<std::vector<std::uint8_t>()> bytes)
{
   std::lock_guard lock(m_navigationMutex);
   m_navigationHash = std::move(hash);
   m_navigationBytes = std::move(bytes);
}

bool CANHandler::SendNavigationState()
{
   std::vector<std::uint8_t> bytes;
   {
      // Held only while the bytes are gathered; the broadcast below runs without it, so sending
      // does not block the hash callback or a change of source.
      std::lock_guard lock(m_navigationMutex);
      if (!m_navigationBytes) {
         return false;
      }
      bytes = m_navigationBytes();
   }
   const auto dii = can::service::broadcast::Dii(can::service::broadcast::DId::NavSync);
   return GetServiceHandler().Broadcast(dii, bytes, can::CopySelf::No) == can::service::Error::Success;
}

void CANHandler::StoreSystemTime()
{
   const common::DateTime now = common::system::GetSystemTime();
   // For example 12:34:56.500 is 45,296,500 ms and becomes 45296.5. Late in the day a float steps
   // by 1/128 s, so single milliseconds are rounded.
   const float seconds = static_cast<float>(now.ms) / 1000.0f;
   if (!common::IsValidClockDate(now.date, seconds)) {
      // A clock that does not know the date must not show one as current:
      // the values stay unreceived until a unit sends them.
      TARVO_WARN(app, "tarvo::CANHandler: system time invalid, UTC date and time not stored.");
      return;
   }
   // One stamp serves both values, so time and date age together.
   const std::uint32_t stamp = common::GetTime();
   m_nod.Store(can::Id::UtcTime, 0, can::StampedRegister(can::Register::FromFloat(seconds), stamp));
   m_nod.Store(can::Id::UtcDate, 0,
               can::StampedRegister(can::Register::FromU32(static_cast<std::uint32_t>(now.date.GetValue())), stamp));
}

// May be called again while a loop runs: the old thread is set aside, the new one started, and the
// old one stopped and joined before this returns.
void CANHandler::StartUpdateLoop()
{
   std::jthread old = std::move(m_updateThread);
   m_updateThread = std::jthread([this](std::stop_token stop) { Loop(std::move(stop)); });
   if (old.joinable()) {
      old.request_stop();
      old.join();
   }
}

// Blocks until the current pass ends, so it must not be called from the loop's own thread. Without
// a running loop it does nothing harmful, which lets the destructor call it after an earlier stop.
void CANHandler::StopUpdateLoop()
{
   if (m_updateThread.joinable()) {
      m_updateThread.request_stop();
      m_updateThread.join();
   }
   m_updateThread = std::jthread();
}

void CANHandler::Loop(std::stop_token stop)
{
   TARVO_LOG(app, "Starting CANHandler thread.");
   pthread_setname_np(pthread_self(), "CANHandler");
   {
      // The first pause, cut short by a stop.
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      // The predicate is always false, so only the time-out or a stop request ends this wait; a
      // spurious wake-up does not.
      cv.wait_for(lock, stop, std::chrono::milliseconds(FirstPauseMs), [] { return false; });
   }
   // Received and posted frames added up. The sum is only compared with an earlier one, to see
   // whether anything moved.
   const auto traffic = [this] { return m_received.load() + (m_unit != nullptr ? m_unit->GetPosted() : 0); };
   std::uint64_t seen = traffic();
   unsigned quiet = 0;
   while (!stop.stop_requested()) {
      UpdatePass();
      if (m_unit != nullptr) {
         m_unit->ResetProgrammerIfEnded(); // outside the handler mutex
      }
      const std::uint64_t now = traffic();
      // Counts passes in a row without traffic; a single frame sets it back to 0 and the loop to
      // its short pause.
      quiet = now == seen ? quiet + 1 : 0;
      seen = now;
      if (quiet < IdlePasses) {
         std::this_thread::sleep_for(std::chrono::microseconds(PassPauseUs));
      } else {
         // Nothing came or went for a while: no transfer runs, and the
         // time-outs are in milliseconds. Rest until a frame comes.
         std::unique_lock lock(m_wakeMutex);
         // The predicate is tested before sleeping, so a frame counted since the last reading ends
         // the rest at once. A stop request ends it too.
         m_wake.wait_for(lock, stop, std::chrono::milliseconds(IdlePauseMs), [&] { return traffic() != seen; });
      }
   }
   TARVO_LOG(app, "Exiting CANHandler.");
}

void CANHandler::Receive(const can::Message& message)
{
   // Processed before it is counted, so the pass that the count wakes already finds the frame's
   // effects.
   Process(message);
   {
      // Under the loop's mutex: a loop about to rest sees the count or the
      // notification.
      std::lock_guard lock(m_wakeMutex);
      m_received.fetch_add(1);
   }
   m_wake.notify_one();
}

void CANHandler::ProcessStatus(const can::Message& message)
{
   if (message.GetId() != can::Id::AutopilotStatusReport) {
      return; // servo status, device warning and caution: not used here
   }
   // Both words and their time change under one lock, so GetAutopilotStatus cannot return a mix of
   // two reports.
   std::lock_guard lock(m_autopilotMutex);
   m_autopilot.word1 = message.GetWord(1);
   m_autopilot.word0 = message.GetWord(0);
   m_autopilot.ms = common::GetTime();
}

void CANHandler::ProcessNOD(const can::Message& message)
{
   if (!m_recorder.IsRecording()) {
      return;
   }
   std::array<std::uint8_t, RecordSize> record{};
   const std::uint32_t ms = common::GetTime();
   const std::uint32_t identifier = message.identifier;
   // Time and identifier are written lowest byte first, whatever the processor's byte order: a
   // time of 0x01020304 gives 04 03 02 01 in bytes 0 to 3, and the identifier follows in bytes 4
   // to 7.
   for (int i = 0; i < 4; ++i) {
      record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ms >> (8 * i));
      record[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(identifier >> (8 * i));
   }
   // std::copy checks no bounds: RecordSize must cover the 8 header bytes plus the whole data
   // array.
   std::copy(message.data.begin(), message.data.end(), record.begin() + 8);
   m_recorder.Write(record);
}

CANHandler::AutopilotStatus CANHandler::GetAutopilotStatus() const
{
   std::lock_guard lock(m_autopilotMutex);
   return m_autopilot;
}

void CANHandler::ProcessSpecial(const can::Message& message)
{
   switch (message.GetId()) {
   case can::Id::TrafficDeviceStatus: m_traffic.UpdateStatus(message); break;
   case can::Id::TrafficItemStatic: m_traffic.UpdateStatic(message); break;
   case can::Id::TrafficItemDynamic: m_traffic.UpdateDynamic(message); break;
   case can::Id::FlarmAlertPacked: m_traffic.UpdateAlert(message); break;
   case can::Id::ConsolePrint: m_console.Store(message); break;
   case can::Id::FikoEvent:
      // The sink takes two full 32-bit words, so a frame shorter than 8 bytes is ignored. It runs
      // on the thread that delivers the frame and must be quick.
      if (m_fikoSink && message.GetLength() >= 8) {
         m_fikoSink(message.GetWord(0), message.GetWord(1));
      }
      break;
   default:
      // The magnetic-field, servo and broadcast frames are not for the display.
      break;
   }
}

void InitCAN(CANHandler& handler, TarvoUnitCAN& unit, can::oldservice::APS_A& aps, update::ModelData& board)
{
   can::oldservice::OldServices& oldServices = handler.GetServiceHandler().GetOldServices();
   oldServices.SetAPS(&aps);
   // Sets the answer for the present role first; the listener then follows later changes. A slave
   // board does not answer bootload errors.
   oldServices.SetAnswerBootloadErrors(!board.IsSlave());
   board.SetRoleListener([&oldServices](bool slave) { oldServices.SetAnswerBootloadErrors(!slave); });
   can::UnitInfoBase::Connect(handler);
   unit.SetOldServices(&oldServices);
   unit.GetProgrammer().SetRequester(&aps);
}

// The role listener goes first, since it holds a reference into the handler's services; the other
// links are then undone in the reverse order of InitCAN.
void ExitCAN(CANHandler& handler, TarvoUnitCAN& unit, update::ModelData& board)
{
   board.SetRoleListener(nullptr);
   unit.GetProgrammer().SetRequester(nullptr);
   unit.SetOldServices(nullptr);
   can::UnitInfoBase::Disconnect();
   handler.GetServiceHandler().GetOldServices().SetAPS(nullptr);
}

} // namespace tarvo
