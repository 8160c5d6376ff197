#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace serial {

// A byte stream to one external device: a serial port or a network socket.
// Reads never block; the device thread polls the descriptor and reads what
// is waiting. One device thread uses a bus; nothing here is shared.
class AbstractBus
{
public:
   AbstractBus() = default;
   virtual ~AbstractBus() = default;
   AbstractBus(const AbstractBus&) = delete;
   AbstractBus& operator=(const AbstractBus&) = delete;

   virtual bool Open() = 0;
   virtual void Close() = 0;
   bool IsOpen() const noexcept { return GetDescriptor() >= 0; }
   // Negative while closed.
   virtual int GetDescriptor() const noexcept = 0;
   // Bytes written; -1 on an error.
   virtual int Write(std::span<const std::uint8_t> bytes) = 0;
   // Bytes read, 0 when nothing is waiting; -1 on an error.
   virtual int Read(std::span<std::uint8_t> buffer) = 0;
   // Bits per second; false when the bus cannot take the rate.
   virtual bool SetSpeed(std::uint32_t bitsPerSecond) = 0;
   virtual const std::string& GetName() const noexcept = 0;
};

} // namespace serial
