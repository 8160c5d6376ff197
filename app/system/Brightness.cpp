/*
 * Keeps the lights, the shared value store and the other displays at one level. Set pushes a level
 * out, Update follows the stored one, and OnBattery and OnMain dim and restore through Set.
 */
#include "app/system/Brightness.h"

#include "can/DirectNOD.h"
#include "devices/model/AbstractSender.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>

namespace core {

Brightness::Brightness(can::DirectNOD& store, vazu::AbstractSender* sender, std::function<void(float)> apply)
   : m_level(store.Get(can::Id::Brightness).value.AsFloat()),
     m_store(store),
     m_sender(sender),
     m_apply(std::move(apply))
{
}

void Brightness::Set(float level, bool send)
{
   if (!std::isfinite(level)) {
      return;
   }
   m_store.Store(can::Id::Brightness, 0, can::StampedRegister(can::Register::FromFloat(level), common::GetTime()));
   if (m_apply) {
      m_apply(level);
   }
   m_level = level;
   if (send && m_sender != nullptr) {
      m_sender->SendFloat(can::Id::Brightness, level, can::CopySelf::No);
   }
}

void Brightness::Update()
{
   const float received = m_store.Get(can::Id::Brightness).value.AsFloat();
   if (!std::isfinite(received)) {
      return; // a broken level from the bus never reaches the lights
   }
   // A NaN m_level would fail the difference test forever, so it is checked apart. The 1e-6 lets a
   // step of 0.05 pass despite float rounding.
   if (!std::isfinite(m_level) || std::fabs(received - m_level) >= FollowThreshold - 1e-6f) {
      if (m_apply) {
         m_apply(received);
      }
      m_level = received;
   }
}

void Brightness::OnBattery()
{
   m_saved = m_level;
   if (m_level > BatteryLevel) {
      Set(BatteryLevel, true);
   }
}

void Brightness::OnMain()
{
   // From 1.0, OnBattery dims to 0.8 and this restores 1.0; a level raised above the saved one
   // meanwhile stays.
   if (m_level < m_saved) {
      Set(m_saved, true);
   }
}

} // namespace core
