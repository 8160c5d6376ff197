/*
 * Runs the periodic traffic update and decides which voice prompt sounds. The model is updated
 * first, because the prompts depend on the event times it sets, and expired alarms and zones go
 * before the alarm state is read. Each voice keeps its own last playing time, which limits its
 * repeats.
 */
#include "devices/model/traffic/Module.h"

#include "foundation/time/MonotonicClock.h"
#include "options/OptionTraffic.h"

namespace vazu::traffic {

Voice::Voice(PlayFunction play, std::string sound, int periodMs)
   : m_play(std::move(play)),
     m_sound(std::move(sound)),
     m_periodMs(periodMs),
     // Counts as played one period ago: ready 1 ms from now.
     m_lastMs(common::GetTime() - static_cast<std::uint32_t>(periodMs))
{
}

bool Voice::IsReady() const
{
   return common::MsSince(m_lastMs, common::GetTime()) > static_cast<std::uint32_t>(m_periodMs);
}

// The time is set even without a play function, so the period runs the same with no sound
// connected.
void Voice::Play()
{
   m_lastMs = common::GetTime();
   if (m_play) {
      m_play(m_sound);
   }
}

Module::Module(const Voice::PlayFunction& play, std::string&& alertSound, int alertRepeatMs,
               std::string&& newTargetSound, int newTargetRepeatMs)
   : m_alertVoice(play, std::move(alertSound), alertRepeatMs),
     m_newTrafficVoice(play, std::move(newTargetSound), newTargetRepeatMs)
{
}

void Module::Initialize(can::TrafficReceiver* receiver) noexcept
{
   m_model.SetReceiver(receiver);
   m_alert.SetReceiver(receiver);
}

void Module::Update(const map::Coordinate3D& own, const option::Traffic& options, bool flying)
{
   m_model.Update(own, options);
   m_alert.Update();
   m_alert.RemoveOnTimeout();
   m_zones.RemoveOnTimeout();

   const std::uint32_t now = common::GetTime();
   if (m_alert.IsAlarm() && m_alertVoice.IsReady()) {
      m_alertVoice.Play();
   }
   const ItemContainer& items = m_model.GetItems();
   // If the alarm above has just sounded, the voice is no longer ready, so an alarm and a new
   // alarm target give one sound.
   if (common::MsSince(items.GetNewAlarmTraffic().GetEventTime(), now) <= AlarmEventMs && m_alertVoice.IsReady()) {
      m_alertVoice.Play();
   }
   // The alert voice must be ready as well: a new-traffic prompt stays silent for the alert's
   // period after an alert, and is lost if its event grows older than NewTrafficEventMs meanwhile.
   if (flying && options.IsVoiceOn() && m_alertVoice.IsReady() && m_newTrafficVoice.IsReady()
       && common::MsSince(items.GetNewTraffic().GetEventTime(), now) <= NewTrafficEventMs) {
      m_newTrafficVoice.Play();
   }
}

} // namespace vazu::traffic
