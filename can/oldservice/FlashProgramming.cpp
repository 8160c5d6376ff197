#include "can/oldservice/FlashProgramming.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdio>

namespace can::oldservice {

void FPS_A::Reset() noexcept
{
   m_node = 0;
   m_state = Ready;
   m_deadline = 0;
   m_timerOn = false;
}

bool FPS_A::Start(const AbstractUnit& unit, std::uint8_t node)
{
   if (m_state != Ready) {
      return false;
   }
   const Message request = MakeRequest(unit.GetNodeId(), node, 0, DataType::NoData, ServiceCode::FlashProgramming,
                                       RequestCode, Register{});
   if (!unit.PostMessage(request)) {
      return false;
   }
   m_node = node;
   m_state = Waiting;
   m_deadline = common::GetTime() + AnswerTimeMs;
   m_timerOn = true;
   return true;
}

void FPS_A::ProcessResponse(const Message& m)
{
   TARVO_LOG(can, "State = {}", m_state);
   if (m_state != Waiting) {
      TARVO_LOG(can, "FPS A: Node {}, Response msg on flash programming service.", m.GetSource());
      return;
   }
   if (m.GetSource() != m_node) {
      TARVO_WARN(can, "FPS A: Responce msg from incorrect node {}; Node {} was expected.", m.GetSource(), m_node);
      return;
   }
   m_state = m.GetMessageCode() == 0 ? Done : Failed;
   m_timerOn = false;
}

void FPS_A::CheckTimeout(std::uint32_t now) noexcept
{
   if (m_timerOn && IsPast(m_deadline, now)) {
      if (m_state == Waiting) {
         m_state = TimedOut;
      }
      m_timerOn = false;
   }
}

void FPS_B::ProcessRequest(AbstractUnit& unit, const Message& m)
{
   const std::uint8_t code = m.GetMessageCode() != FPS_A::RequestCode
                              ? RefusedCode
                              : static_cast<std::uint8_t>(unit.ProgramFlash() - 1);
   const Message answer = MakeResponse(unit.GetNodeId(), m.GetSource(), DataType::NoData, ServiceCode::FlashProgramming,
                                       code, Register{});
   if (unit.PostMessage(answer)) {
      TARVO_LOG(can, "FPS B - Step 2: byRet = {}", static_cast<int>(static_cast<std::int8_t>(code)));
   }
}

} // namespace can::oldservice
