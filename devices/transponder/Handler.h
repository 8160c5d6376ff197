#pragma once

#include "devices/transponder/Virtual.h"

#include <cstdint>
#include <span>

namespace vazu::transponder {

// The display's one front to its transponder: the driver on one of its own
// serial ports, or, without one, the transponder of the other display
// through the own Virtual. GUI thread.
//
// With a driver, Update broadcasts the codes once a second while the
// transponder is alive; without, received broadcasts feed the Virtual.
class Handler
{
public:
   // A null transponder: the Handler works remotely.
   Handler(ITransponder* transponder, AbstractSender& sender);
   Handler(const Handler&) = delete;
   Handler& operator=(const Handler&) = delete;

   // The driver changes when the devices are made again; null: remote.
   void SetTransponder(ITransponder* transponder) noexcept;
   bool IsRemote() const noexcept { return m_transponder == &m_virtual; }

   bool IsAlive() const { return m_transponder->IsAlive(); }
   void SetStandby(std::uint16_t squawk) { m_transponder->SetStandby(squawk); }
   void Swap() { m_transponder->Swap(); }
   Squawks GetSquawks() const { return m_transponder->GetSquawks(); }
   const ITransponder& GetTransponder() const noexcept { return *m_transponder; }

   // Once a second.
   void Update();
   // A squawk broadcast of another display. False for one refused as
   // unreadable (counted); a display with its own transponder ignores them.
   bool ProcessBroadcast(std::span<const std::uint8_t> bytes);
   std::uint32_t GetRefusedBroadcasts() const noexcept { return m_refused; }

private:
   AbstractSender& m_sender;
   Virtual m_virtual;
   ITransponder* m_transponder;
   std::uint32_t m_refused = 0;
};

} // namespace vazu::transponder
