#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/serial/AbstractBus.h"

#include <memory>
#include <utility>

namespace vazu::extdev {

// A driver that talks through a bus it does not own (the radios and
// transponders), joined with its bus as one device of the device thread.
// The driver goes before the bus.
template <typename Driver>
class BusDevice : public AbstractDevice
{
public:
   explicit BusDevice(std::unique_ptr<serial::AbstractBus> bus) : m_bus(std::move(bus)), m_driver(m_bus.get()) {}

   bool IsAlive() const override { return m_driver.IsAlive(); }
   void Process() override { m_driver.Process(); }

   Driver& GetDriver() noexcept { return m_driver; }
   serial::AbstractBus& GetBus() noexcept { return *m_bus; }

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   Driver m_driver;
};

} // namespace vazu::extdev
