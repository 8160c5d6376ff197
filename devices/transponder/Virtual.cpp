/*
 * Stands in for a transponder reached over CAN: Set stores received codes and restarts the alive
 * time, while commands leave as execute requests without a reply. A command does not touch the
 * stored codes; they change with the next Set.
 */
#include "devices/transponder/Virtual.h"

#include "devices/model/AbstractSender.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::transponder {

namespace {
constexpr std::uint32_t XpdrNotAliveAgeMs = 60000;

can::service::DataIdIndex<can::service::execute::DId> XpdrExecute(std::uint16_t id) noexcept
{
   return static_cast<can::service::execute::DId>(id);
}
} // namespace

Virtual::Virtual(AbstractSender& sender)
   : ITransponder(nullptr), m_sender(sender), m_lastSetMs(common::GetTime() - XpdrNotAliveAgeMs)
{
}

void Virtual::Set(const Squawks& squawks)
{
   SetSquawks(squawks);
   m_lastSetMs = common::GetTime();
}

bool Virtual::IsAlive() const
{
   return common::MsSince(m_lastSetMs, common::GetTime()) < AliveMs;
}

void Virtual::SetStandby(std::uint16_t squawk)
{
   TARVO_LOG(devices, "transponder::Virtual Set standby {}", squawk);
   // Code 7000 (0x1B58) becomes 0x1B580000; widening first keeps the shift in unsigned 32-bit
   // arithmetic.
   m_sender.ExecuteNoReply(0, XpdrExecute(StandbyExecute), can::Register::FromU32(std::uint32_t{squawk} << 16), 0);
}

void Virtual::Swap()
{
   m_sender.ExecuteNoReply(0, XpdrExecute(SwapExecute), can::Register{}, 0);
}

} // namespace vazu::transponder
