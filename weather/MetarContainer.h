#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vazu::metar {

// The latest METAR text of each station, by its four-character ICAO code.
// GUI thread only.
class Container
{
public:
   explicit Container(std::size_t buckets = 10000) { m_reports.reserve(buckets); }

   // A letter, three letters or digits, then a white-space character.
   static bool StartsWithICAOAndSpace(std::string_view text) noexcept;

   void Insert(std::string_view code, std::string_view text);
   // Replaces the whole store by the bulk file's reports, one per line,
   // each beginning with its station code. The compressed bulk form comes
   // with the weather downloads; a compressed file is refused with a message
   // and the store is kept. The number of reports taken.
   std::size_t InsertFromZip(std::span<const std::uint8_t> bytes);

   // A FIS-B text report: its report type and space (6 characters) are
   // dropped and the rest is stored under the station code that follows.
   // False for a report of 11 characters or less or without a station code.
   bool InsertFISB(std::string_view report);

   std::optional<std::string> Get(std::string_view code) const;
   std::size_t GetCount() const noexcept { return m_reports.size(); }
   std::size_t GetBucketCount() const noexcept { return m_reports.bucket_count(); }

private:
   std::unordered_map<std::string, std::string> m_reports;
};

} // namespace vazu::metar
