/*
 * Brings weather from two sources into the stores: downloads arrive through callbacks bound to
 * this object, and DrainFISB empties the receiver's decoders. Update runs the download pass alone,
 * so draining needs its own call. METAR text from both sources ends up in the same container.
 */
#include "weather/WeatherModel.h"

#include "foundation/log/Log.h"

namespace vazu::weather {

void WeatherModel::StartDownloads(AbstractFetcher& fetcher, const std::string& metarUrl, const std::string& radarUrl,
                                  std::uint32_t nowMs, PeriodicFile::Clock clock)
{
   // A second call replaces the watched files instead of doubling them, and two empty URLs leave
   // nothing watched.
   m_downloader.Clear();
   if (!metarUrl.empty()) {
      m_downloader.Add(std::make_unique<PeriodicFile>(
         fetcher, metarUrl,
         [this](std::span<const std::uint8_t> bytes, const common::DateTime& time) { OnMetarFile(bytes, time); },
         MetarPeriodMs, nowMs, PeriodicFile::DefaultTimeoutMs, clock));
   }
   if (!radarUrl.empty()) {
      m_downloader.Add(std::make_unique<PeriodicFile>(
         fetcher, radarUrl,
         [this](std::span<const std::uint8_t> bytes, const common::DateTime& time) { OnRadarImage(bytes, time); },
         RadarPeriodMs, nowMs, PeriodicFile::DefaultTimeoutMs, clock));
   }
}

std::string WeatherModel::FormatFailures() const
{
   std::string line;
   for (const std::unique_ptr<PeriodicFile>& file : GetFiles()) {
      if (file->GetLastError().empty()) {
         continue;
      }
      line += " | download failed: " + file->GetName() + ": " + file->GetLastError();
   }
   return line;
}

void WeatherModel::Update(std::uint32_t nowMs, bool networkAvailable)
{
   m_downloader.Update(nowMs, [networkAvailable] { return networkAvailable; });
}

bool WeatherModel::OnMetarFile(std::span<const std::uint8_t> bytes, const common::DateTime&)
{
   TARVO_LOG(weather, "Metar data received: {} bytes", bytes.size());
   // The length is narrowed to 32 bits below; a larger size would be cut and describe only part of
   // the archive.
   if (bytes.size() > UINT32_MAX) {
      TARVO_WARN(weather, "METAR bulk file of {} bytes is too large; the stored reports are kept", bytes.size());
      return false;
   }
   return m_metar.InsertFromZip(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void WeatherModel::OnRadarImage(std::span<const std::uint8_t> bytes, const common::DateTime& time)
{
   TARVO_LOG(weather, "EU Weather data received: {} bytes", bytes.size());
   // Copied, since the span points into a fetch result that ends soon after the callback.
   m_radar.bytes.assign(bytes.begin(), bytes.end());
   m_radar.time = time;
}

void WeatherModel::InsertFISB(std::span<const std::string> reports)
{
   constexpr std::size_t TypeLength = 6;
   for (const std::string& report : reports) {
      // Six characters of kind, four of station code and a blank make 11, so at least one more
      // must follow. "METAR KJFK 121651Z" is stored under KJFK as "KJFK 121651Z".
      if (report.size() > 11
          && metar::Container::StartsWithICAOAndSpace(std::string_view(report).substr(TypeLength, 5))) {
         m_metar.Insert(report.substr(TypeLength, 4), report.substr(TypeLength));
      }
   }
}

void WeatherModel::DrainFISB(gdl90::FISBParser& fisb)
{
   InsertFISB(fisb.GetTextParser().GetData().Take());
   for (const gdl90::GBRType type : {gdl90::Regional, gdl90::CONUS}) {
      // Fresh vectors for each product, because Take swaps its own contents with them.
      std::vector<gdl90::FISBBlockEmpty> empty;
      std::vector<gdl90::FISBBlockRLE> rle;
      const gdl90::DayMinute minute = fisb.GetBlockParser().GetBlocks(type).Take(empty, rle);
      m_nexrad->Update(type, empty, rle, minute);
   }
}

} // namespace vazu::weather
