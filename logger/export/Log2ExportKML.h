#pragma once

#include "foundation/xml/XmlFile.h"
#include "logger/export/Log2ExportLoop.h"
#include "logger/logbook/Log2Logbook.h"

// The track of one logbook entry as a KML 2.2 document: one point a second
// of longitude, latitude and GNSS altitude, named after the pilot and the
// take-off.
namespace logger2::exprt {

class ExportKML
{
public:
   ExportKML(file::AbstractFile& file, const LogbookEntry& entry, const base::TimeSeriesTable& table);

   // False when a track key is missing (nothing written) or when writing
   // or closing the file failed.
   bool Process();
   void WritePrologue();
   void WriteLine(const std::vector<BoolVal>& values);
   bool WriteEplilogue();

private:
   const LogbookEntry& m_entry;
   const base::TimeSeriesTable& m_table;
   file::XmlFile m_xml;
};

} // namespace logger2::exprt
