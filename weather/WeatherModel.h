#pragma once

#include "foundation/time/DateTime.h"
#include "weather/AbstractFetcher.h"
#include "weather/MetarContainer.h"
#include "weather/PeriodicDownloader.h"
#include "weather/PeriodicFile.h"
#include "weather/gdl90/FISBParser.h"
#include "weather/gdl90/GBRProducts.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vazu::weather {

// The weather the display holds (the METAR store, the radar image) and the
// periodic downloads that fill it: the METAR bulk file every 119027 ms and
// the European radar image every 120997 ms, each fetched only when it
// changed, looked at every 5000 ms at most and only while there is a
// network. Owned by the product model; GUI thread only.
class WeatherModel
{
public:
   static constexpr std::uint32_t MetarPeriodMs = 119027;
   static constexpr std::uint32_t RadarPeriodMs = 120997;
   static constexpr std::uint32_t PassMs = core::download::PeriodicDownloader::PassMs;

   struct Image
   {
      std::vector<std::uint8_t> bytes;
      common::DateTime time;
   };

   WeatherModel() = default;
   WeatherModel(const WeatherModel&) = delete;
   WeatherModel& operator=(const WeatherModel&) = delete;

   // Starts watching the two files through the fetcher, which must outlive
   // this object. An empty URL is not watched. clock: the monotonic clock
   // the files take the end of a request from (none: the time of the pass).
   void StartDownloads(AbstractFetcher& fetcher, const std::string& metarUrl, const std::string& radarUrl,
                       std::uint32_t nowMs, PeriodicFile::Clock clock = {});
   // The downloads' pass (the one-second update runs it).
   void Update(std::uint32_t nowMs, bool networkAvailable);

   // A downloaded bulk file replaces the store when it is whole; true then.
   bool OnMetarFile(std::span<const std::uint8_t> bytes, const common::DateTime& time);
   void OnRadarImage(std::span<const std::uint8_t> bytes, const common::DateTime& time);
   // FIS-B text reports: "METAR " or "SPECI ", the station code and a
   // blank, the report. Each goes in under its station, from the code on.
   void InsertFISB(std::span<const std::string> reports);
   // Once a second: what the GDL 90 receiver's FIS-B decoders collected,
   // METARs into the store and NEXRAD blocks into the products.
   void DrainFISB(gdl90::FISBParser& fisb);
   gdl90::GBRProducts& GetNexrad() noexcept { return *m_nexrad; }

   metar::Container& GetMetar() noexcept { return m_metar; }
   const metar::Container& GetMetar() const noexcept { return m_metar; }
   const Image& GetRadarImage() const noexcept { return m_radar; }
   const std::vector<std::unique_ptr<PeriodicFile>>& GetFiles() const noexcept { return m_downloader.GetFiles(); }
   // " | download failed: <file>: <reason>" for the status line while a
   // file's last attempt failed; empty otherwise.
   std::string FormatFailures() const;

private:
   metar::Container m_metar;
   Image m_radar;
   // The map worker reads it under its own mutex.
   std::unique_ptr<gdl90::GBRProducts> m_nexrad = std::make_unique<gdl90::GBRProducts>();
   core::download::PeriodicDownloader m_downloader;
};

} // namespace vazu::weather
