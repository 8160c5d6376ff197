#include "devices/transponder/Handler.h"

#include "devices/model/AbstractSender.h"
#include "devices/transponder/SquawkBlob.h"

namespace vazu::transponder {

namespace {
constexpr std::uint16_t SquawkBroadcast = 67;
}

Handler::Handler(ITransponder* transponder, AbstractSender& sender)
   : m_sender(sender), m_virtual(sender), m_transponder(transponder != nullptr ? transponder : &m_virtual)
{
}

void Handler::SetTransponder(ITransponder* transponder) noexcept
{
   m_transponder = transponder != nullptr ? transponder : &m_virtual;
}

void Handler::Update()
{
   if (IsRemote() || !m_transponder->IsAlive()) {
      return;
   }
   const std::vector<std::uint8_t> blob = fbs::MakeBLOB(m_transponder->GetSquawks());
   m_sender.Broadcast(static_cast<can::service::broadcast::DId>(SquawkBroadcast), blob, can::CopySelf::No);
}

bool Handler::ProcessBroadcast(std::span<const std::uint8_t> bytes)
{
   if (!IsRemote()) {
      return true;
   }
   const std::optional<Squawks> squawks = fbs::MakeSquawks(bytes);
   if (!squawks) {
      ++m_refused;
      return false;
   }
   m_virtual.Set(*squawks);
   return true;
}

} // namespace vazu::transponder
