#include "app/TarvoCanHandler.h"

#include "foundation/time/Clock.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <pthread.h>

namespace tarvo {

namespace {
constexpr std::uint8_t TarvoHardwareId = 10;
} // namespace

CANHandler::CANHandler(TarvoUnitCAN* unit, can::DirectNOD& nod, std::uint32_t serial)
   : QObject(nullptr),
     Base(can::service::ObsoleteSender(unit), TarvoHardwareId, serial,
          [] { QCoreApplication::processEvents(QEventLoop::AllEvents); },
          [unit](const can::Message& m) { unit->ProcessSignOfLife(m); },
          [unit](const can::Message& m) { unit->ProcessSignOfLife(m); }),
     m_nod(nod)
{
   m_autopilot.ms = common::GetMonotonicMs() - can::container::HashNOD::NeverReceivedAgeMs;
   StoreSystemTime();
}

CANHandler::~CANHandler()
{
   // Before any member the loop uses goes.
   StopUpdateLoop();
}

void CANHandler::StoreSystemTime()
{
   const common::DateTime now = common::system::GetSystemTime();
   const float seconds = static_cast<float>(now.ms) / 1000.0f;
   if (!common::IsValidClockDate(now.date, seconds)) {
      // A clock that does not know the date must not show one as current:
      // the values stay unreceived until a unit sends them.
      std::fprintf(stderr, "tarvo::CANHandler: system time invalid, UTC date and time not stored.\n");
      return;
   }
   const std::uint32_t stamp = common::GetMonotonicMs();
   m_nod.Store(can::Id::UtcTime, 0, can::StampedRegister(can::Register::FromFloat(seconds), stamp));
   m_nod.Store(can::Id::UtcDate, 0,
               can::StampedRegister(can::Register::FromU32(static_cast<std::uint32_t>(now.date.GetValue())), stamp));
}

void CANHandler::StartUpdateLoop()
{
   std::jthread old = std::move(m_updateThread);
   m_updateThread = std::jthread([this](std::stop_token stop) { Loop(std::move(stop)); });
   if (old.joinable()) {
      old.request_stop();
      old.join();
   }
}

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
   std::fprintf(stderr, "Starting CANHandler thread.\n");
   pthread_setname_np(pthread_self(), "CANHandler");
   {
      // The first pause, cut short by a stop.
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      cv.wait_for(lock, stop, std::chrono::milliseconds(FirstPauseMs), [] { return false; });
   }
   while (!stop.stop_requested()) {
      UpdatePass();
      std::this_thread::sleep_for(std::chrono::microseconds(PassPauseUs));
   }
   std::fprintf(stderr, "Exiting CANHandler.\n");
}

void CANHandler::ProcessStatus(const can::Message& message)
{
   if (message.GetId() != can::Id::AutopilotStatusReport) {
      return; // servo status, device warning and caution: not used here
   }
   std::lock_guard lock(m_autopilotMutex);
   m_autopilot.word1 = message.GetWord(1);
   m_autopilot.word0 = message.GetWord(0);
   m_autopilot.ms = common::GetMonotonicMs();
}

CANHandler::AutopilotStatus CANHandler::GetAutopilotStatus() const
{
   std::lock_guard lock(m_autopilotMutex);
   return m_autopilot;
}

void CANHandler::ProcessNOD(const can::Message& message)
{
   if (message.GetLength() < 8) {
      // No value in bytes 4-7: storing it would show a number never sent.
      m_valuesDropped.fetch_add(1, std::memory_order_relaxed);
      return;
   }
   const can::StampedRegister value(message.GetRegister(), common::GetMonotonicMs());
   if (m_nod.Store(message.GetValueKey(), value)) {
      m_valuesStored.fetch_add(1, std::memory_order_relaxed);
   } else {
      m_valuesDropped.fetch_add(1, std::memory_order_relaxed);
   }
}

void CANHandler::ProcessSpecial(const can::Message& message)
{
   switch (message.GetId()) {
   case can::Id::TrafficDeviceStatus:
      m_traffic.UpdateStatus(message);
      break;
   case can::Id::TrafficItemStatic:
      m_traffic.UpdateStatic(message);
      break;
   case can::Id::TrafficItemDynamic:
      m_traffic.UpdateDynamic(message);
      break;
   case can::Id::FlarmAlertPacked:
      m_traffic.UpdateAlert(message);
      break;
   case can::Id::ConsolePrint:
      m_console.Store(message);
      break;
   default:
      // Stick-grip keys (1895) wait for the application's key queue; the
      // magnetic-field, servo and broadcast frames are not for the display.
      break;
   }
}

} // namespace tarvo
