#include "weather/gdl90/FISBParser.h"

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
      std::fprintf(stderr, "FISBBlockParser::Parse: block of %ti bytes dropped.\n", end - it);
      ++m_truncated;
      return;
   }
   const FISBBlockRefIndicator reference(it);
   const map::Coordinate2D position(reference.GetLongitude(), reference.GetLatitude());
   const GBRType type = GetType(static_cast<FISBProduct>(header.GetProductId()));
   if (type == Regional) {
      const float distance = map::GetDistanceFlat(position, station.position);
      if (distance > MaxRegionalDistance) {
         std::fprintf(stderr, "Warning: GBR Regional far from radio station: Id=%i, R=%u km.\n",
                      static_cast<int>(station.siteId), static_cast<unsigned>(distance / 1000.0f));
         return;
      }
   } else if (!IsInsideCONUS(position)) {
      std::fputs("Warning: GBR CONUSBlock not inside CONUS.\n", stderr);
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
               std::fprintf(stderr, "NISBBlockParser::Parse: Invalid position in bin %u\n", FISBBin::Count);
               break;
            }
            block.bins.SetIntensity(bin, intensity);
         }
      }
      m_blocks[type].AddRLE(block);
   } else {
      if (it == end) {
         std::fputs("FISBBlockParser::Parse: empty block without its bitmap byte dropped.\n", stderr);
         ++m_truncated;
         return;
      }
      FISBBlockEmpty block(reference, minute, *it++);
      if (end - it < static_cast<std::ptrdiff_t>(block.bitmapBytes)) {
         // The bitmap would run past the frame: nothing of it can be trusted.
         std::fprintf(stderr, "FISBBlockParser::Parse: bitmap of %u bytes beyond the APDU end, dropped.\n",
                      static_cast<unsigned>(block.bitmapBytes));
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
      std::fprintf(stderr, "FISBBlockParser::Parse End not reached. Diff=%i\n", static_cast<int>(end - dataEnd));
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
