#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "logger/logbook/Log2Logbook.h"
#include "logger/logbook/Log2TimeSeries.h"
#include "ui/menu/MenuItemBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace common {
class Clock;
class Wait;
} // namespace common
namespace core {
class Filesystem;
}
namespace logger2 {
class Logger;
}
namespace tarvo {
class Options;
}

namespace dialog {

class Registry;

// What the logbook dialogs read and where they write: the model's logger,
// clock and options, the USB stick, and the pilot's pop-up.
struct LogbookHost
{
   const logger2::Logger* logger = nullptr;
   const common::Clock* clock = nullptr;
   const tarvo::Options* options = nullptr;
   const core::Filesystem* filesystem = nullptr;
   std::function<void(const std::string&)> post;
   // The GUI thread's wait, polled while the log is read (none: the progress
   // window only repaints).
   common::Wait* wait = nullptr;

   void Post(const std::string& text) const;
   // The logbook time choice: local time (true) or UTC.
   bool IsLocalTime() const;
};

// What ExportEntry writes.
enum Extract : std::uint8_t
{
   ExtractKML = 1,
   ExtractTab = 2,
   ExtractBoth = 3,
};

// The recorded data of one entry, read behind a progress window (position:
// the ring position the events were read at); empty, with
// the message posted, when the entry holds none.
logger2::base::TimeSeriesTable ExtractTable(const LogbookHost& host, const logger2::LogbookEntry& entry,
                                            std::uint32_t position, QWidget* parent);
// Writes one entry to the USB stick as KML track and/or tab-separated table;
// each outcome is posted.
void ExportEntry(const LogbookHost& host, const logger2::Logbook& logbook, const logger2::LogbookEntry& entry,
                 std::uint32_t position, Extract extract, QWidget* parent);

// One flight row: date, pilot, take-off, landing and flight time.
class MenuItemLog2 : public menu::MenuItemBase
{
public:
   explicit MenuItemLog2(const logger2::LogbookEntry* entry) : m_entry(entry) {}

   const logger2::LogbookEntry* GetEntry() const noexcept { return m_entry; }
   void Refresh(const common::Clock& clock, bool local);

private:
   const logger2::LogbookEntry* m_entry;
};

// What both logbooks hold: the entries of the log they list, which the rows
// point to, and the ring position the events were read at.
class DialogLogbookBase : public DialogMenuBase
{
public:
   const logger2::Logbook& GetLogbook() const noexcept { return m_logbook; }

protected:
   // flightsOnly: only the entries with at least a minute of flight.
   DialogLogbookBase(const QString& title, LogbookHost host, const std::vector<logger2::base::Event>& events,
                     std::uint32_t position, bool flightsOnly, QWidget* parent);

   LogbookHost m_host;
   logger2::Logbook m_logbook;
   std::uint32_t m_position;
};

// "Logbook": the entries with at least a minute of flight, newest first;
// a row offers the exports, the statistics and the messages.
class DialogLogbook2 : public DialogLogbookBase
{
public:
   DialogLogbook2(LogbookHost host, const std::vector<logger2::base::Event>& events, std::uint32_t position,
                  QWidget* parent = nullptr);

   // Scans the log behind a progress window and runs the dialog; an empty
   // logbook is only told.
   static void Execute(const LogbookHost& host, QWidget* parent);
   // Registers the dialog (and its statistics and messages, opened by it).
   static void Install(Registry& registry, const LogbookHost& host);

   void UpdateMenu();
   void ExportEntry(const logger2::LogbookEntry& entry);
   void ExportLogbook();
   void ShowStatistics(const logger2::LogbookEntry& entry);
   void ShowMessages(const logger2::LogbookEntry& entry);

protected:
   void Handle(const menu::MenuItemBase* row) override;
};

// "Engine logbook": the newest 101 entries with an engine run; a row is
// written to the stick as a table at once.
class DialogLogbookEngine2 : public DialogLogbookBase
{
public:
   static constexpr int MaxRows = 101;

   DialogLogbookEngine2(LogbookHost host, const std::vector<logger2::base::Event>& events, std::uint32_t position,
                        QWidget* parent = nullptr);

   static void Execute(const LogbookHost& host, QWidget* parent);
   static void Install(Registry& registry, const LogbookHost& host);

   void UpdateMenu();

protected:
   void Handle(const menu::MenuItemBase* row) override;
};

} // namespace dialog
