// logbook: reads a stored flight log (never writes it) and lists its
// logbook, shows an entry's statistics or messages, or exports an entry as
// KML or TAB and the logbook as HTML into the USB stick's folder.

#include "foundation/system/CommandLine.h"
#include "foundation/system/RootedPath.h"
#include "foundation/text/Format.h"
#include "logger/Log2Logger.h"
#include "logger/export/Log2ExportFile.h"
#include "logger/export/Log2ExportKML.h"
#include "logger/export/Log2ExportTab.h"
#include "logger/export/Log2LogbookExportHtml.h"
#include "logger/export/Log2Statistics.h"
#include "logger/logbook/Log2Logbook.h"
#include "logger/logbook/Log2TableExtraction.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Both the divisor that turns the file size into a page count and the size a page buffer must have
// in Read. RunLogbook gives the logger the same value, so the two sides agree on where page n
// starts.
constexpr std::uint32_t LogbookPageSize = 512;
// As many events as the logbook dialogs read.
constexpr std::uint32_t LogbookMaxEvents = 5000;

// The log read only: a file or block device of 512-byte pages.
class ReadOnlyLog : public logger2::base::AbstractStorage
{
public:
   // A failed open throws nothing: m_fd stays negative and m_pages 0, so IsSystemReady reports
   // false and RunLogbook prints its error.
   explicit ReadOnlyLog(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
   {
      if (m_fd >= 0) {
         // Seeking to the end also gives the size of a block device, for which stat reports 0. A
         // failed seek returns -1 and counts as no pages.
         const off_t size = ::lseek(m_fd, 0, SEEK_END);
         // Rounds down, so a partial page at the end stays out of reach: 1300 bytes make 2 pages
         // and the last 276 bytes are never read.
         m_pages = size > 0 ? static_cast<std::uint32_t>(size / LogbookPageSize) : 0;
      }
   }
   ~ReadOnlyLog() override
   {
      if (m_fd >= 0) {
         ::close(m_fd);
      }
   }
   // The object owns the descriptor; a copy would close it a second time.
   ReadOnlyLog(const ReadOnlyLog&) = delete;
   ReadOnlyLog& operator=(const ReadOnlyLog&) = delete;

   bool IsSystemReady() const override { return m_fd >= 0 && m_pages > 0; }
   bool Write(std::uint32_t, const logger2::base::Page&) override { return false; }
   bool Read(std::uint32_t position, logger2::base::Page& page) override
   {
      // The size check comes before the read because pread puts 512 bytes into the page's buffer
      // whatever its size.
      if (page.GetSize() != LogbookPageSize || position >= m_pages) {
         return false;
      }
      // Widened before the multiplication: in 32 bits, page 8388608 times 512 would wrap to 0 and
      // read the first page.
      const auto at = static_cast<off_t>(position) * LogbookPageSize;
      // pread takes its own offset, so reads depend on no file position left by an earlier call. A
      // short read counts as a failure, so a partly filled page is never reported as good.
      return ::pread(m_fd, page.GetBytes().data(), LogbookPageSize, at) == static_cast<ssize_t>(LogbookPageSize);
   }
   std::uint32_t GetPageCount() const override { return m_pages; }

private:
   int m_fd;
   std::uint32_t m_pages = 0;
};

// The entry numbers count from 1, which leaves 0 free to mean that the option was not given.
// RunLogbook relies on this to choose between listing and exporting.
struct LogbookOptions
{
   // Only the defaults go through RootedPath; a path given with --log or --out is used as typed.
   std::string log = common::RootedPath("/tmp/flightlog.raw");
   std::string out = common::RootedPath("/tmp/sda1"); // the USB stick
   bool engine = false;                               // the engine logbook
   std::uint32_t stats = 0;
   std::uint32_t messages = 0;
   std::uint32_t kml = 0;
   std::uint32_t tab = 0;
   bool html = false;
   // Kept apart from offsetSecs so that "--local 0" still asks for local times, with an offset of
   // zero.
   bool local = false;
   int offsetSecs = 0;
   std::string designation;
};

void PrintLogbookUsage()
{
   std::fputs("usage: logbook [--log FILE] [--out FOLDER] [--engine] [--stats N] [--messages N]\n"
              "               [--kml N] [--tab N] [--html [--designation TEXT] [--local SECONDS]]\n"
              "  lists the logbook of the flight log (default <root>/tmp/flightlog.raw);\n"
              "  N is an entry's number in the list; exports go to the USB stick's folder\n"
              "  (default <root>/tmp/sda1). --engine lists the engine logbook (entries\n"
              "  without flight too). --local gives the HTML times with that offset.\n",
              stderr);
}

// Returns nothing for an unknown option or a refused number, and main then prints the usage. Where
// an option is repeated, the last value stands.
std::optional<LogbookOptions> ParseLogbookOptions(int argc, char** argv)
{
   LogbookOptions o;
   common::CommandLine args(argc, argv);
   while (args.Next()) {
      // The entry numbers, 1 and up.
      bool numbered = false;
      // Each name is paired with the address of its field in o, so one loop body serves the four
      // numbered options.
      for (const auto& [name, field] : {std::pair{"--stats", &o.stats}, std::pair{"--messages", &o.messages},
                                        std::pair{"--kml", &o.kml}, std::pair{"--tab", &o.tab}}) {
         // Two answers in one: the optional tells whether the current argument is this option, and
         // ok whether its number was accepted. A bad number must end the parse here, not be tried
         // as another option.
         if (auto n = args.Unsigned(name, 1)) {
            if (!n->ok) {
               return std::nullopt;
            }
            *field = n->value;
            numbered = true;
            break;
         }
      }
      // The break above leaves only the inner loop. Without this step a handled option would go on
      // to the chain below, whose last branch rejects the command line.
      if (numbered) {
         continue;
      }
      if (auto v = args.Value("--log")) {
         o.log = std::string(*v);
      } else if (auto out = args.Value("--out")) {
         o.out = std::string(*out);
      } else if (args.Flag("--engine")) {
         o.engine = true;
      } else if (args.Flag("--html")) {
         o.html = true;
      } else if (auto d = args.Value("--designation")) {
         // Held in o until the HTML export, where it goes into both the file name and the
         // document.
         o.designation = std::string(*d);
      } else if (auto local = args.Unsigned("--local", 0, 14 * 3600)) {
         // The offset runs from 0 to 14 hours, that is 50400 seconds.
         if (!local->ok) {
            return std::nullopt;
         }
         o.local = true;
         o.offsetSecs = static_cast<int>(local->value);
      } else {
         return std::nullopt;
      }
   }
   return o;
}

std::string TimeText(const logger2::base::Event& e)
{
   return common::FormatTime(e.GetDateTime(), common::TimeFormat::HHms);
}

// The number printed first is the one Extract takes for --stats, --messages, --kml and --tab, so
// both must walk GetEntries in the same order and count from 1.
void ListEntries(const logger2::Logbook& book)
{
   if (book.IsEmpty()) {
      std::puts("Logbook is empty.");
      return;
   }
   std::size_t n = 0;
   for (const logger2::LogbookEntry& e : book.GetEntries()) {
      const auto takeoff = e.GetFirstTakeoff();
      const auto landing = e.GetLastLanding();
      const auto start = e.GetFirstEngineStart();
      const auto stop = e.GetLastEngineStop();
      // The strings behind the c_str() pointers are temporaries that live until printf returns, so
      // they must stay inside this one expression. An entry without a takeoff, landing, engine
      // start or stop shows "-" in its place.
      std::printf("%zu  %s  flights %zu  %s-%s  flight %s  engine %s-%s  run %s  %s\n", ++n,
                  common::FormatDate(e.GetDateTime(), common::DateFormat::TwoDigitYear).c_str(), e.GetFlights().size(),
                  takeoff ? TimeText(*takeoff).c_str() : "-", landing ? TimeText(*landing).c_str() : "-",
                  common::FormatSecs(static_cast<int>(e.GetTotalFlightTime()), common::ShowSeconds::Yes,
                                     common::ShowLeadZero::Yes)
                     .c_str(),
                  start ? TimeText(*start).c_str() : "-", stop ? TimeText(*stop).c_str() : "-",
                  common::FormatSecs(static_cast<int>(e.GetTotalEngineTime()), common::ShowSeconds::Yes,
                                     common::ShowLeadZero::Yes)
                     .c_str(),
                  book.SuggestFileName(e, logger2::FileName::Long).c_str());
   }
}

// The entry is a pointer into the logbook's own list, so the logbook must outlive this result. The
// table is held by value.
struct EntryTable
{
   const logger2::LogbookEntry* entry = nullptr;
   logger2::base::TimeSeriesTable table;
};

// Entry n (counted from 1) and its extracted table; nothing, with the
// message, when there is no such entry or it holds no data.
std::optional<EntryTable> Extract(const logger2::Logger& logger, const logger2::EventList& events,
                                  const logger2::Logbook& book, std::uint32_t number)
{
   // Zero is refused before the subtraction below, where it would wrap to 4294967295. With 3
   // entries, 1 to 3 pass and number 3 reads index 2.
   if (number == 0 || number > book.GetEntries().size()) {
      std::fprintf(stderr, "Error: the logbook has no entry %u.\n", number);
      return std::nullopt;
   }
   EntryTable result{&book.GetEntries()[number - 1], {}};
   result.table = logger2::ExtractTable(logger, *result.entry, events.position, {});
   // Reported before the check for an empty table, so a user whose entry has lost all its pages
   // sees the cause as well as the result. Damage alone does not stop the export.
   if (result.table.GetSkippedPages() != 0) {
      std::fprintf(stderr, "Warning: %u damaged page(s) of the entry were left out.\n", result.table.GetSkippedPages());
   }
   if (result.table.IsEmpty()) {
      std::puts("Error: Selected logbook entry is either empty or not accessible.");
      return std::nullopt;
   }
   return result;
}

// Process must succeed before the fields of s are read. The factors turn metres per second into
// km/h (50 gives 180.0), metres into kilometres, and a fuel flow per second into one per hour
// (0.005 gives 18.00).
void PrintStatistics(const logger2::LogbookEntry& entry, const logger2::base::TimeSeriesTable& table)
{
   logger2::exprt::CollectStatistics s(entry, table);
   if (!s.Process()) {
      std::puts("Error: Fail to collect statistics.");
      return;
   }
   std::printf("Distance %.1f km\nAverage ground speed %.1f km/h\nMax IAS %.1f km/h\nMax GS %.1f km/h\n"
               "Altitude %.0f to %.0f m\nAcc z %.2f to %.2f m/s2\nMax RPM %.0f\nMax rotor RPM %.0f\n"
               "Max oil temperature %.1f C\nMax coolant temperature %.1f C\nMax CHT %.1f C\n"
               "Fuel used %.1f l\nAverage fuel flow %.2f l/h\n",
               s.distance / 1000.0, s.GetAvgGS() * 3.6, s.maxIAS * 3.6, s.maxGS * 3.6, s.minAltitude, s.maxAltitude,
               s.minAccZ, s.maxAccZ, s.maxRPM, s.maxRotorRPM, s.maxOilTemperature, s.maxCoolantTemperature, s.maxCHT,
               s.maxFuelUsed, s.GetAvgFuelFlow() * 3600.0);
}

void PrintMessages(const logger2::base::TimeSeriesTable& table)
{
   if (table.GetMessages().empty()) {
      std::puts("No messages to show.");
      return;
   }
   for (const logger2::base::MessagePoint& m : table.GetMessages()) {
      // Stays empty for content that is none of the three types below; the line is still printed
      // with its time.
      std::string text;
      if (const auto* s = std::get_if<logger2::data::String>(&m.content)) {
         text = std::string(logger2::data::String::GetText(s->id)) + ": " + s->text;
      } else if (const auto* msg = std::get_if<logger2::data::Message>(&m.content)) {
         text = "Message " + std::to_string(msg->id) + ": " + msg->text;
      } else if (const auto* ack = std::get_if<logger2::data::Ackwnoledge>(&m.content)) {
         text = "Acknowledged " + std::to_string(ack->id);
      }
      std::printf("%9.1f s  %s\n", static_cast<double>(m.time), text.c_str());
   }
}

// Writes one export into the stick's folder; a failed one leaves no file.
template <typename Write>
bool ExportTo(const std::filesystem::path& path, const char* failure, Write&& write)
{
   // The caller's failure text is used only when the writing fails; a file that cannot be opened
   // gets its own message with the path.
   switch (logger2::exprt::WriteExportFile(path, write)) {
   case logger2::exprt::ExportFileResult::OpenFailed:
      std::printf("Error: Failed to open the export file %s!\n", path.string().c_str());
      return false;
   case logger2::exprt::ExportFileResult::WriteFailed:
      std::puts(failure);
      return false;
   case logger2::exprt::ExportFileResult::Done:
      break;
   }
   return true;
}

// Handles the requests in a fixed order: statistics, messages, KML, TAB, HTML. A failed one is
// remembered in ok and the following ones still run, except that a missing output folder or an
// empty logbook for the HTML ends the run at once.
int RunLogbook(const LogbookOptions& o)
{
   // The logger takes ownership of the storage. The book and the extracted tables are built from
   // it below, so it is declared first and destroyed last.
   logger2::Logger logger(LogbookPageSize, std::make_unique<ReadOnlyLog>(o.log), nullptr);
   // The search reads about log2(pages) pages; without an assembly the
   // logger writes nothing.
   for (int i = 0; i < 1000 && logger.GetState() == logger2::Logger::State::StartSearch; ++i) {
      logger.Update();
      // An unreadable or empty log never becomes ready, so waiting longer is useless. The state is
      // then still StartSearch and the check below reports it. The limit of 1000 steps ends a
      // search that makes no progress.
      if (!logger.GetRing().IsSystemReady()) {
         break;
      }
   }
   if (logger.GetState() != logger2::Logger::State::Running) {
      std::fprintf(stderr, "Error: cannot read the flight log %s.\n", o.log.c_str());
      return 1;
   }
   const logger2::EventList events = logger.MakeEvents(LogbookMaxEvents, {});
   // The second argument is the inverse of --engine, because the engine logbook also holds entries
   // without flight. Entry numbers therefore depend on the flag: pass --engine to an export if the
   // number came from a list made with it.
   const logger2::Logbook book(events.events, !o.engine);
   const bool exports = o.stats != 0 || o.messages != 0 || o.kml != 0 || o.tab != 0 || o.html;
   if (!exports) {
      ListEntries(book);
      return 0;
   }
   bool ok = true;
   if (o.stats != 0) {
      const auto found = Extract(logger, events, book, o.stats);
      ok = found.has_value();
      if (found) {
         PrintStatistics(*found->entry, found->table);
      }
   }
   if (o.messages != 0) {
      const auto found = Extract(logger, events, book, o.messages);
      // Extract has already run when ok is combined, so an earlier failure is kept without
      // skipping this request.
      ok = found.has_value() && ok;
      if (found) {
         PrintMessages(found->table);
      }
   }
   const std::filesystem::path out(o.out);
   // Checked only when a file is to be written, so listing, statistics and messages work without a
   // stick.
   if ((o.kml != 0 || o.tab != 0 || o.html) && !std::filesystem::is_directory(out)) {
      std::fprintf(stderr, "Error: no USB stick at %s.\n", o.out.c_str());
      return 1;
   }
   for (const auto& [n, extension, failure] : {std::tuple{o.kml, ".kml", "Error: Failed to process KML."},
                                               std::tuple{o.tab, ".tab", "Error: Failed to process TAB."}}) {
      if (n == 0) {
         continue;
      }
      // Extracted anew for each format, since --kml and --tab may name different entries.
      const auto found = Extract(logger, events, book, n);
      if (!found) {
         ok = false;
         // Goes on to the next format, so a bad --kml number does not prevent a valid --tab.
         continue;
      }
      const logger2::LogbookEntry& entry = *found->entry;
      // The stem is the name ListEntries shows for the entry, so a file can be matched to its line
      // in the list.
      const std::filesystem::path path = out / (book.SuggestFileName(entry, logger2::FileName::Long) + extension);
      const bool kml = std::string_view(extension) == ".kml";
      // The lambda holds references to entry and found; it runs inside ExportTo, while both are
      // alive.
      const bool done = ExportTo(path, failure, [&](file::AbstractFile& file) {
         return kml ? logger2::exprt::ExportKML(file, entry, found->table).Process()
                    : logger2::exprt::ExportTab(file, entry, found->table).Process();
      });
      if (done) {
         std::printf("Success: Log saved to file:\n%s\n", path.string().c_str());
      }
      ok = done && ok;
   }
   if (o.html) {
      const logger2::exprt::LogbookExportHtml html(book, static_cast<float>(o.offsetSecs));
      // No file is made from an empty logbook, and the exit code is 1, whereas merely listing an
      // empty one returns 0.
      if (book.IsEmpty()) {
         std::puts("Logbook is empty.");
         return 1;
      }
      const std::filesystem::path path = out / html.SuggestFileName(o.designation, logger2::FileName::Long);
      const bool done = ExportTo(path, "Error: Logbook export failed.",
                                 [&](file::AbstractFile& file) { return html.Create(file, logger, o.local, o.designation); });
      if (done) {
         std::printf("Success: Logbook was exported!\n%s\n", path.string().c_str());
      }
      ok = done && ok;
   }
   return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
   // Built before the options are parsed because Qt removes the arguments it recognises from argv.
   // It also keeps a reference to argc, which has to stay valid as long as app exists.
   const QCoreApplication app(argc, argv);
   const std::optional<LogbookOptions> options = ParseLogbookOptions(argc, argv);
   if (!options) {
      PrintLogbookUsage();
      // 2 stands for a command line that was not understood, 1 for a log, entry or export that
      // failed.
      return 2;
   }
   return RunLogbook(*options);
}
