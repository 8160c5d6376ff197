#pragma once

#include "foundation/file/AbstractFile.h"
#include "logger/Log2Logger.h"
#include "logger/logbook/Log2Logbook.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The printable logbook: one HTML page with a row per entry, newest first,
// with take-off, landing and engine times and the hour totals the log held
// at the end of each entry.
namespace logger2::exprt {

class LogbookExportHtml
{
public:
   // The logbook must outlive the exporter; offset: local time, seconds.
   LogbookExportHtml(const Logbook& logbook, float localOffsetSecs);

   // False when the write came out short.
   bool WriteString(file::AbstractFile& file, std::string_view text) const;
   // One cell; the text is written as it is (callers escape outside text).
   bool WriteCell(file::AbstractFile& file, bool style, std::string_view text) const;
   // {flight total hours, engine total hours} of the page's first Precise
   // record; {0, 0} for an invalid page or one without it.
   std::pair<float, float> GetTotalsFromPage(const Logger& logger, std::uint32_t position) const;
   bool WriteTimeCells(file::AbstractFile& file, bool style, bool local, const std::vector<EventPair>& pairs,
                       float total) const;
   // "OK-ABC-05.07.24.html" or "LB240705.htm"; the base is kept to letters,
   // digits, "-" and "_" so that it names a file in the stick's folder.
   std::string SuggestFileName(std::string_view base, FileName kind) const;
   // The whole page, synchronised and closed; false for an empty logbook
   // (nothing written) and when any write, the sync or the close failed.
   bool Create(file::AbstractFile& file, const Logger& logger, bool local, std::string_view designation) const;

   // The text with &, <, >, " and ' as character references.
   static std::string Escape(std::string_view text);

private:
   const Logbook& m_logbook;
   float m_offset;
};

} // namespace logger2::exprt
