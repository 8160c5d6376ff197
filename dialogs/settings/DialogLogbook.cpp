/*
 * Runs the two logbook dialogs, one for flights and one for engine runs, and the exports and
 * detail views behind their rows. ScanAndRun reads the events from the logger, and the dialog
 * builds a logbook from them whose entries its rows point to. The position from the same scan is
 * kept, since extracting a flight's data needs it again. Actions that write to the stick claim it
 * first, then mount it, then write. Messages to the pilot go through LogbookHost::Post, and a
 * missing logger, filesystem, clock or options object is an expected case.
 */
#include "dialogs/settings/DialogLogbook.h"

#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/settings/DialogLogMessages.h"
#include "dialogs/settings/DialogLogStatistics.h"
#include "foundation/text/Format.h"
#include "foundation/time/Clock.h"
#include "logger/Log2Logger.h"
#include "logger/export/Log2ExportFile.h"
#include "logger/export/Log2ExportKML.h"
#include "logger/export/Log2ExportTab.h"
#include "logger/export/Log2LogbookExportHtml.h"
#include "logger/export/Log2Statistics.h"
#include "logger/logbook/Log2TableExtraction.h"
#include "options/Options.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

#include <QDebug>

#include <fmt/format.h>

namespace dialog {

namespace {

// The events the logbook dialogs read at most.
constexpr std::uint32_t MaxEvents = 5000;

std::string Time(float seconds, common::ShowSeconds showSeconds)
{
   // Fractions of a second are cut, so 59.9 counts as 59.
   return common::FormatSecs(static_cast<int>(seconds), showSeconds, common::ShowLeadZero::Yes);
}

// An event's time of day in whole seconds, local when asked.
float DaySeconds(const logger2::base::Event& event, const common::Clock& clock, bool local)
{
   const auto seconds = static_cast<float>(event.GetDateTime().ms / 1000);
   return local ? clock.ConvertToLocal(seconds) : seconds;
}

// Scans the log behind the progress window, then runs the dialog when it
// has rows.
template <typename Dialog>
void ScanAndRun(const LogbookHost& host, QWidget* parent)
{
   // Stays empty without a logger; the dialog is then built from no events, gets no rows and ends
   // in the same message as an empty log.
   logger2::EventList list;
   if (host.logger != nullptr) {
      DialogProgress progress(QStringLiteral("Logbook"), QStringLiteral("Scanning logs..."), nullptr, host.wait);
      progress.show();
      progress.raise();
      // The callback refers to the local progress window, so it must not be used after this
      // function has returned.
      list = host.logger->MakeEvents(MaxEvents, [&progress](int percent) { progress.SetProgress(percent); });
      progress.hide();
      progress.close();
   }
   Dialog dialog(host, list.events, list.position, parent);
   // The constructor has already filled the tree, so the row count tells whether there is anything
   // to show. The event count would not, since events need not add up to an entry.
   if (dialog.GetTree()->topLevelItemCount() > 0) {
      dialog.exec();
   } else {
      host.Post("Logbook is empty.");
   }
}

// Opens the stick for writing: its folder, or nothing when it cannot be
// (the pilot has been told).
std::optional<std::filesystem::path> StickFolder(core::StickAction& stick, const LogbookHost& host)
{
   switch (stick.MountRW()) {
   case core::Filesystem::StepResult::Busy: return std::nullopt;
   case core::Filesystem::StepResult::Failed:
      host.filesystem->PostMessage(core::MountGuard::WriteAccessFailed(*host.filesystem, core::Filesystem::Type::Usb));
      return std::nullopt;
   case core::Filesystem::StepResult::Done: break;
   }
   // A mount that succeeded may be gone again, so the folder is given out only after this second
   // look.
   if (!stick.StillMounted()) {
      return std::nullopt; // told
   }
   return stick.Folder();
}

} // namespace

void LogbookHost::Post(const std::string& text) const
{
   // Calling an empty std::function throws, so a host without one stays silent instead.
   if (post) {
      post(text);
   }
}

bool LogbookHost::IsLocalTime() const
{
   // Without options the answer is false and times are shown unconverted.
   return options != nullptr && options->tarvoMisc.logbookLocalTime;
}

logger2::base::TimeSeriesTable ExtractTable(const LogbookHost& host, const logger2::LogbookEntry& entry,
                                            std::uint32_t position, QWidget* parent)
{
   logger2::base::TimeSeriesTable table;
   // Without a logger the table stays empty and falls into the error message below.
   if (host.logger != nullptr) {
      DialogProgress progress(QStringLiteral("Logger"), QStringLiteral("Extracting selected flight."), parent,
                              host.wait);
      progress.show();
      progress.raise();
      table = logger2::ExtractTable(*host.logger, entry, position,
                                    [&progress](int percent) { progress.SetProgress(percent); });
      progress.hide();
      progress.close();
   }
   // One test covers a missing logger and an extraction that brought nothing. The empty table is
   // still returned, so callers have to test it again and stop, without a message of their own.
   if (table.IsEmpty()) {
      host.Post("Error: Selected logbook entry is either empty or not accessible.");
   }
   return table;
}

void ExportEntry(const LogbookHost& host, const logger2::Logbook& logbook, const logger2::LogbookEntry& entry,
                 std::uint32_t position, Extract extract, QWidget* parent)
{
   if (host.filesystem == nullptr) {
      return;
   }
   // Held before the flight is read out: its wait lets other keys run.
   core::StickAction stick(host.filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   const logger2::base::TimeSeriesTable table = ExtractTable(host, entry, position, parent);
   if (table.IsEmpty()) {
      return;
   }
   // Mounted only after the extraction, so a flight that cannot be read ends before the stick is
   // opened for writing.
   const std::optional<std::filesystem::path> folder = StickFolder(stick, host);
   if (!folder) {
      return;
   }
   const std::string name = logbook.SuggestFileName(entry, logger2::FileName::Long);
   using logger2::exprt::ExportFileResult;
   // The wanted formats are bits, tested one by one, so a caller can ask for either file or both.
   // A KML error is posted but does not stop the tab file, which is still tried.
   if ((extract & ExtractKML) != 0) {
      const ExportFileResult result = logger2::exprt::WriteExportFile(
         *folder / (name + ".kml"),
         [&](file::AbstractFile& file) { return logger2::exprt::ExportKML(file, entry, table).Process(); });
      if (result == ExportFileResult::OpenFailed) {
         host.Post("Error: Failed to open the kml log file!");
      } else if (result == ExportFileResult::WriteFailed) {
         host.Post("Error: Failed to process KML.");
      }
   }
   if ((extract & ExtractTab) != 0) {
      const ExportFileResult result = logger2::exprt::WriteExportFile(
         *folder / (name + ".tab"),
         [&](file::AbstractFile& file) { return logger2::exprt::ExportTab(file, entry, table).Process(); });
      // Success is announced only in this block, so an export of both formats does not give two
      // success messages.
      if (result == ExportFileResult::OpenFailed) {
         host.Post("Error: Failed to open the tab log file!");
      } else {
         host.Post(result == ExportFileResult::Done ? "Success: Log saved to file:\n" + name
                                                    : std::string("Error: Failed to process TAB."));
      }
   }
}

void MenuItemLog2::Refresh(const common::Clock& clock, bool local)
{
   const std::optional<logger2::base::Event> takeoff = m_entry->GetFirstTakeoff();
   const std::optional<logger2::base::Event> landing = m_entry->GetLastLanding();
   // The text needs both ends of the flight; without one of them the row is left as it was.
   if (!takeoff || !landing) {
      return;
   }
   const std::string& pilot = takeoff->GetPilot();
   SetInfoTop(pilot.empty() ? QStringLiteral("--") : QString::fromStdString(pilot));
   const common::DateTime date = local ? clock.ConvertToLocal(m_entry->GetDateTime()) : m_entry->GetDateTime();
   SetTitle(QString::fromStdString(common::FormatDate(date, common::DateFormat::FourDigitYear)));
   // The figure after the colon is the entry's own total flight time, not the difference of the
   // two times in front, which belong to the first takeoff and the last landing. An entry with
   // three flights ends in " [3]", one with a single flight has no such suffix.
   std::string text = "TO " + Time(DaySeconds(*takeoff, clock, local), common::ShowSeconds::No) + ", LA "
                    + Time(DaySeconds(*landing, clock, local), common::ShowSeconds::No) + ": "
                    + Time(m_entry->GetTotalFlightTime(), common::ShowSeconds::Yes);
   if (m_entry->GetFlights().size() > 1) {
      text += fmt::format(" [{}]", m_entry->GetFlights().size());
   }
   SetDescription(QString::fromStdString(text));
}

// The flightsOnly argument is what sets the two logbooks apart: the flight dialog passes true, the
// engine dialog false.
DialogLogbookBase::DialogLogbookBase(const QString& title, LogbookHost host,
                                     const std::vector<logger2::base::Event>& events, std::uint32_t position,
                                     bool flightsOnly, QWidget* parent)
   : DialogMenuBase(title, parent), m_host(std::move(host)), m_logbook(events, flightsOnly), m_position(position)
{
}

DialogLogbook2::DialogLogbook2(LogbookHost host, const std::vector<logger2::base::Event>& events,
                               std::uint32_t position, QWidget* parent)
   : DialogLogbookBase(Title<DialogLogbook2, Id::Logbook>(), std::move(host), events, position, true, parent)
{
   // Left to the derived constructor, since the base constructor runs too early to reach a derived
   // class's UpdateMenu.
   UpdateMenu();
}

void DialogLogbook2::Execute(const LogbookHost& host, QWidget* parent)
{
   ScanAndRun<DialogLogbook2>(host, parent);
}

void DialogLogbook2::Install(Registry& registry, const LogbookHost& host)
{
   // The handler runs the whole dialog itself and answers Accepted whatever happened, even when
   // the logbook was empty. It keeps its own copy of the host.
   registry.Register<Id::Logbook>([host](const Request<Id::Logbook>&, QWidget* parent) {
      Execute(host, parent);
      return Result<Id::Logbook>{QDialog::Accepted};
   });
   // These two dialogs need the data of one extracted flight, so ShowStatistics and ShowMessages
   // open them through their own Execute.
   registry.RegisterOpener(Id::LogStatistics);
   registry.RegisterOpener(Id::LogMessages);
}

void DialogLogbook2::UpdateMenu()
{
   GetTree()->Clear();
   const bool local = m_host.IsLocalTime();
   // A copy, or a default clock when the host has none, so the loop needs no further null test.
   const common::Clock clock = m_host.clock != nullptr ? *m_host.clock : common::Clock();
   const std::vector<logger2::LogbookEntry>& entries = m_logbook.GetEntries();
   // Walked backwards, so the logbook's last entry is at the top. Each row keeps the address of
   // its entry, so the vector must not change while the rows exist.
   for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      auto* row = new MenuItemLog2(&*entry);
      row->SetType(menu::type::Info);
      row->Refresh(clock, local);
      GetTree()->AddRow(row);
   }
}

void DialogLogbook2::Handle(const menu::MenuItemBase* row)
{
   const auto* flight = dynamic_cast<const MenuItemLog2*>(row);
   if (flight == nullptr) {
      return;
   }
   DialogListSelect select(QStringLiteral("Select"), this);
   // The numbers only tie a choice to the switch below and do not follow the order on screen. A
   // new action needs a free number and a case of its own.
   select.AddItem(QStringLiteral("Export logbook to USB"), 2, icon::Id::CopyLogbookUSB);
   select.AddItem(QStringLiteral("Export flight to USB"), 1, icon::Id::CopyFlightUSB);
   select.AddItem(QStringLiteral("Show statistics"), 3, icon::Id::Statistics);
   select.AddItem(QStringLiteral("Show messages"), 4, icon::Id::ShowMessages);
   // 1 is the value of QDialog::Accepted; with another result no action runs.
   if (select.exec() != 1) {
      return;
   }
   const logger2::LogbookEntry& entry = *flight->GetEntry();
   switch (select.GetSelectedData().toInt()) {
   case 1: ExportEntry(entry); break;
   case 2: ExportLogbook(); break;
   case 3: ShowStatistics(entry); break;
   case 4: ShowMessages(entry); break;
   default: break;
   }
}

void DialogLogbook2::ExportEntry(const logger2::LogbookEntry& entry)
{
   // The qualifier is needed: inside the class the plain name finds the member with one argument,
   // which hides the free function.
   dialog::ExportEntry(m_host, m_logbook, entry, m_position, ExtractBoth, this);
}

void DialogLogbook2::ExportLogbook()
{
   if (m_host.filesystem == nullptr || m_host.logger == nullptr) {
      return;
   }
   // Claimed, mounted and written in the same order as a flight export, but with no extraction in
   // between, as the logbook is already in memory.
   core::StickAction stick(m_host.filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   const std::optional<std::filesystem::path> folder = StickFolder(stick, m_host);
   if (!folder) {
      return;
   }
   // Without options the offset is 0 and the designation empty, and the export still goes ahead.
   const float offset = m_host.options != nullptr ? static_cast<float>(m_host.options->units.timeZoneOffset) : 0.0f;
   const std::string designation = m_host.options != nullptr ? m_host.options->aircraft.designation : std::string();
   const logger2::exprt::LogbookExportHtml html(m_logbook, offset);
   const bool local = m_host.IsLocalTime();
   using logger2::exprt::ExportFileResult;
   const ExportFileResult result = logger2::exprt::WriteExportFile(
      *folder / html.SuggestFileName(designation, logger2::FileName::Long),
      [&](file::AbstractFile& file) { return html.Create(file, *m_host.logger, local, designation); });
   if (result == ExportFileResult::OpenFailed) {
      m_host.Post("Error: Failed to open the logbook export file!");
   } else {
      m_host.Post(result == ExportFileResult::Done ? "Success: Logbook was exported!"
                                                   : "Error: Logbook export failed.");
   }
}

void DialogLogbook2::ShowStatistics(const logger2::LogbookEntry& entry)
{
   const logger2::base::TimeSeriesTable table = ExtractTable(m_host, entry, m_position, this);
   if (table.IsEmpty()) {
      return;
   }
   logger2::exprt::CollectStatistics statistics(entry, table);
   // Process has to succeed before the figures are shown, and the || keeps Execute from running
   // when it did not. Execute returns false for an entry without flights, so that case gets the
   // same message.
   if (!statistics.Process() || !DialogLogStatistics::Execute(statistics, m_host, this)) {
      m_host.Post("Error: Fail to collect statistics.");
   }
}

void DialogLogbook2::ShowMessages(const logger2::LogbookEntry& entry)
{
   const logger2::base::TimeSeriesTable table = ExtractTable(m_host, entry, m_position, this);
   if (table.IsEmpty()) {
      return;
   }
   // No return is needed after the message: Execute finds the same empty list and shows nothing.
   if (table.GetMessages().empty()) {
      m_host.Post("No messages to show.");
   }
   DialogLogMessages::Execute(table, this);
}

DialogLogbookEngine2::DialogLogbookEngine2(LogbookHost host, const std::vector<logger2::base::Event>& events,
                                           std::uint32_t position, QWidget* parent)
   : DialogLogbookBase(Title<DialogLogbookEngine2, Id::LogbookEngine>(), std::move(host), events, position, false,
                       parent)
{
   UpdateMenu();
}

void DialogLogbookEngine2::Execute(const LogbookHost& host, QWidget* parent)
{
   ScanAndRun<DialogLogbookEngine2>(host, parent);
}

void DialogLogbookEngine2::Install(Registry& registry, const LogbookHost& host)
{
   registry.Register<Id::LogbookEngine>([host](const Request<Id::LogbookEngine>&, QWidget* parent) {
      Execute(host, parent);
      return Result<Id::LogbookEngine>{QDialog::Accepted};
   });
}

void DialogLogbookEngine2::UpdateMenu()
{
   GetTree()->Clear();
   const bool local = m_host.IsLocalTime();
   const common::Clock clock = m_host.clock != nullptr ? *m_host.clock : common::Clock();
   const std::vector<logger2::LogbookEntry>& entries = m_logbook.GetEntries();
   int rows = 0;
   for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      const std::optional<logger2::base::Event> start = entry->GetFirstEngineStart();
      const std::optional<logger2::base::Event> stop = entry->GetLastEngineStop();
      // The title and the log hours need both ends, so an entry without an engine start or stop
      // gets no row at all.
      if (!start || !stop) {
         continue;
      }
      // Only rows really added are counted, so skipped entries do not use up the limit. As the
      // walk runs backwards, the limit drops entries from the front of the logbook.
      if (rows >= MaxRows) {
         break;
      }
      // Stays as the title when the date is invalid; the row is still listed, and its log hours
      // tell it apart from others.
      QString title = QStringLiteral("Unknown date/time");
      if (logger2::base::IsValidDateTime(entry->GetDateTime())) {
         const common::DateTime date = local ? clock.ConvertToLocal(entry->GetDateTime()) : entry->GetDateTime();
         title = QString::fromStdString(common::FormatDate(date, common::DateFormat::TwoDigitYear) + ": "
                                        + Time(DaySeconds(*start, clock, local), common::ShowSeconds::No) + " - "
                                        + Time(DaySeconds(*stop, clock, local), common::ShowSeconds::No));
      }
      // Log time in hours with three decimals: 5400000 ms gives 1.500, and one step of the last
      // digit is 3.6 s.
      const auto hours = [](const logger2::base::Event& e) {
         return QString::number(static_cast<double>(e.GetTotalLogMs()) / 1000.0 / 3600.0, 'f', 3);
      };
      // The row carries its entry as a void pointer, which needs the const taken off; Handle puts
      // it back. The pointer leads into m_logbook and holds only as long as the entries there stay
      // unchanged.
      auto* row = GetTree()->AddRow(
         title, QVariant::fromValue(static_cast<void*>(const_cast<logger2::LogbookEntry*>(&*entry))), QIcon(),
         menu::type::TwoLines | menu::type::ElideDescription);
      row->SetDescription(QStringLiteral("Log: ") + hours(*start) + QStringLiteral(" -> ") + hours(*stop)
                          + QStringLiteral(" h"));
      ++rows;
   }
}

void DialogLogbookEngine2::Handle(const menu::MenuItemBase* row)
{
   if (row == nullptr) {
      return;
   }
   // Cast back to the type whose address UpdateMenu stored. A row without user data gives null and
   // is ignored.
   const auto* entry = static_cast<const logger2::LogbookEntry*>(row->GetUserData().value<void*>());
   if (entry == nullptr) {
      return;
   }
   // No list of actions comes up here: choosing a row exports its entry at once, as a tab file
   // only.
   dialog::ExportEntry(m_host, m_logbook, *entry, m_position, ExtractTab, this);
}

} // namespace dialog
