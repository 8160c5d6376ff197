#pragma once

namespace option {
struct CO;
}
namespace vazu {
class AbstractSender;
}

namespace core {

// The internal carbon-monoxide sensor: its reading as a CO level in ppm,
// kept for the CO dialogs and sent as CAN value 1519 ("CO level").
class CarbonMonoxide
{
public:
   static constexpr float Offset = 1.25f;     // sensor input at 0 ppm
   static constexpr float Scale = 4.375f;     // input per ppm
   static constexpr float SendFloor = 20.0f;  // below: sent as 0
   static constexpr float SendLimit = -25.0f; // at or below: not sent

   CarbonMonoxide(const option::CO& co, vazu::AbstractSender* sender) noexcept : m_co(co), m_sender(sender) {}

   // temperature in degrees Celsius; input the sensor's count / 1000, or
   // NaN when the converter gave no reading: the level is then not
   // available and is sent as "NC", not as a low level.
   void Update(float temperature, float input);

   // NaN while not available.
   float GetLevel() const noexcept { return m_level; }

private:
   const option::CO& m_co;
   vazu::AbstractSender* m_sender;
   float m_level = 0.0f;
};

} // namespace core
