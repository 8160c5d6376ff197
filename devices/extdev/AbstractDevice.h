#pragma once

namespace vazu::extdev {

// A device on a serial or network bus, driven by the display's device
// thread: Process reads what is waiting and sends what is due, and never
// blocks. Called only from that thread; state the GUI thread reads is
// guarded by the device itself.
class AbstractDevice
{
public:
   AbstractDevice() = default;
   virtual ~AbstractDevice() = default;
   AbstractDevice(const AbstractDevice&) = delete;
   AbstractDevice& operator=(const AbstractDevice&) = delete;

   virtual bool IsAlive() const = 0;
   virtual void Process() = 0;
};

} // namespace vazu::extdev
