#pragma once

#include <functional>

namespace can {
class DirectNOD;
}
namespace vazu {
class AbstractSender;
}

namespace core {

// The display brightness level (0 to 1), shared with the other displays as
// CAN value 1528 and applied to the lights through the callback. A level
// another display sends reaches this one with the next Update.
class Brightness
{
public:
   static constexpr float FollowThreshold = 0.05f;
   static constexpr float BatteryLevel = 0.8f;

   Brightness(can::DirectNOD& store, vazu::AbstractSender* sender, std::function<void(float)> apply);

   void Set(float level, bool send);
   void Update();
   void OnBattery();
   void OnMain();

   float GetLevel() const noexcept { return m_level; }
   float GetSavedLevel() const noexcept { return m_saved; }

private:
   float m_saved = 1.0f;
   float m_level;
   can::DirectNOD& m_store;
   vazu::AbstractSender* m_sender;
   std::function<void(float)> m_apply;
};

} // namespace core
