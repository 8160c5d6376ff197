#pragma once

#include "app/TarvoUnitCAN.h"
#include "can/CANHandler.h"
#include "can/DirectNOD.h"
#include "can/receiver/ConsoleReceiver.h"
#include "can/receiver/TrafficReceiver.h"
#include "can/service/ObsoleteSender.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tarvo {

// The display's end of the CAN bus: filters and routes every received frame
// (values into the live value store, the autopilot status report, traffic and
// console frames to their receivers, the rest to the service handler) and runs
// the services on its own update thread "CANHandler".
class CANHandler : public QObject, public can::CANHandler<std::mutex, can::service::ObsoleteSender>
{
public:
   using Base = can::CANHandler<std::mutex, can::service::ObsoleteSender>;

   static constexpr std::uint32_t FirstPauseMs = 100;
   static constexpr std::uint32_t PassPauseUs = 300;

   // Last autopilot status report: data bytes 4-7, data bytes 0-3 and the
   // arrival time (ms of the monotonic clock).
   struct AutopilotStatus
   {
      std::uint32_t word1 = 0;
      std::uint32_t word0 = 0;
      std::uint32_t ms = 0;
   };

   // serial: this display's serial number, announced in its sign of life.
   CANHandler(TarvoUnitCAN* unit, can::DirectNOD& nod, std::uint32_t serial = 0);
   ~CANHandler() override;

   // Starts the update thread; a running one is replaced (the new thread
   // starts first, then the old one is stopped and joined).
   void StartUpdateLoop();
   // Stops the update thread and joins it. Idempotent.
   void StopUpdateLoop();
   bool IsUpdateLoopRunning() const noexcept { return m_updateThread.joinable(); }

   void ProcessStatus(const can::Message& message) override;
   void ProcessNOD(const can::Message& message) override;
   void ProcessSpecial(const can::Message& message) override;

   AutopilotStatus GetAutopilotStatus() const;

   std::uint32_t GetInternalTestResult() const noexcept { return m_internalTestResult.load(); }
   void SetInternalTestResult(std::uint32_t result) noexcept { m_internalTestResult.store(result); }

   can::TrafficReceiver& GetTrafficReceiver() noexcept { return m_traffic; }
   can::ConsoleReceiver& GetConsoleReceiver() noexcept { return m_console; }
   can::DirectNOD& GetNOD() noexcept { return m_nod; }

   // Value frames stored, and those the full store could not take or that
   // were too short to carry a value.
   std::uint64_t GetValuesStored() const noexcept { return m_valuesStored.load(std::memory_order_relaxed); }
   std::uint64_t GetValuesDropped() const noexcept { return m_valuesDropped.load(std::memory_order_relaxed); }

private:
   void Loop(std::stop_token stop);
   void StoreSystemTime();

   std::jthread m_updateThread;
   can::DirectNOD& m_nod;
   mutable std::mutex m_autopilotMutex;
   AutopilotStatus m_autopilot;
   std::atomic<std::uint32_t> m_internalTestResult{0};
   can::TrafficReceiver m_traffic;
   can::ConsoleReceiver m_console;
   std::atomic<std::uint64_t> m_valuesStored{0};
   std::atomic<std::uint64_t> m_valuesDropped{0};
};

} // namespace tarvo
