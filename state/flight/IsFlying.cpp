/*
 * Debounces takeoff and landing with one counter kept between 0 and the delay. Samples between the
 * two thresholds leave it unchanged.
 */
#include "state/flight/IsFlying.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vazu {

void IsFlying::Update(float speed, float rotorRPM)
{
   const IsFlyingData::Data& s = *m_settings;
   const std::int32_t delay = s.detectionDelay;
   if (speed > s.takeoffSpeed || (s.takeoffRotorRPM != 0 && rotorRPM > static_cast<float>(s.takeoffRotorRPM))) {
      // With a delay of 3, two takeoff samples, one landing sample and two more takeoff samples
      // count 1, 2, 1, 2, 3, and the last one switches to flying.
      m_counter = std::min(m_counter + 1, delay);
      if (m_counter >= delay && m_flying == 0) {
         m_flying = 1;
         TARVO_LOG(state, "Takeoff detected.");
      }
   } else if (speed < s.landingSpeed && (rotorRPM <= s.landingRotorRPM || s.landingRotorRPM == 0.0f)) {
      m_counter = std::max(m_counter - 1, 0);
      if (m_counter <= 0 && m_flying != 0) {
         m_flying = 0;
         TARVO_LOG(state, "Landing detected.");
      }
   }
}

} // namespace vazu
