#include "devices/radio/Handler.h"

#include "devices/model/AbstractSender.h"
#include "devices/radio/RadioBlob.h"
#include "foundation/log/Log.h"

namespace vazu::radio {

Handler::Handler(Radio* radio, AbstractSender& sender)
   : m_sender(sender), m_virtual(sender), m_radio(radio != nullptr ? radio : &m_virtual)
{
}

void Handler::SetRadio(Radio* radio) noexcept
{
   m_radio = radio != nullptr ? radio : &m_virtual;
}

void Handler::SetStandby(const Frequency& frequency)
{
   TARVO_LOG(devices, "Handler Freq name: {}, freq {:f}", frequency.GetName(), frequency.mhz);
   m_radio->SetStandby(frequency);
}

void Handler::Update()
{
   if (IsRemote() || !m_radio->IsAlive()) {
      return;
   }
   const std::vector<std::uint8_t> blob = fbs::MakeBLOB(m_radio->GetFrequencies());
   m_sender.Broadcast(can::service::broadcast::DId::Radio, blob, can::CopySelf::No);
}

bool Handler::ProcessBroadcast(std::span<const std::uint8_t> bytes)
{
   if (!IsRemote()) {
      return true;
   }
   const std::optional<Frequencies> frequencies = fbs::MakeFrequencies(bytes);
   if (!frequencies) {
      ++m_refused;
      return false;
   }
   m_virtual.Set(*frequencies);
   return true;
}

} // namespace vazu::radio
