#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// Traffic display limits, the new-traffic announcement and the network
// traffic source (option block 28).
struct Traffic : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   // Bit set of the new-traffic announcement.
   enum NewTraffic : std::uint8_t
   {
      Disabled = 0,
      Text = 1,
      Voice = 2,
   };
   // The network source of traffic.
   enum Network : std::uint8_t
   {
      NoNetwork = 0,
      GDL90Udp = 1, // GDL 90 on UDP port 4000
      FlarmTcp = 2, // FLARM data over TCP port 2000
   };

   float verticalLimit = 12000.0f;   // m
   float horizontalLimit = 40000.0f; // m
   std::int16_t idTimeout = 600;     // s
   std::int16_t repeatBlock = 120;   // s
   std::uint8_t newTraffic = Disabled;
   std::uint8_t networkSource = GDL90Udp;

   void SetVerticalLimit(float value) { Set(verticalLimit, value); }
   void SetHorizontalLimit(float value) { Set(horizontalLimit, value); }
   void SetIdTimeout(std::int16_t value) { Set(idTimeout, value); }
   void SetRepeatBlock(std::int16_t value) { Set(repeatBlock, value); }
   void SetNewTraffic(std::uint8_t value) { Set(newTraffic, value); }
   void SetNetworkSource(std::uint8_t value) { Set(networkSource, value); }

   bool IsVoiceOn() const noexcept { return (newTraffic & Voice) != 0; }
   bool IsTextOn() const noexcept { return (newTraffic & Text) != 0; }
};

namespace serialize {

class Traffic : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
