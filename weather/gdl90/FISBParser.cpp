/*
 * Takes one FIS-B application data unit apart and passes its payload on by product id. FISBParser
 * reads the header first, then hands text and NEXRAD payloads to their own parsers. The block
 * parser works out the position from the reference, drops blocks in implausible places, and
 * decodes the rest as runs of bins or as an empty-block bitmap into the collector of their kind.
 * Data cut short and segmented radar units are dropped and counted.
 */
#include "weather/gdl90/FISBParser.h"

#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "mapdata/geo/FlatEarth.h"

namespace vazu::gdl90 {

namespace {

constexpr float FisbDegree = 0.017453292f;
constexpr unsigned RunLengthIntensityMask = 7;

} // namespace

// Every id but the CONUS one gives Regional, so unrelated products must be filtered out before;
// FISBParser::Parse passes on the two NEXRAD ids only.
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
   // Western longitudes are negative, so West is the smaller bound.
   return position.latitude >= South && position.latitude <= North && position.longitude >= West
       && position.longitude <= East;
}

void FISBBlockParser::Parse(RadioStation const& station, APDUHeader const& header, std::uint8_t const* it,
                            std::uint8_t const* end)
{
   if (end - it < static_cast<std::ptrdiff_t>(ReferenceBytes)) {
      TARVO_WARN_LIMITED(weather, "FISBBlockParser::Parse: block of {} bytes dropped.", end - it);
      ++m_truncated;
      return;
   }
   const FISBBlockRefIndicator reference(it);
   const map::Coordinate2D position(reference.GetLongitude(), reference.GetLatitude());
   const GBRType type = GetType(static_cast<FISBProduct>(header.GetProductId()));
   if (type == Regional) {
      // Only regional blocks are tied to the ground station; CONUS blocks are checked against a
      // fixed box instead. The distance is in metres, as the division by 1000 for the log shows.
      const float distance = map::GetDistanceFlat(position, station.position);
      if (distance > MaxRegionalDistance) {
         TARVO_WARN_LIMITED(weather, "Warning: GBR Regional far from radio station: Id={}, R={} km.",
                            static_cast<int>(station.siteId), static_cast<unsigned>(distance / 1000.0f));
         return;
      }
   } else if (!IsInsideCONUS(position)) {
      TARVO_WARN_LIMITED(weather, "Warning: GBR CONUSBlock not inside CONUS.");
      return;
   }
   // Time of day only: 23:59 gives 1439, and a date in the header is not used.
   const DayMinute minute(static_cast<short>(header.hours * 60 + header.minutes));
   it += ReferenceBytes;
   std::uint8_t const* dataEnd = end;
   if (reference.IsRunLength()) {
      // The bins start at intensity 0, so those the runs do not reach stay at 0.
      FISBBlockRLE block{reference, {}, minute};
      unsigned bin = 0;
      for (; it != end; ++it) {
         // The upper five bits hold the run length less one, the lower three the intensity. 0x1A
         // has run 3 and intensity 2, so it fills four bins with 2; one byte covers up to 32 bins.
         const unsigned run = *it >> 3;
         const auto intensity = static_cast<std::uint8_t>(*it & RunLengthIntensityMask);
         for (unsigned i = 0; i <= run; ++i, ++bin) {
            if (bin >= FISBBin::Count) {
               TARVO_WARN_LIMITED(weather, "NISBBlockParser::Parse: Invalid position in bin {}", FISBBin::Count);
               break;
            }
            block.bins.SetIntensity(bin, intensity);
         }
      }
      m_blocks[type].AddRLE(block);
   } else {
      if (it == end) {
         TARVO_WARN_LIMITED(weather, "FISBBlockParser::Parse: empty block without its bitmap byte dropped.");
         ++m_truncated;
         return;
      }
      FISBBlockEmpty block(reference, minute, *it++);
      if (end - it < static_cast<std::ptrdiff_t>(block.bitmapBytes)) {
         // The bitmap would run past the frame: nothing of it can be trusted.
         TARVO_WARN_LIMITED(weather, "FISBBlockParser::Parse: bitmap of {} bytes beyond the APDU end, dropped.",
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
   // Only an empty block can leave bytes over, since the run-length loop reads up to the end.
   if (dataEnd != end) {
      TARVO_WARN_LIMITED(weather, "FISBBlockParser::Parse End not reached. Diff={}", static_cast<int>(end - dataEnd));
   }
}

void FISBParser::Parse(RadioStation const& station, std::uint8_t const* it, std::uint8_t const* end)
{
   // Moves the start pointer past the header, so the parsers below receive the payload alone.
   const APDUHeader header(it, end);
   if (!header.IsComplete()) {
      ++m_shortHeaders;
      return;
   }
   // Units with the geographic option are skipped whatever their product, and without a count.
   if (header.HasGeographic()) {
      return;
   }
   const auto product = static_cast<FISBProduct>(header.GetProductId());
   // A text product's segments are read each on its own: a segment yields
   // its whole reports, and a report cut between two segments is dropped
   // (its head lacks the separator, its tail the report kind). A radar
   // block cut into segments would put wrong bins on the map: dropped,
   // said and counted.
   if (header.IsSegmented() && product != FISBProduct::GenericText) {
      TARVO_WARN_LIMITED(weather, "FISBParser::Parse: segmented APDU of product {} dropped.", header.GetProductId());
      ++m_segmented;
      return;
   }
   switch (product) {
   case FISBProduct::Notam: ParseNotam(it, end); break;
   case FISBProduct::NexradRegional:
   // Both products share one parser, which reads the id from the header again to choose the
   // position check and the collector.
   case FISBProduct::NexradCONUS: m_blocks.Parse(station, header, it, end); break;
   case FISBProduct::GenericText: m_text.Parse(it, end); break;
   default: break;
   }
}

void FISBParser::ParseNotam(std::uint8_t const*, std::uint8_t const*) {}

} // namespace vazu::gdl90
