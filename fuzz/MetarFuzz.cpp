// METAR input: the downloaded bulk file, the FIS-B text reports of the
// GDL 90 receiver, and one report decoded into its elements and texts as
// the map and the dialogs show them.
//
// Input: a kind byte (0 bulk file, 1 FIS-B reports one a line, 2 one
// report), then the bytes.

#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "options/OptionUnits.h"
#include "weather/Metar.h"
#include "weather/MetarContainer.h"
#include "weather/MetarReport.h"
#include "weather/WeatherModel.h"

#include "weather/tests/support/NameFormatter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t kind = in.U8() % 3;
   if (kind == 0) {
      vazu::metar::Container store(16);
      store.Insert("EDDM", "EDDM 121250Z 24010KT Q1013");
      const std::span<const std::uint8_t> file = in.Rest();
      // A file that is not taken whole leaves the store as it was.
      if (!store.InsertFromZip(file.data(), static_cast<std::uint32_t>(file.size()))) {
         FUZZ_CHECK(store.GetCount() == 1 && store.Get("EDDM") == "EDDM 121250Z 24010KT Q1013");
      }
   } else if (kind == 1) {
      std::vector<std::string> reports;
      std::string_view text = in.RestText();
      while (!text.empty()) {
         const std::size_t end = text.find('\n');
         reports.emplace_back(text.substr(0, end));
         text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      }
      vazu::weather::WeatherModel weather;
      weather.InsertFISB(reports);
      FUZZ_CHECK(weather.GetMetar().GetCount() <= reports.size());
   } else {
      const vazu::metar::Metar metar{std::string(in.RestText())};
      option::Units options;
      const vazu::metar::Units units = vazu::metar::GetUnits(weathertest::Formatter(), options);
      for (const vazu::metar::MetarSection section :
           {vazu::metar::MetarSection::Main, vazu::metar::MetarSection::Trend}) {
         for (const vazu::metar::Length length : {vazu::metar::Length::Short, vazu::metar::Length::Long}) {
            (void)vazu::metar::CreateReport(metar, units, section, vazu::metar::GetAllElements(), length);
         }
      }
      const common::DateTime now{common::JulianDay(2026, 3, 12), 45000000};
      (void)metar.GetReportDateTime(now.date);
      (void)vazu::metar::ReportAge(metar, now);
      (void)metar.GetQNH();
      (void)metar.IsValid();
   }
   return 0;
}
