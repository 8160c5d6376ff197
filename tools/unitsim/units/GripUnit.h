#pragma once

// A stick grip (hardware id 11) as it is on the bus: its sign of life, and
// on a test's command its key messages (id 1895 to all nodes; word 0 the
// grip's serial, word 1 the control, its state and the wheel steps).
// Header-only, so that the display's tests drive it in-process.

#include "can/Message.h"
#include "options/FikoConfig.h"
#include "tools/unitsim/SimUnit.h"

#include <cstdint>

namespace unitsim {

class GripUnit
{
public:
   static constexpr std::uint8_t HardwareId = 11;
   using Function = fiko::config::Function;

   GripUnit(std::uint8_t node, std::uint32_t serial, Sender send)
      : m_node(node), m_serial(serial), m_send(std::move(send))
   {
   }

   // Word 1 of a key message: control in bits 0-7, state in bits 8-11
   // (1 pressed, 2 released, 0 none), signed wheel steps in bits 12-23.
   static constexpr std::uint32_t MakeWord(Function function, std::uint8_t state, int steps = 0) noexcept
   {
      return static_cast<std::uint32_t>(function) | (static_cast<std::uint32_t>(state & 0x0Fu) << 8)
           | ((static_cast<std::uint32_t>(steps) & 0xFFFu) << 12);
   }
   static constexpr can::Message MakeKeyMessage(std::uint8_t node, std::uint32_t serial, std::uint32_t word) noexcept
   {
      can::Message m = can::MakeMessage(can::Id::FikoEvent, node, 0);
      m.SetWord(0, serial);
      m.SetWord(1, word);
      return m;
   }

   bool SendSignOfLife() const { return m_send(can::MakeSignOfLife(m_node, HardwareId, m_serial)); }
   bool Send(Function function, std::uint8_t state, int steps = 0) const
   {
      return m_send(MakeKeyMessage(m_node, m_serial, MakeWord(function, state, steps)));
   }
   // A short press: pressed, then released.
   bool Press(Function function) const
   {
      return Send(function, fiko::config::FikoCanData::Pressed) && Send(function, fiko::config::FikoCanData::Released);
   }
   bool Turn(int steps) const { return Send(Function::WheelTurn, 0, steps); }

   std::uint8_t GetNode() const noexcept { return m_node; }
   std::uint32_t GetSerial() const noexcept { return m_serial; }

private:
   std::uint8_t m_node;
   std::uint32_t m_serial;
   Sender m_send;
};

} // namespace unitsim
