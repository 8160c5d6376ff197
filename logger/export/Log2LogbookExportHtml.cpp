/*
 * Turns a logbook into one HTML table and writes it to a file piece by piece. Create drives the
 * work: it writes the page head, then a row per entry from the newest back, and ends with sync and
 * close. Clock times and durations come from the entry's event pairs, while the running hour
 * totals are read back from the log page where the entry ends. The helpers report success as a
 * bool that Create folds into one result, so a failed write does not stop the later ones. Text
 * from outside is escaped in Create, because the cell writer lets markup through.
 */
#include "logger/export/Log2LogbookExportHtml.h"

#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"
#include "foundation/xml/XmlFile.h"
#include "logger/Log2Codecs.h"
#include "logger/Log2Records.h"

#include <cmath>

#include <fmt/format.h>

namespace logger2::exprt {

namespace {

constexpr std::string_view HtmlHead = "<!DOCTYPE html>\n"
                                      "<html>\n"
                                      "<head>\n"
                                      "<title>Logbook</title>\n"
                                      "<style type=\"text/css\">\n"
                                      ".tg   {border-collapse:collapse;border-spacing:0;border-color:#999;}\n"
                                      ".tg td{font-family:Arial, sans-serif;font-size:14px;padding:10px 5px;"
                                      "border-style:solid;border-width:0px;overflow:hidden;word-break:normal;"
                                      "border-color:#999;color:#444;background-color:#F7FDFA;border-top-width:1px;"
                                      "border-bottom-width:1px;}\n"
                                      ".tg th{font-family:Arial, sans-serif;font-size:14px;font-weight:normal;"
                                      "padding:10px 5px;border-style:solid;border-width:0px;overflow:hidden;"
                                      "word-break:normal;border-color:#999;color:#fff;background-color:#26ADE4;"
                                      "border-top-width:1px;border-bottom-width:1px;}\n"
                                      ".tg .tg-vn4c{background-color:#D2E4FC}\n"
                                      "</style>\n"
                                      "</head>\n"
                                      "<body>\n";

// The twelve headings must match the cells of a row in number and order: four written by Create
// itself, then four from WriteTimeCells for the flights and four for the engine runs.
constexpr std::string_view HtmlTableHead = "<table class=\"tg\">\n"
                                           "<tr>\n"
                                           "<th class=\"tg-031e\">#</th>\n"
                                           "<th class=\"tg-031e\">Date</th>\n"
                                           "<th class=\"tg-031e\">PIC</th>\n"
                                           "<th class=\"tg-031e\">COP/Instr</th>\n"
                                           "<th class=\"tg-031e\">Take off<br></th>\n"
                                           "<th class=\"tg-031e\">Landing<br></th>\n"
                                           "<th class=\"tg-031e\">Flight time<br></th>\n"
                                           "<th class=\"tg-031e\">Flight total<br></th>\n"
                                           "<th class=\"tg-031e\">Engine on<br></th>\n"
                                           "<th class=\"tg-031e\">Engine off<br></th>\n"
                                           "<th class=\"tg-031e\">Run time<br></th>\n"
                                           "<th class=\"tg-031e\">Engine time<br></th>\n"
                                           "</tr>\n";

// Durations beyond two days come from dates that do not belong together.
constexpr float HtmlMaxDurationSecs = 172800.0f;

// Rounds to the nearest second: 59.6 gives 60, where a plain cast would give 59.
int HtmlWholeSeconds(float secs) noexcept
{
   return static_cast<int>(std::floor(secs + 0.5f));
}

std::string HtmlDate(common::JulianDay day)
{
   return common::FormatDate(day, common::DateFormat::TwoDigitYear, common::DateSeparator::Dot);
}

// Letters, digits, "-" and "_"; anything else becomes "_".
std::string HtmlFileBase(std::string_view base)
{
   constexpr std::size_t MaxBase = 32;
   std::string out;
   // Works byte by byte: "OK/ABC 1" becomes "OK_ABC_1", and a letter that takes two bytes in UTF-8
   // becomes two underscores. An empty base stays empty, and SuggestFileName then puts in a
   // default.
   for (const char c : base.substr(0, MaxBase)) {
      const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
                     || c == '_';
      out += safe ? c : '_';
   }
   return out;
}

} // namespace

LogbookExportHtml::LogbookExportHtml(const Logbook& logbook, float localOffsetSecs)
   : m_logbook(logbook), m_offset(localOffsetSecs)
{
}

std::string LogbookExportHtml::Escape(std::string_view text)
{
   return file::XmlFile::Protect(text);
}

bool LogbookExportHtml::WriteString(file::AbstractFile& file, std::string_view text) const
{
   const auto n = static_cast<std::uint32_t>(text.size());
   // An empty text counts as written without calling the file, so an empty cell text or title part
   // cannot look like a failure.
   return n == 0 || file.Write(text.data(), n) == n;
}

bool LogbookExportHtml::WriteCell(file::AbstractFile& file, bool style, std::string_view text) const
{
   // A true style gives the plain look of the odd rows, false the tinted one of the even rows.
   return WriteString(file, fmt::format("<td class=\"{}\">{}</td>", style ? "tg-031e" : "tg-vn4c", text));
}

std::pair<float, float> LogbookExportHtml::GetTotalsFromPage(const Logger& logger, std::uint32_t position) const
{
   const base::Page page = logger.GetPage(position);
   if (!page.IsValid()) {
      return {0.0f, 0.0f};
   }
   memio::Reader reader(page.GetRecordArea());
   for (const base::RecordView& view : reader.ReadAll(base::RecordId::Precise)) {
      // Records that do not extract are passed over. The first one that does decides the result,
      // even if it lacks a total, which is then 0.
      if (const std::optional<data::PreciseContent> precise = memio::Precise::Extract(view)) {
         return {static_cast<float>(precise->Get(base::PreciseId::FlightTotalTime).value_or(0.0)),
                 static_cast<float>(precise->Get(base::PreciseId::EngineTotalTime).value_or(0.0))};
      }
   }
   return {0.0f, 0.0f};
}

bool LogbookExportHtml::WriteTimeCells(file::AbstractFile& file, bool style, bool local,
                                       const std::vector<EventPair>& pairs, float total) const
{
   std::string starts;
   std::string ends;
   std::string durations;
   float sum = 0.0f;
   // Seconds are cut off, not rounded, so 14:30:59 shows as 14:30. Only the time of day is shifted
   // to local time here; Create shifts the date for its own column.
   const auto dayTime = [this, local](const base::Event& e) {
      float secs = static_cast<float>(e.GetDateTime().ms) / 1000.0f;
      if (local) {
         secs = common::DateTime::DaySecsToLocal(secs, m_offset);
      }
      return common::FormatSecs(static_cast<int>(secs), common::ShowSeconds::No, common::ShowLeadZero::Yes);
   };
   for (std::size_t i = 0; i < pairs.size(); ++i) {
      starts += dayTime(pairs[i].first);
      ends += dayTime(pairs[i].second);
      const float d = pairs[i].first.GetSecsTo(pairs[i].second);
      // The negated range test also catches a NaN, which fails both comparisons. Such a pair still
      // gets a line, so that the three cells stay aligned, but it adds nothing to the sum.
      if (!(d >= 0.0f && d <= HtmlMaxDurationSecs)) {
         durations += "-";
      } else {
         durations += common::FormatSecs(HtmlWholeSeconds(d), common::ShowSeconds::Yes, common::ShowLeadZero::Yes);
         sum += d;
      }
      if (i + 1 < pairs.size()) {
         starts += "<br>";
         ends += "<br>";
         durations += "<br>";
      }
   }
   // The sum is taken before rounding: two pairs of 10.4 s show as 10 s each, but their sum of
   // 20.8 s shows as 21 s. A single pair needs no sum line.
   if (pairs.size() > 1) {
      durations += "<br>[<b>"
                 + common::FormatSecs(HtmlWholeSeconds(sum), common::ShowSeconds::Yes, common::ShowLeadZero::Yes)
                 + "</b>]";
   }
   bool ok = WriteCell(file, style, starts);
   // The call stands to the left of && so that the cell is written even when an earlier one
   // failed; the other way round, short-circuiting would skip it.
   ok = WriteCell(file, style, ends) && ok;
   ok = WriteCell(file, style, durations) && ok;
   return WriteCell(file, style, common::FormatFloat(total, 1)) && ok;
}

std::string LogbookExportHtml::SuggestFileName(std::string_view base, FileName kind) const
{
   // Entries run from oldest to newest, so the last one dates the file. An empty logbook falls
   // back to a default date.
   const common::DateTime dt = m_logbook.IsEmpty() ? common::DateTime{} : m_logbook.GetEntries().back().GetDateTime();
   std::string name = HtmlFileBase(base);
   if (kind == FileName::Long) {
      return (name.empty() ? "Logbook" : name) + "-" + HtmlDate(dt.date) + ".html";
   }
   if (name.empty()) {
      name = "LB";
   }
   // A date that is not past the epoch day is left out of the short name, which then ends up as
   // "LB.htm" for an empty base. For 5 July 2024 the three fields are 24, 07 and 05.
   if (dt.date.GetValue() > base::DayNumberEpoch) {
      const common::YearMonthDay ymd = dt.date.GetYearMonthDay();
      name += fmt::format("{:02}{:02}{:02}", ymd.year % 100, ymd.month, ymd.day);
   }
   return name + ".htm";
}

bool LogbookExportHtml::Create(file::AbstractFile& file, const Logger& logger, bool local,
                               std::string_view designation) const
{
   const std::vector<LogbookEntry>& entries = m_logbook.GetEntries();
   // Returns before the file is touched, so closing it is left to the caller in this case.
   if (entries.empty()) {
      return false;
   }
   bool ok = WriteString(file, HtmlHead);
   std::string title = "<h3>Logbook";
   const common::JulianDay oldest = entries.front().GetDateTime().date;
   const common::JulianDay newest = entries.back().GetDateTime().date;
   // The range is shown only when the oldest entry has a date and the newest falls on a later day;
   // a logbook of a single day keeps the bare heading.
   if (oldest.IsSet() && oldest < newest) {
      title += ": from " + HtmlDate(oldest) + " to " + HtmlDate(newest);
   }
   title += "</h3>";
   if (!designation.empty()) {
      title += "Aircraft designation: " + Escape(designation) + "<br>";
   }
   ok = WriteString(file, title) && ok;
   ok = WriteString(file, HtmlTableHead) && ok;
   std::size_t row = 0;
   for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const LogbookEntry& entry = *it;
      ++row;
      const bool style = row % 2 == 1;
      ok = WriteString(file, "<tr>\n") && ok;
      ok = WriteCell(file, style, common::FormatInt(static_cast<std::int64_t>(row))) && ok;
      common::DateTime date = entry.GetDateTime();
      // The offset is added to date and time together, so that with 7200 s an entry from 23:30 UTC
      // is listed under the next day.
      if (local) {
         date.AddSecs(m_offset);
      }
      ok = WriteCell(file, style, common::FormatDate(date, common::DateFormat::TwoDigitYear)) && ok;
      const std::string crew = entry.GetFirstTakeoff() ? entry.GetFirstTakeoff()->GetPilot() : std::string();
      // The names are views into crew, so crew has to live until both cells are written. The first
      // field is the PIC, the second the copilot or instructor, and a missing one shows as a dash.
      const std::vector<std::string_view> names = common::Split(crew, '|', false, '\0');
      ok = WriteCell(file, style, names.empty() ? "-" : Escape(names[0])) && ok;
      ok = WriteCell(file, style, names.size() < 2 ? "-" : Escape(names[1])) && ok;
      // The totals are those logged on the page of the entry's last event, not sums over the rows
      // of this table.
      const auto [flightTotal, engineTotal] = GetTotalsFromPage(logger, entry.GetEnd().GetPosition());
      ok = WriteTimeCells(file, style, local, entry.GetFlights(), flightTotal) && ok;
      ok = WriteTimeCells(file, style, local, entry.GetEngineRuns(), engineTotal) && ok;
      ok = WriteString(file, "</tr>\n") && ok;
   }
   ok = WriteString(file, "</table>\n") && ok;
   ok = WriteString(file, "</body>\n</html>\n") && ok;
   // Sync and close are called even after a failed write, so the file does not stay open; the
   // result is still false then.
   ok = file.Sync() && ok;
   return file.Close() && ok;
}

} // namespace logger2::exprt
