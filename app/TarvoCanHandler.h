#pragma once

#include "app/DataRecorder.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "can/handler/CANHandler.h"
#include "can/receiver/ConsoleReceiver.h"
#include "can/receiver/TrafficReceiver.h"
#include "can/service/ObsoleteSender.h"
#include "can/service/broadcast/Receiver.h"
#include "can/service/broadcast/Sender.h"
#include "can/service/execute/ExecuteRequest.h"
#include "can/service/execute/ExecuteResponse.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushRequest.h"
#include "can/service/push/PushResponse.h"
#include "can/service/sync/Synchronize.h"

#include <QObject>

namespace can::oldservice {
class APS_A;
}

namespace update {
class ModelData;
}

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

namespace tarvo {

// The display's end of the CAN bus: the CAN library filters and routes every
// received frame (values into the live value store, the rest to the service
// handler); this class takes the autopilot status report and the traffic and
// console frames (outside the handler mutex, each into its own guarded
// receiver) and runs the services on its own update thread "CANHandler".
// Threads and locks: docs/THREADS.md.
class CANHandler : public QObject, public can::CANHandler<std::mutex, can::service::ObsoleteSender>
{
public:
   using Base = can::CANHandler<std::mutex, can::service::ObsoleteSender>;

   static constexpr std::uint32_t FirstPauseMs = 100;
   static constexpr std::uint32_t PassPauseUs = 300;
   // After this many passes in a row that saw no frame come or go (no
   // transfer runs), the loop rests up to IdlePauseMs between passes; a
   // frame that comes ends the rest at once.
   static constexpr unsigned IdlePasses = 8;
   static constexpr std::uint32_t IdlePauseMs = 4;

   // Last autopilot status report: data bytes 4-7, data bytes 0-3 and the
   // arrival time (ms of the monotonic clock).
   struct AutopilotStatus
   {
      std::uint32_t word1 = 0;
      std::uint32_t word0 = 0;
      std::uint32_t ms = 0;
   };

   using Sender = can::service::ObsoleteSender;
   using PushItem = can::service::TransferredItem<can::service::push::DId>;
   using BroadcastItem = can::service::broadcast::Item;

   // A command another node sent without wanting a reply, for the model.
   struct ReceivedCommand
   {
      std::uint8_t node = 0;
      can::service::execute::Dii dii;
      can::Register argument;
      std::uint32_t parameter = 0;
   };

   // serial: this display's serial number, announced in its sign of life.
   // The GUI thread's one wait (tarvo::GuiWait) is installed here, once:
   // every blocking wait of the display reads it from the service handler
   // (GetWait).
   CANHandler(TarvoUnitCAN* unit, can::DirectNOD& nod, std::uint32_t serial = 0);
   ~CANHandler() override;

   // Starts the update thread; a running one is replaced (the new thread
   // starts first, then the old one is stopped and joined).
   void StartUpdateLoop();
   // Stops the update thread and joins it. Idempotent.
   void StopUpdateLoop();
   bool IsUpdateLoopRunning() const noexcept { return m_updateThread.joinable(); }

   // The port's entry: Process, then wakes a resting update loop.
   void Receive(const can::Message& message);

   void ProcessStatus(const can::Message& message) override;
   void ProcessSpecial(const can::Message& message) override;
   // Appends the value frame to the CAN-value recording while it runs.
   void ProcessNOD(const can::Message& message) override;

   // The CAN-value recorder ("CAN-NOD"): one 16-byte record per value frame
   // for this display or for all (monotonic ms, identifier word, 8 data bytes).
   core::DataRecorder& GetRecorder() noexcept { return m_recorder; }
   static constexpr std::size_t RecordSize = 16;

   AutopilotStatus GetAutopilotStatus() const;

   // Where stick-grip key frames (1895) go: data words 0-3 and 4-7, called
   // on the receive thread outside the handler mutex. Set before the port
   // starts; the receiver must be thread-safe and quick (a bounded queue).
   using FikoSink = std::function<void(std::uint32_t, std::uint32_t)>;
   void SetFikoSink(FikoSink sink) { m_fikoSink = std::move(sink); }

   std::uint32_t GetInternalTestResult() const noexcept { return m_internalTestResult.load(); }
   void SetInternalTestResult(std::uint32_t result) noexcept { m_internalTestResult.store(result); }

   // Received transfers and commands, queued on the CAN threads and taken by
   // the model on the GUI thread. The bytes are as they came: each consumer
   // verifies them before use.
   std::vector<PushItem> TakePushes();
   std::vector<BroadcastItem> TakeBroadcasts();
   std::vector<ReceivedCommand> TakeCommands();
   // Received items dropped (the oldest) because the model did not take them.
   std::uint64_t GetQueuedDropped() const noexcept { return m_queuedDropped.load(std::memory_order_relaxed); }

   // The navigation state this display announces when it is the active one:
   // its hash and its bytes (called on the CAN update thread, so both must be
   // thread-safe). Until set, the hash is 0 and nothing is sent.
   void SetNavigationSource(std::function<std::uint32_t()> hash, std::function<std::vector<std::uint8_t>()> bytes);
   // Asks the other displays to take this display's navigation state.
   void RequestNavigationTakeOver() noexcept { m_sync.RequestTakeOver(); }

   can::service::pull::PullRequest<Sender>& GetPullRequest() noexcept { return m_pull; }
   can::service::push::PushRequest<Sender>& GetPushRequest() noexcept { return m_pushRequest; }
   // This display as a node (its node id, hardware id and unit list).
   TarvoUnitCAN* GetUnit() const noexcept { return m_unit; }
   can::service::sync::Synchronize<Sender>& GetSync() noexcept { return m_sync; }

   can::TrafficReceiver& GetTrafficReceiver() noexcept { return m_traffic; }
   can::ConsoleReceiver& GetConsoleReceiver() noexcept { return m_console; }
   can::DirectNOD& GetNOD() noexcept { return m_nod; }

private:
   void Loop(std::stop_token stop);
   void StoreSystemTime();
   void RegisterServices();
   std::optional<can::service::execute::Reply> HandleExecuteResponse(bool replyWanted, std::uint8_t source,
                                                                     can::service::execute::Dii dii,
                                                                     can::Register argument, std::uint32_t parameter);
   static bool PushResponseChecker(can::service::push::Dii dii, std::uint32_t size);
   void StorePush(std::uint8_t source, can::service::push::Dii dii, std::span<const std::uint8_t> bytes);
   void StoreBroadcast(const BroadcastItem& item);
   bool SendNavigationState();

   std::jthread m_updateThread;
   TarvoUnitCAN* m_unit;
   // Frames received through Receive; with the unit's posted frames the
   // traffic the update loop watches.
   std::atomic<std::uint64_t> m_received{0};
   std::mutex m_wakeMutex;
   std::condition_variable_any m_wake;
   can::DirectNOD& m_nod;
   mutable std::mutex m_autopilotMutex;
   AutopilotStatus m_autopilot;
   std::atomic<std::uint32_t> m_internalTestResult{0};
   can::TrafficReceiver m_traffic;
   can::ConsoleReceiver m_console;
   core::DataRecorder m_recorder{"CAN-NOD"};
   FikoSink m_fikoSink;

   mutable std::mutex m_receivedMutex;
   std::vector<PushItem> m_pushes;
   std::vector<BroadcastItem> m_broadcasts;
   std::vector<ReceivedCommand> m_commands;
   std::atomic<std::uint64_t> m_queuedDropped{0};

   mutable std::mutex m_navigationMutex;
   std::function<std::uint32_t()> m_navigationHash;
   std::function<std::vector<std::uint8_t>()> m_navigationBytes;

   // The services, registered in this order; each owns its own buffer, so an
   // incoming push never touches an outgoing one. Declared after everything
   // their callbacks use, and the update thread is stopped before they go.
   can::service::pull::PullRequest<Sender> m_pull;
   can::service::push::PushRequest<Sender> m_pushRequest;
   can::service::push::PushResponse<Sender> m_pushResponse;
   can::service::execute::ExecuteRequest<std::mutex, Sender> m_executeRequest;
   can::service::execute::ExecuteResponse<Sender> m_executeResponse;
   can::service::broadcast::Sender<std::mutex, Sender> m_broadcastSender;
   can::service::broadcast::Receiver<Sender> m_broadcastReceiver;
   can::service::sync::Synchronize<Sender> m_sync;
};

// Ties the display's node object (its unit list, unit objects and unit
// programmer) and the firmware-programming requester to the handler. The
// requester outlives the handler; ExitCAN undoes it once the handler's
// threads have stopped, before the handler goes.
// Only the master display answers a unit's boot loader with its image (two
// displays writing one unit's firmware at once can leave it unbootable): the
// handler follows the board's role from InitCAN to ExitCAN, also when the
// role changes while the program runs.
void InitCAN(CANHandler& handler, TarvoUnitCAN& unit, can::oldservice::APS_A& aps, update::ModelData& board);
void ExitCAN(CANHandler& handler, TarvoUnitCAN& unit, update::ModelData& board);

} // namespace tarvo
