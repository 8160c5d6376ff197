/*
 * Writes a flight's track as one KML line with a style and a description. Process checks the track
 * keys first, then writes the prologue, lets the time grid call WriteLine for each second, and
 * closes the document. The prologue leaves the coordinates element open, so the three steps must
 * run in this order.
 */
#include "logger/export/Log2ExportKML.h"

#include "foundation/text/Format.h"
#include "logger/export/Log2FlightTexts.h"

#include <array>

namespace logger2::exprt {

namespace {

// KML wants longitude before latitude, and WriteLine reads the values by their position in this
// list.
constexpr std::array<std::uint16_t, 3> kmlTrackKeys = {
   can::MakeValueKey(can::Id::GnssLongitude, 0),
   can::MakeValueKey(can::Id::GnssLatitude, 0),
   can::MakeValueKey(can::Id::GnssAltitudeMSL, 0),
};

float KmlDegrees(float radians) noexcept
{
   return radians * 180.0f / 3.1415927f;
}

} // namespace

ExportKML::ExportKML(file::AbstractFile& file, const LogbookEntry& entry, const base::TimeSeriesTable& table)
   : m_entry(entry), m_table(table), m_xml(&file)
{
}

bool ExportKML::Process()
{
   // Checked before the prologue, so that a missing key leaves the file without a half-made
   // document; the time grid also needs its keys present.
   for (const std::uint16_t key : kmlTrackKeys) {
      if (!m_table.Contains(key)) {
         return false;
      }
   }
   WritePrologue();
   RunTimeGrid(m_table, {kmlTrackKeys.begin(), kmlTrackKeys.end()},
               [this](const std::vector<BoolVal>& values, const Loop&) { WriteLine(values); });
   return WriteEplilogue();
}

void ExportKML::WritePrologue()
{
   // An entry without a take-off or landing (an engine run, a flight still
   // open) is named by its start and end.
   const base::Event takeoff = m_entry.GetFirstTakeoff().value_or(m_entry.GetStart());
   const base::Event landing = m_entry.GetLastLanding().value_or(m_entry.GetEnd());
   const FlightTexts texts = FlightTexts::Make(takeoff, landing);
   std::string description = "\nPilot: " + texts.pilot;
   if (texts.copilot) {
      description += "\nInstructor/copilot:" + *texts.copilot;
   }
   description += "\nTakeoff: " + texts.takeoffTime + " UTC";
   description += "\nLanding: " + texts.landingTime + " UTC";
   description += "\nDuration: " + texts.duration + "\n";

   m_xml.WriteProlog();
   m_xml.OpenTag("kml", {{"xmlns", "http://www.opengis.net/kml/2.2"}});
   m_xml.OpenTag("Document");
   m_xml.Tag("name", texts.pilot + " - " + texts.date + " " + texts.takeoffTime + " UTC");
   m_xml.OpenTag("Style", {{"id", "trackLineStyle"}});
   m_xml.OpenTag("LineStyle");
   // KML orders colours as alpha, blue, green, red, so this is opaque magenta.
   m_xml.Tag("color", "ffff00ff");
   m_xml.Tag("width", "4");
   // Closes LineStyle, and the next call closes Style.
   m_xml.CloseTag();
   m_xml.CloseTag();
   m_xml.OpenTag("Placemark");
   m_xml.Tag("name", texts.pilot);
   m_xml.Tag("description", description);
   // Must match the id given to the Style element above, or the track loses its colour and width.
   m_xml.Tag("styleUrl", "#trackLineStyle");
   m_xml.OpenTag("LineString");
   m_xml.Tag("extrude", "1");
   m_xml.Tag("tessellate", "1");
   m_xml.Tag("altitudeMode", "absolute");
   // Left open on purpose: each point is added as text inside this element.
   m_xml.OpenTag("coordinates");
}

void ExportKML::WriteLine(const std::vector<BoolVal>& values)
{
   if (values.size() < 3 || !values[0].valid || !values[1].valid || !values[2].valid) {
      return; // a gap shortens the track
   }
   // The angles are logged in radians and KML takes degrees: 0.5 becomes about 28.648. The
   // altitude is written without conversion.
   m_xml.WriteText(common::FormatFloat(KmlDegrees(values[0].value), 8) + ","
                   + common::FormatFloat(KmlDegrees(values[1].value), 8) + "," + common::FormatFloat(values[2].value, 1)
                   + "\n");
}

bool ExportKML::WriteEplilogue()
{
   // No write before this has its result checked, so the outcome of Close decides what Process
   // returns.
   return m_xml.Close();
}

} // namespace logger2::exprt
