#pragma once

#include "devices/radio/Virtual.h"

#include <cstdint>
#include <span>

namespace vazu::radio {

// The display's one front to its COM radio: the driver on one of its own
// serial ports, or, without one, the radio of the other display through the
// own Virtual. The menus, instruments and the product model go through it.
// GUI thread.
//
// With a driver, Update broadcasts the frequencies once a second while the
// radio is alive; without, received broadcasts feed the Virtual.
class Handler
{
public:
   // A null radio: the Handler works remotely.
   Handler(Radio* radio, AbstractSender& sender);
   Handler(const Handler&) = delete;
   Handler& operator=(const Handler&) = delete;

   // The driver changes when the devices are made again; null: remote. The
   // old driver must not be used after this.
   void SetRadio(Radio* radio) noexcept;
   bool IsRemote() const noexcept { return m_radio == &m_virtual; }

   bool IsAlive() const { return m_radio->IsAlive(); }
   void SetStandby(const Frequency& frequency);
   void Swap() { m_radio->Swap(); }
   Frequencies GetFrequencies() const { return m_radio->GetFrequencies(); }
   const Radio& GetRadio() const noexcept { return *m_radio; }

   // Once a second.
   void Update();
   // A radio broadcast of another display. False for one refused as
   // unreadable (counted); a display with its own radio ignores them.
   bool ProcessBroadcast(std::span<const std::uint8_t> bytes);
   std::uint32_t GetRefusedBroadcasts() const noexcept { return m_refused; }

private:
   AbstractSender& m_sender;
   Virtual m_virtual;
   Radio* m_radio;
   std::uint32_t m_refused = 0;
};

} // namespace vazu::radio
