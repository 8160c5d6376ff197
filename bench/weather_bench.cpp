// METAR costs against the 50 ms tick:
// - reports decoded a second (the parser and the texts of every length and
//   section a screen asks for) against 1,000 a second, the 50 airfields of a
//   route within one tick;
// - one 5,000-station gzip bulk file into the store, as a share of a tick;
// - GDL 90 frames a second through deframing, check and parsing (uplinks,
//   traffic, heartbeats) against the about 26 uplinks a second a 115200 bps
//   line can carry;
// - 3,500 NEXRAD blocks into the products and read back for drawing, as a
//   share of the 2 s the products wait to settle.

#include "weather/Metar.h"
#include "weather/MetarContainer.h"
#include "weather/MetarReport.h"
#include "weather/gdl90/GBRProducts.h"
#include "weather/gdl90/GDLParser.h"
#include "weather/gdl90/GDLReceiver.h"
#include "weather/tests/support/Gdl90Frames.h"

#include <benchmark/benchmark.h>

// Leaves out zlib's global compress(), which clashes with our namespace.
#define Z_SOLO
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Feeds fixed and generated weather data through the METAR and GDL 90 classes and prints what each
// costs beside what is needed. Four benchmarks prepare most of their input ahead of the timed
// loop. TickReporter keeps their mean time per pass under the benchmark function's name, and once
// all have run it looks the names up again to print the ratios. Renaming a benchmark function
// therefore means changing the matching string in Finalize(), or its line silently drops out of
// the summary.
constexpr double TickSeconds = 0.050;
constexpr double ReportsPerSecondLimit = 1000.0;
// 115200 bit/s of 10-bit characters over 438-byte framed uplinks.
constexpr double UplinksPerSecondLimit = 26.0;
constexpr double SettleSeconds = 2.0;

// The reports differ in their units (knots and metres per second, Q and A pressures, metres and
// statute miles) and in their groups: CAVOK, vertical visibility, runway visual range, trends and
// remarks. The mean is thus not that of one simple report.
const std::vector<std::string>& Reports()
{
   static const std::vector<std::string> reports{
      "EDDM 121250Z 24015G25KT 210V270 9999 -RA FEW020 BKN040 12/08 Q1013 TEMPO 4000 RA RMK XYZ",
      "METAR KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036 RMK AO2 SLP281 T10061161=",
      "SPECI KORD 041656Z 27015G25KT 1 1/2SM +TSRA BR BKN008 OVC015CB 18/17 A2992 RMK AO2",
      "EGLL 291020Z 24015KT 9999 -SHRA FEW014 SCT025 BKN040 12/08 Q1008 NOSIG",
      "UUEE 121230Z 33004MPS 0900 R06L/1000VP2000U +SN VV004 M08/M09 Q0999 R88/590594 WS TKOF RWY24L",
      "LEMD 121300Z 27010KT CAVOK 18/M03 Q1022 NOSIG",
      "EDDH 121250Z 18005KT 9999 BKN020 05/03 Q1018 BECMG FM1200 TL1400 25015KT BLU",
      "LGAV 121250Z 36015KT 9999 FEW030 20/10 Q1015 W18/S4 RERA",
   };
   return reports;
}

// Answers with the unit's signature whatever format is asked for, and with an empty degree text,
// so the report texts can be built without any user settings.
class BenchFormatter : public unit::Formatter
{
public:
   std::string Format(unit::Key k, unit::FormatType) const override { return unit::GetSignature(k); }
   std::string GetDegree(vazu::AzimuthRef, vazu::AzimuthMode) const override { return {}; }
   std::string GetDegree(vazu::AzimuthRef) const override { return {}; }
};

// One pass parses one report, takes its age and builds three texts: a short main section of five
// elements, then the long main and trend sections with all elements. Parsing is inside the loop
// and so part of the cost.
void BM_DecodeAndTexts(benchmark::State& state)
{
   const BenchFormatter formatter;
   vazu::metar::Units units;
   // Units holds a plain pointer, so the formatter is declared first and outlives it.
   units.formatter = &formatter;
   using vazu::metar::ElementType;
   const std::vector<ElementType> list{ElementType::Wind, ElementType::QNH, ElementType::Visibility,
                                       ElementType::Clouds, ElementType::Temperature};
   // A fixed 13:00 on the 12th, in milliseconds of the day (46,800,000), ten minutes after the
   // 121250Z reports. The clock of the machine has no influence on the ages.
   const common::DateTime now{common::JulianDay(2026, 3, 12), 13 * 3600000};
   std::size_t i = 0;
   for (auto _ : state) {
      const vazu::metar::Metar metar(Reports()[i++ % Reports().size()]);
      benchmark::DoNotOptimize(vazu::metar::ReportAge(metar, now));
      benchmark::DoNotOptimize(
         vazu::metar::CreateReport(metar, units, vazu::metar::MetarSection::Main, list, vazu::metar::Length::Short));
      benchmark::DoNotOptimize(vazu::metar::CreateReport(metar, units, vazu::metar::MetarSection::Main,
                                                         vazu::metar::GetAllElements(), vazu::metar::Length::Long));
      benchmark::DoNotOptimize(vazu::metar::CreateReport(metar, units, vazu::metar::MetarSection::Trend,
                                                         vazu::metar::GetAllElements(), vazu::metar::Length::Long));
   }
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DecodeAndTexts);

// A bulk file of the aviation weather CSV form, gzip-compressed with zlib.
std::vector<std::uint8_t> BulkFile(int stations)
{
   std::string text = "No errors\nNo warnings\n12 ms\ndata source=metars\n5000 results\n"
                      "raw_text,station_id,observation_time,latitude,longitude,temp_c,dewpoint_c,wind_dir_degrees,"
                      "wind_speed_kt,visibility_statute_mi,altim_in_hg,flight_category\n";
   const char* alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
   for (int i = 0; i < stations; ++i) {
      // The index is spread over three characters, which gives 26 * 36 * 36 = 33,696 different
      // codes. Station 1000 becomes MCBK: 1000 % 26 = 12, 38 % 36 = 2, 1000 / 936 = 1. Codes must
      // not repeat, since the benchmark expects as many stations as rows.
      const std::string code{static_cast<char>('A' + i % 26), alnum[(i / 26) % 36], alnum[(i / 936) % 36], 'K'};
      const std::string report = code + " 121250Z " + std::to_string(100 + i % 200)
                               + "12G22KT 9999 -RA FEW020 BKN040 12/08 Q1013 TEMPO 4000 RA";
      // Even rows hold the bare report, odd rows a quoted one with METAR in front, so both forms
      // of the field are read.
      text += (i % 2 == 0 ? report : "\"METAR " + report + "\"") + "," + code
            + ",2026-03-12T12:50:00Z,48.35,11.78,12,8,240,12,6.21,29.91,VFR\n";
   }
   z_stream z{};
   // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
   // The zeroed stream leaves the allocators null, for which zlib takes its defaults.
   deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
   // The bound is asked for after the stream is set up, so it covers the gzip wrapper too, and one
   // deflate call with Z_FINISH has room for everything.
   std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())));
   z.next_in = reinterpret_cast<Bytef*>(text.data());
   z.avail_in = static_cast<uInt>(text.size());
   z.next_out = out.data();
   z.avail_out = static_cast<uInt>(out.size());
   deflate(&z, Z_FINISH);
   out.resize(z.total_out);
   deflateEnd(&z);
   return out;
}

// The store lives across the passes: the first fills it, the later ones insert the same 5,000
// stations again. The count checked at the end must therefore not grow with the number of passes.
void BM_InsertFromZip5000(benchmark::State& state)
{
   const std::vector<std::uint8_t> file = BulkFile(5000);
   vazu::metar::Container store;
   // The store's log line would flood the table.
   std::fflush(stdout);
   // Standard output is swapped at the descriptor, with a copy kept to restore it. The flush
   // before keeps table text already buffered from going to /dev/null, and the flush after the
   // loop sends the store's buffered lines there before the descriptor is put back.
   const int saved = ::dup(1);
   const int null = ::open("/dev/null", O_WRONLY);
   ::dup2(null, 1);
   for (auto _ : state) {
      benchmark::DoNotOptimize(store.InsertFromZip(file.data(), static_cast<std::uint32_t>(file.size())));
   }
   std::fflush(stdout);
   ::dup2(saved, 1);
   ::close(saved);
   ::close(null);
   if (store.GetCount() != 5000) {
      state.SkipWithError("the bulk file did not give 5000 stations");
   }
   state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_InsertFromZip5000)->Unit(benchmark::kMillisecond);

// One uplink with a text APDU and a NEXRAD block, the ICD traffic report
// and heartbeat, framed.
std::vector<std::uint8_t> BenchGdl90Stream()
{
   std::vector<std::uint8_t> uplink(vazu::gdl90::Parser::UplinkLength, 0);
   uplink[0] = 7;
   uplink[10] = 0xA0;
   // Station at 40 N 100 W.
   const auto lat = static_cast<std::uint32_t>(40.0 * 16777216.0 / 360.0);
   // West longitude goes in as 360 - 100 = 260 degrees. A step is 360 / 2^24 degrees, so this is
   // 12,116,878, and the latitude is 1,864,135.
   const auto lon = static_cast<std::uint32_t>(260.0 * 16777216.0 / 360.0);
   // Packs 23 bits of latitude and 24 of longitude without a gap, high bits first; byte 6 has the
   // last seven latitude bits and the top longitude bit. Here bytes 4 to 6 become 0x38, 0xE3 and
   // 0x8F. Latitude bit 23 has no place, which costs nothing at 40 degrees north.
   uplink[4] = static_cast<std::uint8_t>(lat >> 15);
   uplink[5] = static_cast<std::uint8_t>(lat >> 7);
   uplink[6] = static_cast<std::uint8_t>((lat << 1) | (lon >> 23));
   uplink[7] = static_cast<std::uint8_t>(lon >> 15);
   uplink[8] = static_cast<std::uint8_t>(lon >> 7);
   uplink[9] = static_cast<std::uint8_t>(lon << 1);
   // Block 270,325, which the APDU below carries high byte first as 0x84, 0x1F, 0xF5, with the top
   // bit set in the first.
   const std::uint32_t block = 600 * 450 + 325;
   // Product 63 at 12:34, then the block: 32 bins of 1, one of 3.
   const std::vector<std::uint8_t> apdu{0x00,
                                        0xFC,
                                        0x32,
                                        0x20,
                                        static_cast<std::uint8_t>(0x80 | (block >> 16)),
                                        static_cast<std::uint8_t>(block >> 8),
                                        static_cast<std::uint8_t>(block),
                                        0xF9,
                                        0x03};
   // The length has nine bits, eight in byte 12 and the lowest at the top of byte 13: nine bytes
   // give 0x04 and 0x80. The data follows directly at byte 14.
   uplink[12] = static_cast<std::uint8_t>(apdu.size() >> 1);
   uplink[13] = static_cast<std::uint8_t>((apdu.size() & 1) << 7);
   std::copy(apdu.begin(), apdu.end(), uplink.begin() + 14);
   std::vector<std::uint8_t> stream = gdl90test::Frame(uplink);
   const std::vector<std::uint8_t> traffic = gdl90test::Frame(gdl90test::IcdTraffic);
   stream.insert(stream.end(), traffic.begin(), traffic.end());
   // The heartbeat is appended without a call of Frame(), so its bytes have to carry their framing
   // already.
   stream.insert(stream.end(), gdl90test::IcdHeartbeat.begin(), gdl90test::IcdHeartbeat.end());
   return stream;
}

// Receiver and parser are kept between passes, as on a running line. Each pass hands over the
// whole stream, then takes frames off the queue until an empty one says there are no more.
void BM_Gdl90Frames(benchmark::State& state)
{
   const std::vector<std::uint8_t> stream = BenchGdl90Stream();
   gdl90test::RecordingSender sender;
   vazu::gdl90::Receiver receiver;
   vazu::gdl90::Parser parser(&sender, nullptr);
   const vazu::gdl90::OwnPosition own{{-2.1467f, 0.7854f, 1524.0f}, true};
   std::vector<vazu::gdl90::FISBBlockEmpty> empty;
   std::vector<vazu::gdl90::FISBBlockRLE> rle;
   for (auto _ : state) {
      receiver.Process(stream);
      for (auto f = receiver.GetQueue().PopFront(); !f.empty(); f = receiver.GetQueue().PopFront()) {
         parser.Process(own, f);
      }
      // What the pass produced is taken out and dropped, so that results piling up over many
      // passes do not enter the time.
      sender.sent.clear();
      parser.GetFISBParser().GetBlockParser().GetBlocks(vazu::gdl90::Regional).Take(empty, rle);
      empty.clear();
      rle.clear();
   }
   // Three frames a pass, so the table's items are frames, while TickReporter works with the time
   // of a whole pass.
   state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 3);
}
BENCHMARK(BM_Gdl90Frames);

void BM_Nexrad3500Blocks(benchmark::State& state)
{
   std::vector<vazu::gdl90::FISBBlockRLE> rle;
   for (std::uint32_t i = 0; i < 3500; ++i) {
      // The blocks lie in rows of 60, with 450 block numbers from one row to the next, so no
      // number occurs twice: i = 125 gives 270,000 + 2 * 450 + 5 = 270,905. The last of the 59
      // rows has 20 blocks.
      vazu::gdl90::FISBBlockRLE r{
         vazu::gdl90::FISBBlockRefIndicator(600 * 450 + (i / 60) * 450 + i % 60, false, 0, true),
         {},
         vazu::gdl90::DayMinute(100)};
      r.bins.SetIntensity(i % 128, 5);
      rle.push_back(r);
   }
   for (auto _ : state) {
      // New products in each pass, so the blocks always go into an empty store and are not updates
      // of earlier ones.
      vazu::gdl90::GBRProducts products;
      products.Update(vazu::gdl90::Regional, {}, rle, vazu::gdl90::DayMinute(100));
      std::vector<vazu::gdl90::GBRBlock> blocks;
      std::vector<std::pair<std::uint16_t, vazu::gdl90::FISBBin>> bins;
      vazu::gdl90::DayMinute minute;
      products.GetRenderData(vazu::gdl90::Regional, blocks, bins, minute);
      benchmark::DoNotOptimize(blocks.data());
   }
}
BENCHMARK(BM_Nexrad3500Blocks)->Unit(benchmark::kMillisecond);

class TickReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& runs) override
   {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         // Aggregates such as means over repetitions would overwrite the measured run under the
         // same name, failed runs have no valid time, and zero iterations would divide by zero.
         if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
         }
         // The accumulated time is in seconds whatever unit the table shows: 0.7 s over 200 passes
         // is stored as 0.0035. With repetitions the last one stays.
         m_seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
   }

   // Benchmarks that were filtered out or failed have no entry, and their lines are left out. A
   // bulk file of 3.5 ms would print as 0.070 of a tick.
   void Finalize() override
   {
      ConsoleReporter::Finalize();
      std::printf("\nagainst the 50 ms tick:\n");
      const auto decode = m_seconds.find("BM_DecodeAndTexts");
      if (decode != m_seconds.end() && decode->second > 0) {
         const double perSecond = 1.0 / decode->second;
         std::printf("  reports decoded with their texts  %10.0f /s vs %6.0f /s needed  ratio %.1f\n", perSecond,
                     ReportsPerSecondLimit, perSecond / ReportsPerSecondLimit);
      }
      const auto zip = m_seconds.find("BM_InsertFromZip5000");
      if (zip != m_seconds.end()) {
         std::printf("  5000-station bulk file into the store  %8.2f ms  %.3f of a tick\n", zip->second * 1e3,
                     zip->second / TickSeconds);
      }
      const auto gdl = m_seconds.find("BM_Gdl90Frames");
      if (gdl != m_seconds.end() && gdl->second > 0) {
         // Each pass is one uplink, one traffic report and one heartbeat.
         const double uplinks = 1.0 / gdl->second;
         std::printf("  GDL 90 uplinks with traffic and heartbeat  %10.0f /s vs %4.0f /s a line carries  ratio %.1f\n",
                     uplinks, UplinksPerSecondLimit, uplinks / UplinksPerSecondLimit);
      }
      const auto nexrad = m_seconds.find("BM_Nexrad3500Blocks");
      if (nexrad != m_seconds.end()) {
         std::printf("  3500 NEXRAD blocks into the products and out  %8.2f ms  %.4f of the 2 s settle time\n",
                     nexrad->second * 1e3, nexrad->second / SettleSeconds);
      }
   }

private:
   std::map<std::string, double> m_seconds;
};

} // namespace

// Stands in for BENCHMARK_MAIN() so that the run gets TickReporter. Initialize() takes out the
// arguments it knows, so the check after it sees just the leftovers and ends with 1 if there are
// any.
int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   TickReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   benchmark::Shutdown();
   return 0;
}
