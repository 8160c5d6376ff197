#pragma once

#include "logger/Log2Logger.h"
#include "logger/logbook/Log2Logbook.h"
#include "logger/logbook/Log2TimeSeries.h"

#include <cstdint>

// Reads back from the log what one logbook entry recorded: the numbers of
// the entry's own pages and the messages of its whole power-on span.
namespace logger2 {

// The position is the ring position the events were read with; it is not
// needed. Pages that fail their CRC are skipped and counted in the table.
base::TimeSeriesTable ExtractTable(const Logger& logger, const LogbookEntry& entry, std::uint32_t position,
                                   const base::ProgressFunction& progress);
base::TimeSeriesTable ExtractTable(const base::CircularPages& ring, std::uint32_t pageSize, const LogbookEntry& entry,
                                   const base::ProgressFunction& progress);

} // namespace logger2
