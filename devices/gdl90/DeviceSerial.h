#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/serial/AbstractBus.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace vazu {
class AbstractSender;
}

namespace vazu::gdl90 {

// A GDL 90 receiver (ADS-B, FIS-B) on a serial port or on UDP. It takes
// the bytes as they come and hands each piece to the recorder before
// anything else looks at it, so a recording holds exactly what arrived.
// The frames are counted here by their flag bytes; their messages are the
// weather and traffic decoders' to read.
class DeviceSerial : public extdev::AbstractDevice
{
public:
   using Recorder = std::function<void(std::span<const std::uint8_t>)>;
   static constexpr std::uint8_t Flag = 0x7E;
   static constexpr std::uint32_t AliveMs = 5000;

   DeviceSerial(std::unique_ptr<serial::AbstractBus> bus, AbstractSender* sender);
   ~DeviceSerial() override;

   // Set before the device thread runs; empty records nothing.
   void SetRecorder(Recorder recorder) { m_recorder = std::move(recorder); }

   bool IsAlive() const override;
   void Process() override;

   serial::AbstractBus& GetBus() noexcept { return *m_bus; }
   // Flag-delimited frames seen (an empty pair of flags is no frame).
   std::uint32_t GetFrameCount() const noexcept { return m_frames.load(); }
   std::uint64_t GetByteCount() const noexcept { return m_bytes.load(); }

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   AbstractSender* m_sender;
   Recorder m_recorder;
   std::atomic<std::uint32_t> m_frames{0};
   std::atomic<std::uint64_t> m_bytes{0};
   std::atomic<std::uint32_t> m_lastInputMs{0};
   std::atomic<bool> m_heard{false};
   std::uint32_t m_frameLength = 0;
};

} // namespace vazu::gdl90
