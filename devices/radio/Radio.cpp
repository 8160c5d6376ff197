/*
 * Guards one active/standby pair with a mutex: each method here holds it for its whole body, so a
 * reader's copy never falls in the middle of a store or swap.
 */
#include "devices/radio/Radio.h"

#include <utility>

namespace vazu::radio {

Frequencies Radio::GetFrequencies() const
{
   const std::lock_guard lock(m_mutex);
   return m_frequencies;
}

void Radio::SetFrequencies(const Frequencies& frequencies)
{
   const std::lock_guard lock(m_mutex);
   m_frequencies = frequencies;
}

void Radio::SetActive(const Frequency& frequency)
{
   const std::lock_guard lock(m_mutex);
   m_frequencies.active = frequency;
}

void Radio::SetStandbyFrequency(const Frequency& frequency)
{
   const std::lock_guard lock(m_mutex);
   m_frequencies.standby = frequency;
}

void Radio::Exchange()
{
   const std::lock_guard lock(m_mutex);
   // Changes only the stored pair; no command goes to the radio.
   std::swap(m_frequencies.active, m_frequencies.standby);
}

} // namespace vazu::radio
