#include "options/flash/FlashBase.h"

#include "options/flash/FlashBlock.h"

#include "FlashBase_generated.h"

namespace flash::base {

namespace {
// The nearest whole RPM, within the 16 bits of the field.
std::uint16_t WholeRpm(float rpm)
{
   const float r = rpm + 0.5f;
   if (!(r > 0.0f)) {
      return 0;
   }
   return r >= 65535.0f ? std::uint16_t{65535} : static_cast<std::uint16_t>(r);
}
} // namespace

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Info& info)
{
   return BuildBlock(buffer, "info",
                     [&](Builder& b) { return fbs::CreateInfo(b, info.first, info.second, info.third); });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const vazu::IsFlyingData::Data& d)
{
   return BuildBlock(buffer, "flight detection", [&](Builder& b) {
      return fbs::CreateIsFlying(b, d.takeoffSpeed, d.landingSpeed, d.detectionDelay,
                                 WholeRpm(static_cast<float>(d.takeoffRotorRPM)), WholeRpm(d.landingRotorRPM));
   });
}

bool Parser::Parse(std::span<const std::uint8_t> block, Info& info)
{
   const fbs::Info* t = VerifiedRoot<fbs::Info>(block, "info");
   if (t == nullptr) {
      return false;
   }
   info = Info{t->first(), t->second(), t->third()};
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> block, vazu::IsFlyingData::Data& d)
{
   const fbs::IsFlying* t = VerifiedRoot<fbs::IsFlying>(block, "flight detection");
   if (t == nullptr) {
      return false;
   }
   d.takeoffSpeed = t->takeoff_speed();
   d.landingSpeed = t->landing_speed();
   d.detectionDelay = t->samples();
   d.SetTakeoffRotorRPM(static_cast<float>(t->takeoff_rotor_rpm()));
   d.landingRotorRPM = static_cast<float>(t->landing_rotor_rpm());
   return true;
}

} // namespace flash::base
