#pragma once

#include "devices/model/AbstractSender.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vazu::extdev {

// The one front of the display to a device it may have itself or work on
// the other display (the COM radio, the transponder): the driver on one of
// its own serial ports, or, without one, its own Virtual, which shows the
// other display's broadcasts and sends commands there as executes. With a
// driver, Update broadcasts the driver's state once a second while it is
// alive; without, received broadcasts feed the Virtual. GUI thread.
//
// Kind gives the state read from a device and its broadcast:
//   using State; static State Read(const Device&);
//   static std::vector<std::uint8_t> MakeBLOB(const State&);
//   static std::optional<State> Decode(std::span<const std::uint8_t>);
//   static constexpr std::uint16_t BroadcastId;
template <typename Device, typename VirtualDevice, typename Kind>
class DeviceFront
{
public:
   using State = typename Kind::State;

   // A null device: the front works remotely.
   DeviceFront(Device* device, AbstractSender& sender)
      : m_sender(sender), m_virtual(sender), m_device(device != nullptr ? device : &m_virtual)
   {
   }
   DeviceFront(const DeviceFront&) = delete;
   DeviceFront& operator=(const DeviceFront&) = delete;

   // The driver changes when the devices are made again; null: remote. The
   // old driver is not used after this.
   void SetDevice(Device* device) noexcept { m_device = device != nullptr ? device : &m_virtual; }
   bool IsRemote() const noexcept { return m_device == &m_virtual; }
   bool IsAlive() const { return m_device->IsAlive(); }
   State GetState() const { return Kind::Read(*m_device); }

   // Once a second.
   void Update()
   {
      if (IsRemote() || !m_device->IsAlive()) {
         return;
      }
      const std::vector<std::uint8_t> blob = Kind::MakeBLOB(Kind::Read(*m_device));
      m_sender.Broadcast(static_cast<can::service::broadcast::DId>(Kind::BroadcastId), blob, can::CopySelf::No);
   }
   // A broadcast of another display. False for one refused as unreadable
   // (counted); a display with its own device ignores them.
   bool ProcessBroadcast(std::span<const std::uint8_t> bytes)
   {
      if (!IsRemote()) {
         return true;
      }
      const std::optional<State> state = Kind::Decode(bytes);
      if (!state) {
         ++m_refused;
         return false;
      }
      m_virtual.Set(*state);
      return true;
   }
   std::uint32_t GetRefusedBroadcasts() const noexcept { return m_refused; }

protected:
   Device& GetDevice() const noexcept { return *m_device; }

private:
   AbstractSender& m_sender;
   VirtualDevice m_virtual;
   Device* m_device;
   std::uint32_t m_refused = 0;
};

} // namespace vazu::extdev
