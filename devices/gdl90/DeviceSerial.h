#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/serial/AbstractBus.h"
#include "weather/gdl90/GDLParser.h"
#include "weather/gdl90/GDLReceiver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace vazu {
class AbstractSender;
}
namespace vazu::traffic {
class AssignShortId;
}

namespace vazu::gdl90 {

// A GDL 90 receiver (ADS-B, FIS-B) on a serial port or on UDP. It hands
// every piece read to the recorder before anything else looks at it, so a
// recording holds exactly what arrived; then it cuts the stream into
// checked frames and parses them: traffic and status go out on CAN, the
// FIS-B products wait in the parser's collectors for the GUI thread.
class DeviceSerial : public extdev::AbstractDevice
{
public:
   using Recorder = std::function<void(std::span<const std::uint8_t>)>;
   static constexpr std::uint8_t Flag = Receiver::Flag;
   static constexpr std::uint32_t AliveMs = 5000;
   static constexpr std::size_t ReadBufferBytes = 8192;

   // The short-id table is the display's, shared with its other traffic
   // receivers; null gives the device one of its own.
   DeviceSerial(std::unique_ptr<serial::AbstractBus> bus, AbstractSender* sender,
                std::shared_ptr<traffic::AssignShortId> shortIds = nullptr);
   ~DeviceSerial() override;

   // Set before the device thread runs; empty records nothing.
   void SetRecorder(Recorder recorder) { m_recorder = std::move(recorder); }
   // From the GUI thread: the aircraft's position with its pressure
   // altitude, as the traffic filter needs it.
   void SetOwnPosition(const OwnPosition& own);

   bool IsAlive() const override;
   void Process() override;

   serial::AbstractBus& GetBus() noexcept { return *m_bus; }
   Parser& GetParser() noexcept { return m_parser; }
   Receiver& GetReceiver() noexcept { return m_receiver; }
   // Frames that passed their check.
   std::uint32_t GetFrameCount() const noexcept { return m_frames.load(); }
   std::uint64_t GetByteCount() const noexcept { return m_bytes.load(); }

private:
   OwnPosition TakeOwnPosition() const;

   std::unique_ptr<serial::AbstractBus> m_bus;
   Receiver m_receiver;
   Parser m_parser;
   Recorder m_recorder;
   mutable std::mutex m_ownMutex;
   OwnPosition m_own;
   std::uint32_t m_ownTime = 0;
   std::atomic<std::uint32_t> m_frames{0};
   std::atomic<std::uint64_t> m_bytes{0};
};

} // namespace vazu::gdl90
