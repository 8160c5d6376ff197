/*
 * Stands in for a radio without a bus: Set stores a received pair and restarts the alive time,
 * while SetStandby and Swap only send requests and leave the stored pair alone until the next Set.
 */
#include "devices/radio/Virtual.h"

#include "devices/model/AbstractSender.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::radio {

namespace {
constexpr std::uint32_t RadioVirtualNotAliveAgeMs = 60000;
}

// Starting 60000 ms back, beyond AliveMs (5001), means not alive before the first Set.
Virtual::Virtual(AbstractSender& sender)
   : Radio(nullptr), m_sender(sender), m_lastSetMs(common::GetTime() - RadioVirtualNotAliveAgeMs)
{
}

void Virtual::Set(const Frequencies& frequencies)
{
   SetFrequencies(frequencies);
   m_lastSetMs = common::GetTime();
}

bool Virtual::IsAlive() const
{
   return common::MsSince(m_lastSetMs, common::GetTime()) < AliveMs;
}

void Virtual::SetStandby(const Frequency& frequency)
{
   TARVO_LOG(devices, "radio::Virtual Set standby {:f}", frequency.mhz);
   const auto [name, packed] = PackForSbyFreqExec(frequency);
   m_sender.ExecuteNoReply(0, can::service::execute::DId::RadioStandby, name, packed);
}

void Virtual::Swap()
{
   m_sender.ExecuteNoReply(0, can::service::execute::DId::RadioSwap, can::Register{}, 0);
}

} // namespace vazu::radio
