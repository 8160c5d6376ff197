/*
 * Logs each standby request before passing it on to the device behind the front.
 */
#include "devices/radio/Handler.h"

#include "foundation/log/Log.h"

namespace vazu::radio {

void Handler::SetStandby(const Frequency& frequency)
{
   TARVO_LOG(devices, "Handler Freq name: {}, freq {:f}", frequency.GetName(), frequency.mhz);
   GetDevice().SetStandby(frequency);
}

} // namespace vazu::radio
