#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"

#include <cstdint>

namespace can::service {

// The sender policy of the services: the display's node object gives the
// source node of every frame and sends it.
class ObsoleteSender
{
public:
   explicit ObsoleteSender(oldservice::AbstractUnit* unit) noexcept : m_unit(unit) {}

   std::uint8_t GetNodeId() const noexcept { return m_unit->GetNodeId(); }
   void SetNodeId(std::uint8_t id) const noexcept { m_unit->SetNodeId(id); }
   bool PostMessage(const Message& message) const { return m_unit->PostMessage(message); }
   bool IsSpaceFor(std::uint32_t count) const { return m_unit->IsSpaceFor(count); }
   oldservice::AbstractUnit* GetUnit() const noexcept { return m_unit; }

private:
   oldservice::AbstractUnit* m_unit;
};

} // namespace can::service
