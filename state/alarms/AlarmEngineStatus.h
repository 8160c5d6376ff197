#pragma once

#include "state/alarms/AbstractAlarm.h"
#include "state/engine/AbstractEngineSource.h"

#include <string>

namespace vazu::alarms {

// The engine control unit reports a warning (level 0) or a caution (level 1)
// while the engine runs and its status is fresh.
class AlarmEngineStatus : public AbstractAlarm
{
public:
   static constexpr std::uint32_t HoldMs = 30000;

   AlarmEngineStatus(const engine::AbstractEngineSource& source, Level level, std::string message, std::string audio);

   Level GetLevel() const override { return m_level; }
   bool IsExternalSignal() const override { return false; }
   std::string GetPanicMsg() const override { return m_message; }
   std::string GetAudio() const override { return m_audio; }
   bool IsEnabled() const override { return true; }
   bool IsCreatable() const override { return !m_message.empty(); }
   bool IsValid() const override;
   bool IsHigh(ConditionBit bits) const override;
   unsigned int GetTriggerDelayMS() const override { return 1000; }

private:
   const engine::AbstractEngineSource* m_source;
   Level m_level;
   std::string m_message;
   std::string m_audio;
};

} // namespace vazu::alarms
