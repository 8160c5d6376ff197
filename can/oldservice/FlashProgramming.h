#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/NodeServiceFrame.h"

#include <cstdint>

namespace can::oldservice {

// Flash programming requester: asks a node to store its configuration.
//
//   Ready --Start--> Waiting --answer 0--> Done
//   Waiting --other answer--> Failed;  Waiting --1000 ms--> TimedOut
class FPS_A
{
public:
   enum State : int
   {
      Ready = 0,
      Waiting = 1,
      Done = 2,
      TimedOut = 4,
      Failed = 5,
   };

   // The message code of a request; any other is refused by the responder.
   static constexpr std::uint8_t RequestCode = 236;
   static constexpr std::uint32_t AnswerTimeMs = 1000;

   void Reset() noexcept;
   bool Start(const AbstractUnit& unit, std::uint8_t node);
   void ProcessResponse(const Message& m);
   void CheckTimeout(std::uint32_t now) noexcept;

   int GetState() const noexcept { return m_state; }

private:
   std::uint8_t m_node = 0;
   int m_state = Ready;
   std::uint32_t m_deadline = 0;
   bool m_timerOn = false;
};

// Flash programming responder: answers each request at once, with 0 when the
// configuration was stored.
class FPS_B
{
public:
   // Answer to a request that does not carry the request code (-3 as a signed byte).
   static constexpr std::uint8_t RefusedCode = 253;

   static void ProcessRequest(AbstractUnit& unit, const Message& m);
};

} // namespace can::oldservice
