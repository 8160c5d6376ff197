/*
 * Raises an alarm when the engine's reported mode equals the one belonging to the alarm's level,
 * asking the source anew on each call.
 */
#include "state/alarms/AlarmEngineStatus.h"

#include "state/engine/AbstractEngineStatus.h"

namespace vazu::alarms {

AlarmEngineStatus::AlarmEngineStatus(const engine::AbstractEngineSource& source, Level level, std::string message,
                                     std::string audio)
   : AbstractAlarm(HoldMs, true),
     m_source(&source),
     m_level(level),
     m_message(std::move(message)),
     m_audio(std::move(audio))
{
}

bool AlarmEngineStatus::IsValid() const
{
   const engine::AbstractEngineStatus* status = m_source->GetEngineStatus();
   // A stopped engine or an old status suspends the alarm instead of clearing it.
   return m_source->IsEngineRunning() && status != nullptr && status->IsFresh();
}

bool AlarmEngineStatus::IsHigh(ConditionBit) const
{
   const engine::AbstractEngineStatus* status = m_source->GetEngineStatus();
   if (status == nullptr)
      return false;
   // An exact match: a warning does not also count as a caution.
   const engine::Mode wanted = m_level == Level::Warning ? engine::Mode::Warning : engine::Mode::Caution;
   return status->GetStatusMode() == wanted;
}

} // namespace vazu::alarms
