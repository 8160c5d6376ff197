/*
 * Writes a logbook entry as tab-separated text. Process sorts the keys once and uses that order
 * for the titles, the units and the time grid, which is what keeps the columns aligned. Every
 * piece of text goes through Write, which remembers a failure in m_failed; the export runs on, and
 * the epilogue closes the file and reports the result.
 */
#include "logger/export/Log2ExportTab.h"

#include "logger/export/Log2FlightTexts.h"

#include <algorithm>

namespace logger2::exprt {

namespace {

constexpr std::int8_t TabPrecision = 4;

// The last tab of a line becomes its end.
void EndTabLine(std::string& line)
{
   // Each column adds its own tab, so the surplus one is replaced: two columns a and b give a,
   // tab, b, newline. A line without columns becomes a bare newline.
   if (!line.empty() && line.back() == '\t') {
      line.back() = '\n';
   } else {
      line += '\n';
   }
}

} // namespace

ExportTab::ExportTab(file::AbstractFile& file, const LogbookEntry& entry, const base::TimeSeriesTable& table)
   : m_entry(entry), m_table(table), m_file(file)
{
}

void ExportTab::Write(std::string_view text)
{
   const auto n = static_cast<std::uint32_t>(text.size());
   // An empty text is skipped and is no failure; a short write is one, and the flag is not cleared
   // again.
   if (n != 0 && m_file.Write(text.data(), n) != n) {
      m_failed = true;
   }
}

bool ExportTab::Process()
{
   std::vector<std::uint16_t> keys = m_table.GetKeys();
   std::sort(keys.begin(), keys.end(), can::KeyLess);
   WritePrologue(keys);
   // An entry that logged no values is still exported: the flight's line
   // and empty title and unit lines, with no seconds to write.
   if (!keys.empty()) {
      RunTimeGrid(m_table, keys, [this](const std::vector<BoolVal>& values, const Loop& loop) {
         WriteLine(values, loop.GetDetails());
      });
   }
   return WriteEplilogue();
}

void ExportTab::WritePrologue(const std::vector<std::uint16_t>& keys)
{
   const std::optional<base::Event> takeoff = m_entry.GetFirstTakeoff();
   const std::optional<base::Event> landing = m_entry.GetLastLanding();
   // The flight's line needs both events; without a take-off or a landing the output starts with
   // the titles.
   if (takeoff && landing) {
      const FlightTexts texts = FlightTexts::Make(*takeoff, *landing);
      std::string header = "Pilot: " + texts.pilot;
      if (texts.copilot) {
         header += ", Instructor/copilot:" + *texts.copilot;
      }
      header += ", Date: " + texts.date + ", Takeoff: " + texts.takeoffTime + " UTC, Landing: " + texts.landingTime
              + " UTC, Duration: " + texts.duration + "\n";
      Write(header);
   }
   std::string titles;
   std::string units;
   titles.reserve(1024);
   units.reserve(512);
   for (const std::uint16_t key : keys) {
      // Titles and units are built in the same pass, so each key adds exactly one column to both.
      const can::detail::IdDetail& detail = can::GetIdDetail(can::GetKeyId(key));
      titles += can::format::FormatLabel(key, detail);
      titles += '\t';
      units += unit::GetSignature(detail.displayUnit);
      units += '\t';
   }
   EndTabLine(titles);
   EndTabLine(units);
   Write(titles);
   Write(units);
}

void ExportTab::WriteLine(const std::vector<BoolVal>& values, const std::vector<const can::detail::IdDetail*>& details)
{
   // The line is a member so that its buffer can be reused from one second to the next.
   m_line.clear();
   for (std::size_t i = 0; i < values.size() && i < details.size(); ++i) {
      const can::detail::IdDetail& detail = *details[i];
      // The first three kinds hold real numbers; for the others the float only carries the bits of
      // a word, which GetU32 takes out unchanged.
      switch (detail.kind) {
      case can::ValueKind::Number:
      case can::ValueKind::TimeOfDay:
      case can::ValueKind::Physical:
         m_line += can::format::FormatF(values[i].value, detail, TabPrecision, values[i].valid);
         break;
      default: m_line += can::format::FormatUI32(values[i].GetU32(), detail, values[i].valid); break;
      }
      // Added for invalid values too, so a gap does not shift the columns after it.
      m_line += '\t';
   }
   EndTabLine(m_line);
   Write(m_line);
}

bool ExportTab::WriteEplilogue()
{
   // The file is closed even after a failed write, and a failing close also makes the export fail.
   if (!m_file.Close()) {
      m_failed = true;
   }
   return !m_failed;
}

} // namespace logger2::exprt
