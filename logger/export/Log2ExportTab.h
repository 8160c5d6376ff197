#pragma once

#include "foundation/file/AbstractFile.h"
#include "logger/export/Log2ExportLoop.h"
#include "logger/logbook/Log2Logbook.h"

#include <string_view>

// All data of one logbook entry as a tab-separated table: a header line
// about the flight, column titles, units, then one line a second with one
// column per logged key in its display unit.
namespace logger2::exprt {

class ExportTab
{
public:
   ExportTab(file::AbstractFile& file, const LogbookEntry& entry, const base::TimeSeriesTable& table);

   // False when writing or closing the file failed.
   bool Process();
   void WritePrologue(const std::vector<std::uint16_t>& keys);
   void WriteLine(const std::vector<BoolVal>& values, const std::vector<const can::detail::IdDetail*>& details);
   bool WriteEplilogue();

private:
   void Write(std::string_view text);

   const LogbookEntry& m_entry;
   const base::TimeSeriesTable& m_table;
   file::AbstractFile& m_file;
   std::string m_line;
   bool m_failed = false;
};

} // namespace logger2::exprt
