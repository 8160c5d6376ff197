/*
 * Holds what the transponder drivers share: the squawk check, the set-code sentence and the
 * mutex-guarded exchange of codes between threads.
 */
#include "devices/transponder/Transponder.h"

#include "devices/nmea/Builder.h"
#include "foundation/text/Format.h"

namespace vazu::transponder {

bool IsValidSquawk(unsigned code) noexcept
{
   // Each remainder tests one more place: 1280 passes 7777 and 777 but fails as 80 exceeds 77.
   return code <= 7777 && code % 1000 <= 777 && code % 100 <= 77 && code % 10 <= 7;
}

std::string MakeCodeSentence(std::string_view head, std::uint16_t squawk)
{
   const std::string body = std::string(head) + common::FormatIntWithLeadingZeros(squawk, 4) + "*";
   return body + nmea::builder::Sign(body);
}

Squawks ITransponder::GetSquawks() const
{
   const std::lock_guard lock(m_mutex);
   return m_squawks;
}

void ITransponder::SetSquawks(const Squawks& squawks)
{
   const std::lock_guard lock(m_mutex);
   m_squawks = squawks;
}

} // namespace vazu::transponder
