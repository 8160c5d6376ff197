/*
 * Exports hand-made logbook entries as KML, tab-separated text and an HTML logbook page, and
 * compares the result with exact expected text. Events become a Logbook, a TimeSeriesTable
 * supplies the sampled values, and the exporter writes either to a real file in a scratch folder
 * or to an in-memory StringFile that can also run full or fail to close. Where an outside program
 * is installed, it reads the same file as a second opinion. Those peer steps come last in their
 * tests, so a machine without the tools still runs the built-in checks before it reports a skip.
 */
#include "foundation/file/QtFile.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "logger/export/Log2ExportKML.h"
#include "logger/export/Log2ExportTab.h"
#include "logger/export/Log2LogbookExportHtml.h"
#include "logger/tests/support/LogbookRig.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using logger2::FileName;
using logger2::Logbook;
using logger2::exprt::ExportKML;
using logger2::exprt::ExportTab;
using logger2::exprt::LogbookExportHtml;
using loggertest::At;
using loggertest::MakeEvent;
using loggertest::StringFile;

// Callers read the file while their FileQt object is still in scope, so the text is complete only
// if the exporter has flushed or closed it by then. A file that can't be opened gives an empty
// string, which then fails the comparisons.
std::string ReadText(const std::filesystem::path& p)
{
   // Binary mode keeps line ends as written, so a pattern with "\n" compares the real bytes on
   // every platform.
   std::ifstream in(p, std::ios::binary);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}

// One flight 10:00:00-10:30:00 with an engine run around it.
Logbook OneFlight(const std::string& pilot)
{
   // 0x21 starts the engine, 0x12 is the take-off, 0x04 the landing and 0x08 the engine stop. The
   // pilot text travels with the take-off event. The run encloses the flight, so all four events
   // fall into one entry and GetEntries()[0] exists.
   return Logbook({MakeEvent(1, 0x21, At(2024, 7, 5, 9, 50)), MakeEvent(2, 0x12, At(2024, 7, 5, 10, 0), 0, pilot),
                   MakeEvent(3, 0x04, At(2024, 7, 5, 10, 30)), MakeEvent(4, 0x08, At(2024, 7, 5, 10, 40))},
                  false);
}

// Gives longitude (1037) and latitude (1036) in radians and the altitude (1038) at each second
// from 0 to the given one, so Track(10) holds 11 points per key. The values are constant, so
// interpolation can't change them and each exported point has the same text.
logger2::base::TimeSeriesTable Track(int seconds)
{
   logger2::base::TimeSeriesTable table;
   for (int t = 0; t <= seconds; ++t) {
      table.InsertFloat(static_cast<float>(t), 1037, 0.2531f);
      table.InsertFloat(static_cast<float>(t), 1036, 0.8028f);
      table.InsertFloat(static_cast<float>(t), 1038, 512.34f);
   }
   return table;
}

TEST(ExportKML, TrackReadByPeers)
{
   // The field after the bar holds angle brackets on purpose: they must come out as &lt; and &gt;,
   // or the document is no longer well-formed.
   const Logbook book = OneFlight("Jan Novak|Eva <Dvorak>");
   const logger2::base::TimeSeriesTable table = Track(10);
   const scratch::Folder dir("kml");
   const std::string path = dir.Path() + "/F050724A.kml";
   file::FileQt out;
   ASSERT_TRUE(out.Open(path, file::FileQt::Mode::Write));
   ASSERT_TRUE(ExportKML(out, book.GetEntries()[0], table).Process());
   const std::string kml = ReadText(path);
   // KML wants longitude before latitude. 0.2531 rad * 180 / pi gives 14.50156 and 0.8028 rad
   // gives 45.99705; 512.34 is cut to one decimal. The newlines in the pattern make sure the point
   // fills a line of its own.
   EXPECT_NE(kml.find("\n14.50156212,45.99705124,512.3\n"), std::string::npos) << kml;
   EXPECT_NE(kml.find("<name>Jan Novak - 05.07.24 10:00:00 UTC</name>"), std::string::npos) << kml;
   EXPECT_NE(kml.find("Instructor/copilot:Eva &lt;Dvorak&gt;"), std::string::npos);
   EXPECT_NE(kml.find("Duration: 00:30:00"), std::string::npos);

   // GTEST_SKIP leaves the test here, so it has to stay below the checks that need no outside
   // tool.
   if (!peer::Available("xmllint") || !peer::Available("gpsbabel")) {
      GTEST_SKIP() << "xmllint or gpsbabel missing";
   }
   EXPECT_TRUE(peer::Run("xmllint", {"--noout", QString::fromStdString(path)}, {}).has_value());
   // gpsbabel turns the track into GPX on its standard output ("-F -"), where each point becomes
   // one trkpt element that can be counted.
   const std::optional<QByteArray> gpx = peer::Run(
      "gpsbabel", {"-i", "kml", "-f", QString::fromStdString(path), "-o", "gpx", "-F", "-"}, {});
   // Has to be an ASSERT: the checks below dereference the optional.
   ASSERT_TRUE(gpx.has_value());
   // Seconds 1 to 10: the first point of a series gives no value.
   EXPECT_EQ(gpx->count("<trkpt"), 10) << gpx->toStdString();
   // The patterns stop after six decimals and leave out the closing quote, so further digits from
   // gpsbabel don't matter.
   EXPECT_TRUE(gpx->contains("lat=\"45.997051") && gpx->contains("lon=\"14.501562")) << gpx->toStdString();
}

// Every element, attribute and text of a small export, in document order:
// viewers draw the track by these (a wrong altitudeMode puts the flight at
// the wrong height).
TEST(ExportKML, WholeDocument)
{
   // One element of the flattened tree. Document order together with the level, 0 for the root,
   // fixes the nesting, so a plain list is enough to compare the whole tree.
   struct Node
   {
      int level;
      std::string element;
      std::vector<std::pair<std::string, std::string>> attributes;
      std::string text;
   };
   const Logbook book = OneFlight("Jan Novak|Eva");
   StringFile out;
   ASSERT_TRUE(ExportKML(out, book.GetEntries()[0], Track(2)).Process());

   const std::string point = "14.50156212,45.99705124,512.3\n";
   const std::vector<Node> expected = {
      {0, "kml", {{"xmlns", "http://www.opengis.net/kml/2.2"}}, ""},
      {1, "Document", {}, ""},
      {2, "name", {}, "Jan Novak - 05.07.24 10:00:00 UTC"},
      {2, "Style", {{"id", "trackLineStyle"}}, ""},
      {3, "LineStyle", {}, ""},
      {4, "color", {}, "ffff00ff"},
      {4, "width", {}, "4"},
      {2, "Placemark", {}, ""},
      {3, "name", {}, "Jan Novak"},
      {3,
       "description",
       {},
       "\nPilot: Jan Novak\nInstructor/copilot:Eva\nTakeoff: 10:00:00 UTC\nLanding: 10:30:00 UTC\nDuration: "
       "00:30:00\n"},
      {3, "styleUrl", {}, "#trackLineStyle"},
      {3, "LineString", {}, ""},
      {4, "extrude", {}, "1"},
      {4, "tessellate", {}, "1"},
      {4, "altitudeMode", {}, "absolute"},
      // Seconds 1 and 2: the first second of a series has no value yet.
      {4, "coordinates", {}, "\n" + point + point},
   };

   QXmlStreamReader xml(QByteArray::fromStdString(out.text));
   // With namespace processing on, the reader would report xmlns as a namespace declaration and
   // not among the attributes, and the expected attribute of the kml element would be missing.
   xml.setNamespaceProcessing(false);
   std::vector<Node> nodes;
   // Stack of the elements not yet closed; its size is the current depth. It holds indexes into
   // nodes and not pointers, because push_back may move the nodes.
   std::vector<std::size_t> open;
   while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartDocument()) {
         // The reader gives an empty version when the XML declaration is absent, so this also
         // demands that declaration.
         EXPECT_EQ(xml.documentVersion().toString(), "1.0");
      } else if (xml.isStartElement()) {
         // The level is read before the element itself goes on the stack, which gives the root 0
         // and its children 1.
         Node n{static_cast<int>(open.size()), xml.name().toString().toStdString(), {}, ""};
         for (const QXmlStreamAttribute& a : xml.attributes())
            n.attributes.emplace_back(a.qualifiedName().toString().toStdString(), a.value().toString().toStdString());
         // Must come before the node is appended: at this point nodes.size() is the index the new
         // node will get.
         open.push_back(nodes.size());
         nodes.push_back(std::move(n));
      } else if (xml.isCharacters() && !xml.isWhitespace()) {
         ASSERT_FALSE(open.empty());
         // Appends, because the reader may hand over one text in several pieces. The text belongs
         // to the innermost open element.
         nodes[open.back()].text += xml.text().toString().toStdString();
      } else if (xml.isCharacters() && !open.empty() && nodes[open.back()].element == "coordinates") {
         // Whitespace between elements is mere layout and is dropped. Inside coordinates a
         // whitespace piece counts, since the line breaks there are part of the expected text.
         nodes[open.back()].text += xml.text().toString().toStdString();
      } else if (xml.isEndElement()) {
         open.pop_back();
      }
   }
   // atEnd() is also true after a parse error, so the loop alone doesn't show that the document
   // was read to its end.
   ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << out.text;
   // Stops on a different count, because the loop below uses one index for both lists.
   ASSERT_EQ(nodes.size(), expected.size()) << out.text;
   for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node& n = nodes[i];
      const Node& e = expected[i];
      EXPECT_EQ(n.level, e.level) << e.element;
      EXPECT_EQ(n.element, e.element) << i;
      EXPECT_EQ(n.attributes, e.attributes) << e.element;
      EXPECT_EQ(n.text, e.text) << e.element;
   }
}

TEST(ExportKML, FailuresAndEntriesWithoutFlight)
{
   const Logbook book = OneFlight("A");
   // A track key missing: nothing written.
   logger2::base::TimeSeriesTable partial;
   // Only the longitude is there; latitude and altitude are missing. The exporter has to notice
   // this before its first write, as the text must stay empty.
   partial.InsertFloat(0.0f, 1037, 0.1f);
   StringFile empty;
   EXPECT_FALSE(ExportKML(empty, book.GetEntries()[0], partial).Process());
   EXPECT_TRUE(empty.text.empty());
   // A full stick or a failed close is no success.
   StringFile full(300);
   // One coordinate line has 30 characters, so the ten points of Track(10) alone fill the 300 and
   // leave no room for the rest of the document.
   EXPECT_FALSE(ExportKML(full, book.GetEntries()[0], Track(10)).Process());
   StringFile unclosable;
   unclosable.failClose = true;
   EXPECT_FALSE(ExportKML(unclosable, book.GetEntries()[0], Track(10)).Process());
   // An engine run alone is named by its start and end.
   const Logbook engine({MakeEvent(1, 0x21, At(2024, 7, 5, 9, 50)), MakeEvent(4, 0x08, At(2024, 7, 5, 10, 40))}, false);
   StringFile run;
   ASSERT_TRUE(ExportKML(run, engine.GetEntries()[0], Track(3)).Process());
   // There is no take-off and so no pilot text: the part before " - " is empty, and the time is
   // that of the engine start.
   EXPECT_NE(run.text.find("<name> - 05.07.24 09:50:00 UTC</name>"), std::string::npos) << run.text;
   // 09:50 to 10:40, the span of the engine run, since there is no flight to measure.
   EXPECT_NE(run.text.find("Duration: 00:50:00"), std::string::npos);
}

TEST(ExportTab, ColumnsUnitsAndValues)
{
   const Logbook book = OneFlight("Jan|Eva");
   // Keys go in out of order and the columns must come out sorted: 302, 315, 500, 556, then 1500
   // and its second cylinder. The bits from 11 up count the cylinder from zero, so 1500 | 1 << 11
   // is titled CHT(2) and plain 1500 CHT(1).
   logger2::base::TimeSeriesTable table;
   for (const std::uint16_t key : {std::uint16_t{500}, std::uint16_t(1500 | 1 << 11), std::uint16_t{1500},
                                   std::uint16_t{302}, std::uint16_t{315}}) {
      // Points at 0 s and 2 s leave second 1 to interpolation and make the grid three rows long:
      // seconds 0, 1 and 2.
      table.InsertFloat(0.0f, key, 12.5f);
      table.InsertFloat(2.0f, key, 12.5f);
   }
   // At second 1 this series hasn't begun, so its cell is empty, but the column and its tab must
   // still be there to keep the later columns in place.
   table.InsertFloat(1.5f, 556, 0.0f); // a status word that starts late
   table.InsertFloat(2.0f, 556, 0.0f);
   const scratch::Folder dir("tab");
   const std::string path = dir.Path() + "/F050724A.tab";
   file::FileQt out;
   ASSERT_TRUE(out.Open(path, file::FileQt::Mode::Write));
   ASSERT_TRUE(ExportTab(out, book.GetEntries()[0], table).Process());
   const std::string tab = ReadText(path);
   std::istringstream lines(tab);
   std::string header, titles, units, first, second;
   std::getline(lines, header);
   std::getline(lines, titles);
   std::getline(lines, units);
   std::getline(lines, first);
   std::getline(lines, second);
   EXPECT_EQ(header, "Pilot: Jan, Instructor/copilot:Eva, Date: 05.07.24, Takeoff: 10:00:00 UTC, Landing: 10:30:00 "
                     "UTC, Duration: 00:30:00");
   EXPECT_EQ(titles, "Acc z\tIndicated airspeed\tEngine RPM\tEngine status 1\tCHT(1)\tCHT(2)");
   // The display unit's signature of each column; none for RPM and a status word.
   EXPECT_EQ(units, "m/s2\tkm/h\t\t\tC\tC");
   // Five tabs separate six empty cells; an empty row is written and not left out.
   EXPECT_EQ(first, "\t\t\t\t\t"); // second 0: no value before the first point
   // The airspeed is stored in m/s and shown in km/h: 12.5 * 3.6 = 45. The other values keep their
   // number.
   EXPECT_EQ(second, "12.5000\t45.0000\t12.5000\t\t12.5000\t12.5000");

   if (!peer::Available("python3")) {
      GTEST_SKIP() << "python3 missing";
   }
   // The file has 6 rows: flight line, titles, units and seconds 0 to 2. Row 0 is left out of the
   // width check because the flight line has no tabs. rows[4][1] is the airspeed at second 1. The
   // path goes in as an argument, so it needs no quoting inside the script.
   const std::optional<QByteArray> rows = peer::Run(
      "python3",
      {"-c",
       "import csv,sys\nrows=list(csv.reader(open(sys.argv[1]),delimiter='\\t'))\n"
       "print(len(rows), sorted(set(len(r) for r in rows[1:])), rows[4][1])",
       QString::fromStdString(path)},
      {});
   ASSERT_TRUE(rows.has_value());
   EXPECT_EQ(rows->trimmed().toStdString(), "6 [6] 45.0000");
}

// The take-off's pilot text in at most two fields, empty ones kept; only a
// text of more fields has no name.
TEST(ExportTab, ThePilotTextInTheHeader)
{
   // Each expected header runs on to "Date:", so it also proves that nothing else stands between
   // the names and the date.
   const struct
   {
      const char* pilot;
      const char* header;
   } rows[] = {
      {"Jan|Eva", "Pilot: Jan, Instructor/copilot:Eva, Date:"},
      {"Jan", "Pilot: Jan, Date:"},
      {"", "Pilot: , Date:"},
      {"|Eva", "Pilot: , Instructor/copilot:Eva, Date:"},
      {"Jan|", "Pilot: Jan, Instructor/copilot:, Date:"},
      {"Jan|Eva|Ola", "Pilot: Unknown, Date:"},
   };
   logger2::base::TimeSeriesTable table;
   table.InsertFloat(0.0f, 302, 1.0f);
   for (const auto& row : rows) {
      const Logbook book = OneFlight(row.pilot);
      StringFile file;
      ASSERT_TRUE(ExportTab(file, book.GetEntries()[0], table).Process()) << row.pilot;
      // rfind with position 0 can match only at the very start of the text, so the header has to
      // open the file.
      EXPECT_EQ(file.text.rfind(row.header, 0), 0u) << row.pilot << ": " << file.text;
   }
   // The KML names the document and the track after the same field.
   StringFile kml;
   // The temporary Logbook lives until the end of this full expression, so the entry taken from it
   // is still there while Process runs.
   ASSERT_TRUE(ExportKML(kml, OneFlight("|Eva").GetEntries()[0], Track(2)).Process());
   EXPECT_NE(kml.text.find("<name> - 05.07.24 10:00:00 UTC</name>"), std::string::npos) << kml.text;
   EXPECT_NE(kml.text.find("Pilot: \nInstructor/copilot:Eva\n"), std::string::npos) << kml.text;
}

TEST(ExportTab, NoFlightNoHeaderAndFailures)
{
   const Logbook engine({MakeEvent(1, 0x21, At(2024, 7, 5, 9, 50)), MakeEvent(4, 0x08, At(2024, 7, 5, 10, 40))}, false);
   logger2::base::TimeSeriesTable table;
   table.InsertFloat(0.0f, 302, 1.0f);
   table.InsertFloat(1.0f, 302, 1.0f);
   StringFile file;
   ASSERT_TRUE(ExportTab(file, engine.GetEntries()[0], table).Process());
   // With no flight to describe, the titles are the first line. A single column ends without a
   // tab.
   EXPECT_EQ(file.text.rfind("Acc z\n", 0), 0u) << file.text;
   // The titles "Acc z" and the unit "m/s2" with their newlines take 6 + 5 = 11 characters, one
   // more than fits.
   StringFile full(10);
   EXPECT_FALSE(ExportTab(full, engine.GetEntries()[0], table).Process());
}

// An entry that logged no values exports as a success: the flight's line,
// empty title and unit lines, no data, and the file closed.
TEST(ExportTab, AnEntryWithoutValuesIsExported)
{
   const logger2::base::TimeSeriesTable none;
   StringFile flight;
   ASSERT_TRUE(ExportTab(flight, OneFlight("Jan").GetEntries()[0], none).Process());
   EXPECT_EQ(flight.text, "Pilot: Jan, Date: 05.07.24, Takeoff: 10:00:00 UTC, Landing: 10:30:00 UTC, Duration: "
                          "00:30:00\n\n\n");
   // Counts the closes, so a missing close and a double one both fail.
   EXPECT_EQ(flight.closes, 1);
   const Logbook engine({MakeEvent(1, 0x21, At(2024, 7, 5, 9, 50)), MakeEvent(4, 0x08, At(2024, 7, 5, 10, 40))}, false);
   StringFile run;
   ASSERT_TRUE(ExportTab(run, engine.GetEntries()[0], none).Process());
   // No flight line here: the two newlines are the empty titles and the empty units.
   EXPECT_EQ(run.text, "\n\n");
}

// Pages whose first record holds the hour totals: page k flight k hours,
// engine 2k hours.
struct TotalsRing : loggertest::RingRig
{
   TotalsRing() : RingRig(100)
   {
      // Each page carries its own totals, so a number on the HTML page tells which ring page it
      // was read from. The 40 pages cover the event positions used below, which end at 15.
      for (std::uint32_t k = 0; k < 40; ++k) {
         logger2::data::PreciseContent totals;
         totals.Set(logger2::base::PreciseId::FlightTotalTime, k);
         // Twice the flight hours, so that flight and engine totals in swapped columns would show.
         totals.Set(logger2::base::PreciseId::EngineTotalTime, 2.0 * k);
         Append(0, {}, 0, {{logger2::base::RecordId::Precise, logger2::memio::Precise::ToBytes(totals)}});
      }
   }
};

// Two entries: a flight on 3 July without an engine run, and on 5 July one engine run around two
// flights. The pilot texts try markup in a name and an empty first field.
Logbook TwoDays()
{
   return Logbook({MakeEvent(5, 0x12, At(2024, 7, 3, 8, 0), 0, "<b>Smith</b>"),
                   MakeEvent(6, 0x04, At(2024, 7, 3, 9, 0)), MakeEvent(10, 0x21, At(2024, 7, 5, 9, 50)),
                   MakeEvent(11, 0x12, At(2024, 7, 5, 10, 0), 0, "|Jones"), MakeEvent(12, 0x04, At(2024, 7, 5, 10, 20)),
                   MakeEvent(13, 0x12, At(2024, 7, 5, 11, 0)), MakeEvent(14, 0x04, At(2024, 7, 5, 11, 45)),
                   MakeEvent(15, 0x08, At(2024, 7, 5, 11, 50))},
                  true);
}

TEST(LogbookExportHtml, PageRowsAndPeer)
{
   TotalsRing ring;
   // For the entry of 5 July the page must show 20 + 45 minutes as 01:05:00 and the engine from
   // 09:50 to 11:50 as 02:00:00. The entry ends at position 15, so its totals are 15.0 flight and
   // 30.0 engine hours.
   const Logbook book = TwoDays();
   ASSERT_EQ(book.GetEntries().size(), 2u);
   const LogbookExportHtml html(book, 0.0f);
   const scratch::Folder dir("html");
   const std::string path = dir.Path() + "/" + html.SuggestFileName("OK-ABC", FileName::Long);
   EXPECT_EQ(html.SuggestFileName("OK-ABC", FileName::Long), "OK-ABC-05.07.24.html");
   // Without a designation the short form puts the date as year, month, day. Both forms take the
   // date of the newest entry.
   EXPECT_EQ(html.SuggestFileName("", FileName::Short), "LB240705.htm");
   file::FileQt out;
   ASSERT_TRUE(out.Open(path, file::FileQt::Mode::Write));
   ASSERT_TRUE(html.Create(out, ring.logger, false, "OK-ABC & Co"));
   const std::string page = ReadText(path);
   // The offset pins the length of everything before the heading without spelling it out; adding
   // or removing a character there moves it.
   EXPECT_EQ(page.find("<h3>"), 708u);
   EXPECT_NE(page.find("<h3>Logbook: from 03.07.24 to 05.07.24</h3>Aircraft designation: OK-ABC &amp; Co<br>"
                       "<table class=\"tg\">\n"),
             std::string::npos);
   // Likewise pins the length from the table tag to the first row that begins with a td cell,
   // which takes in the title row.
   EXPECT_EQ(page.find("<tr>\n<td", page.find("<h3>")) - page.find("<table"), 467u);
   // Row 1 is the newest entry.
   EXPECT_NE(page.find("<tr>\n<td class=\"tg-031e\">1</td><td class=\"tg-031e\">05.07.24</td>"
                       "<td class=\"tg-031e\">Jones</td><td class=\"tg-031e\">-</td>"
                       "<td class=\"tg-031e\">10:00<br>11:00</td><td class=\"tg-031e\">10:20<br>11:45</td>"
                       "<td class=\"tg-031e\">00:20:00<br>00:45:00<br>[<b>01:05:00</b>]</td>"
                       "<td class=\"tg-031e\">15.0</td><td class=\"tg-031e\">09:50</td>"
                       "<td class=\"tg-031e\">11:50</td><td class=\"tg-031e\">02:00:00</td>"
                       "<td class=\"tg-031e\">30.0</td></tr>\n"),
             std::string::npos)
      << page;
   // Pilot names are text, never markup.
   EXPECT_NE(page.find("<td class=\"tg-vn4c\">&lt;b&gt;Smith&lt;/b&gt;</td><td class=\"tg-vn4c\">-</td>"),
             std::string::npos);
   EXPECT_TRUE(page.ends_with("</table>\n</body>\n</html>\n"));

   if (!peer::Available("xmllint")) {
      GTEST_SKIP() << "xmllint missing";
   }
   // tr[2] is the first entry, as the title row comes before it. The name sits in the pilot column
   // although its field in "|Jones" is the second: the empty first field isn't shown here.
   const std::optional<QByteArray> text = peer::Run(
      "xmllint", {"--html", "--xpath", "string(//tr[2]/td[3])", QString::fromStdString(path)}, {});
   ASSERT_TRUE(text.has_value());
   EXPECT_EQ(text->trimmed().toStdString(), "Jones");
   // Two entries of 12 cells each; the title row adds none to the count.
   const std::optional<QByteArray> cells = peer::Run(
      "xmllint", {"--html", "--xpath", "count(//td)", QString::fromStdString(path)}, {});
   ASSERT_TRUE(cells.has_value());
   EXPECT_EQ(cells->trimmed().toStdString(), "24");
}

TEST(LogbookExportHtml, LocalTimeNamesAndFailures)
{
   TotalsRing ring;
   // With an offset of 7200 s, 23:30 and 23:50 UTC become 01:30 and 01:50 of the next day, so the
   // date cell has to move along with the times.
   const Logbook late({MakeEvent(5, 0x12, At(2024, 7, 5, 23, 30)), MakeEvent(6, 0x04, At(2024, 7, 5, 23, 50))}, true);
   StringFile local;
   ASSERT_TRUE(LogbookExportHtml(late, 7200.0f).Create(local, ring.logger, true, ""));
   EXPECT_NE(local.text.find("<td class=\"tg-031e\">06.07.24</td><td class=\"tg-031e\">-</td>"
                             "<td class=\"tg-031e\">-</td><td class=\"tg-031e\">01:30</td>"
                             "<td class=\"tg-031e\">01:50</td>"),
             std::string::npos)
      << local.text;
   // A single entry and no designation: the heading has neither a date range nor an aircraft line.
   EXPECT_NE(local.text.find("<h3>Logbook</h3><table"), std::string::npos);

   // A designation is kept to a safe set of characters in a file name.
   const LogbookExportHtml html(late, 0.0f);
   // Each replaced character gives one underscore: two dots, a slash, the space and the second
   // slash.
   EXPECT_EQ(html.SuggestFileName("../OK ABC/x", FileName::Long), "___OK_ABC_x-05.07.24.html");
   // A full stick, a failed close, an empty logbook: no success.
   StringFile full(1000);
   // The offsets checked in the test above, 708 and 467, add up to more than 1000, so the space
   // ends before the first entry row.
   EXPECT_FALSE(html.Create(full, ring.logger, false, ""));
   StringFile unclosable;
   unclosable.failClose = true;
   EXPECT_FALSE(html.Create(unclosable, ring.logger, false, ""));
   StringFile untouched;
   // Has to fail before anything is written, as the text stays empty.
   EXPECT_FALSE(LogbookExportHtml(Logbook(), 0.0f).Create(untouched, ring.logger, false, ""));
   EXPECT_TRUE(untouched.text.empty());
}

} // namespace
