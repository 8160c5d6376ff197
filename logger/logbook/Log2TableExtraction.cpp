/*
 * Turns the stored pages of one logbook entry back into time series and messages. The Logger form
 * passes its ring and page size to the second form, which reads the span page by page into one
 * reused buffer, parses each valid page and inserts the points with times relative to the entry's
 * reference time. Pages are taken in log order because TimeSeries appends without sorting. A
 * failed read ends the loop and keeps what was gathered so far.
 */
#include "logger/logbook/Log2TableExtraction.h"

#include "foundation/log/Log.h"
#include "logger/Log2Parser.h"

namespace logger2 {

namespace {

float SecondsFrom(std::uint64_t time, std::uint64_t reference) noexcept
{
   // The unsigned difference wraps when time lies before reference, and the signed cast turns it
   // back into a small negative number: 1500 against 2000 gives -500, so -0.5 s. Without the cast
   // it would be a huge positive time.
   return static_cast<float>(static_cast<std::int64_t>(time - reference)) * 0.001f;
}

} // namespace

base::TimeSeriesTable ExtractTable(const Logger& logger, const LogbookEntry& entry, std::uint32_t /*position*/,
                                   const base::ProgressFunction& progress)
{
   return ExtractTable(logger.GetRing(), logger.GetPageCountAndSize().second, entry, progress);
}

base::TimeSeriesTable ExtractTable(const base::CircularPages& ring, std::uint32_t pageSize, const LogbookEntry& entry,
                                   const base::ProgressFunction& progress)
{
   base::TimeSeriesTable table;
   if (entry.IsEmpty()) {
      return table;
   }
   const ExtractRange range = entry.GetExtractRange();
   const std::uint32_t b = range.windowBegin;
   const std::uint32_t e = range.windowEnd;
   if (e - b <= 1) {
      return table; // first and last event on one page
   }
   // A span longer than the ring would read its pages twice over, each
   // point again and back in time.
   if (range.pageCount > ring.GetPageCount()) {
      TARVO_WARN(logger, "ExtractTable: a span of {} pages is longer than the ring's {}; nothing extracted.",
                 range.pageCount, ring.GetPageCount());
      return table;
   }
   base::Page page(pageSize);
   base::Parser parser;
   const std::uint64_t ref = entry.GetReferenceLogTimeMS();
   const std::uint32_t n = range.pageCount;
   std::uint32_t progressMark = 0;
   for (std::uint32_t i = 0; i < n; ++i) {
      page.Fill(0);
      if (!ring.Read(range.startPosition + i, page)) {
         TARVO_WARN(logger, "ExtractTable: reading page {} failed; the table ends there.", range.startPosition + i);
         break;
      }
      // A damaged page would add whatever its bytes happen to decode to.
      if (!page.IsValid()) {
         table.AddSkippedPage();
      } else {
         parser.Parse(page);
         // Both window bounds are offsets from startPosition, like i, and windowEnd is exclusive.
         // Messages below are taken outside this test, from each valid page of the span.
         if (b <= i && i < e) {
            for (const base::TimeFloat& p : parser.GetFloats()) {
               table.InsertFloat(SecondsFrom(p.time, ref), p.key, p.value);
            }
            for (const base::TimeU32& p : parser.GetWords()) {
               table.InsertU32(SecondsFrom(p.time, ref), p.key, p.value);
            }
         }
         for (const base::TimeMessage& m : parser.GetMessages()) {
            table.InsertMessage(SecondsFrom(m.time, ref), m.content);
         }
      }
      if (progress) {
         // Widened to 64 bits so that the product cannot overflow. Reports come at least 3 percent
         // apart: with 100 pages they are 3, 6 and so on to 99, and 100 is not reported.
         const auto p = static_cast<std::uint32_t>((std::uint64_t{i} + 1) * 100 / n);
         if (p > progressMark + 2) {
            progress(static_cast<int>(p));
            progressMark = p;
         }
      }
   }
   if (table.GetSkippedPages() != 0) {
      TARVO_WARN(logger, "ExtractTable: {} damaged page(s) of {} failed their CRC and were left out.",
                 table.GetSkippedPages(), n);
   }
   return table;
}

} // namespace logger2
