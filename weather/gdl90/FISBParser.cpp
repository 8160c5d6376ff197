#include "weather/gdl90/FISBParser.h"

#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "mapdata/geo/FlatEarth.h"

#include <cstdio>

namespace vazu::gdl90 {

namespace {

constexpr float FisbDegree = 0.017453292f;
constexpr unsigned RunLengthIntensityMask = 7;

} // namespace

GBRType FISBBlockParser::GetType(FISBProduct product) noexcept
{
   return product == FISBProduct::NexradCONUS ? CONUS : Regional;
}

bool FISBBlockParser::IsInsideCONUS(const map::Coordinate2D& position) noexcept
{
   // Latitude 20 to 53 degrees, longitude 132 to 60 degrees west, ends
   // included.
   constexpr float South = 20.0f * FisbDegree;
   constexpr float North = 53.0f * FisbDegree;
   constexpr float West = -132.0f * FisbDegree;
   constexpr float East = -60.0f * FisbDegree;
   return position.latitude >= South && position.latitude <= North && position.longitude >= West
       && position.longitude <= East;
}

void FISBBlockParser::Parse(RadioStation const& station, APDUHeader const& header, std::uint8_t const* it,
                            std::uint8_t const* end)
{
   if (end - it < static_cast<std::ptrdiff_t>(ReferenceBytes)) {
      static common::log::RepeatLimiter limiter;
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(weather, "FISBBlockParser::Parse: block of {} bytes dropped.{}", end - it, common::log::Held(held));
      }
      ++m_truncated;
      return;
   }
   const FISBBlockRefIndicator reference(it);
   const map::Coordinate2D position(reference.GetLongitude(), reference.GetLatitude());
   const GBRType type = GetType(static_cast<FISBProduct>(header.GetProductId()));
   if (type == Regional) {
      const float distance = map::GetDistanceFlat(position, station.position);
      if (distance > MaxRegionalDistance) {
         static common::log::RepeatLimiter limiter;
         if (std::uint64_t held = 0; limiter.Allow(held)) {
            TARVO_WARN(weather, "Warning: GBR Regional far from radio station: Id={}, R={} km.{}",
                       static_cast<int>(station.siteId), static_cast<unsigned>(distance / 1000.0f),
                       common::log::Held(held));
         }
         return;
      }
   } else if (!IsInsideCONUS(position)) {
      static common::log::RepeatLimiter limiter;
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(weather, "Warning: GBR CONUSBlock not inside CONUS.{}", common::log::Held(held));
      }
      return;
   }
   const DayMinute minute(static_cast<short>(header.hours * 60 + header.minutes));
   it += ReferenceBytes;
   std::uint8_t const* dataEnd = end;
   if (reference.IsRunLength()) {
      FISBBlockRLE block{reference, {}, minute};
      unsigned bin = 0;
      for (; it != end; ++it) {
         const unsigned run = *it >> 3;
         const auto intensity = static_cast<std::uint8_t>(*it & RunLengthIntensityMask);
         for (unsigned i = 0; i <= run; ++i, ++bin) {
            if (bin >= FISBBin::Count) {
               static common::log::RepeatLimiter limiter;
               if (std::uint64_t held = 0; limiter.Allow(held)) {
                  TARVO_WARN(weather, "NISBBlockParser::Parse: Invalid position in bin {}{}", FISBBin::Count,
                             common::log::Held(held));
               }
               break;
            }
            block.bins.SetIntensity(bin, intensity);
         }
      }
      m_blocks[type].AddRLE(block);
   } else {
      if (it == end) {
         static common::log::RepeatLimiter limiter;
         if (std::uint64_t held = 0; limiter.Allow(held)) {
            TARVO_WARN(weather, "FISBBlockParser::Parse: empty block without its bitmap byte dropped.{}",
                       common::log::Held(held));
         }
         ++m_truncated;
         return;
      }
      FISBBlockEmpty block(reference, minute, *it++);
      if (end - it < static_cast<std::ptrdiff_t>(block.bitmapBytes)) {
         // The bitmap would run past the frame: nothing of it can be trusted.
         static common::log::RepeatLimiter limiter;
         if (std::uint64_t held = 0; limiter.Allow(held)) {
            TARVO_WARN(weather, "FISBBlockParser::Parse: bitmap of {} bytes beyond the APDU end, dropped.{}",
                       static_cast<unsigned>(block.bitmapBytes), common::log::Held(held));
         }
         ++m_truncated;
         return;
      }
      for (unsigned k = 0; k < block.bitmapBytes; ++k) {
         block.Add(k, *it++);
      }
      dataEnd = it;
      m_blocks[type].AddEmpty(block);
   }
   if (dataEnd != end) {
      static common::log::RepeatLimiter limiter;
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(weather, "FISBBlockParser::Parse End not reached. Diff={}{}", static_cast<int>(end - dataEnd),
                    common::log::Held(held));
      }
   }
}

void FISBParser::Parse(RadioStation const& station, std::uint8_t const* it, std::uint8_t const* end)
{
   const APDUHeader header(it, end);
   if (!header.IsComplete()) {
      ++m_shortHeaders;
      return;
   }
   if (header.HasGeographic()) {
      return;
   }
   if (header.IsSegmented()) {
      // Its parts are not reassembled; one part read as a whole product would
      // put wrong bins or a cut text on the map.
      ++m_segmented;
      return;
   }
   switch (static_cast<FISBProduct>(header.GetProductId())) {
   case FISBProduct::Notam: ParseNotam(it, end); break;
   case FISBProduct::NexradRegional:
   case FISBProduct::NexradCONUS: m_blocks.Parse(station, header, it, end); break;
   case FISBProduct::GenericText: m_text.Parse(it, end); break;
   default: break;
   }
}

void FISBParser::ParseNotam(std::uint8_t const*, std::uint8_t const*) {}

} // namespace vazu::gdl90
