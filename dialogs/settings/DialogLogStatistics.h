#pragma once

#include "dialogs/base/DialogMenuBase.h"

#include <QString>

namespace common {
class Clock;
}
namespace logger2 {
namespace base {
class Event;
} // namespace base
namespace exprt {
class CollectStatistics;
}
} // namespace logger2

namespace dialog {

struct LogbookHost;

// "Flight Statistics": date and crew, flight times, distance, speeds,
// altitudes and accelerations, and the engine runs of one logbook entry, in
// the pilot's units (accelerations always in G). Read only.
class DialogLogStatistics : public DialogMenuBase
{
public:
   DialogLogStatistics(const logger2::exprt::CollectStatistics& statistics, const LogbookHost& host,
                       QWidget* parent = nullptr);

   // False, showing nothing, when the entry holds no flight.
   static bool Execute(const logger2::exprt::CollectStatistics& statistics, const LogbookHost& host,
                       QWidget* parent);
   // An event's time of day with seconds, local when asked.
   static QString FormatTime(const logger2::base::Event& event, const common::Clock& clock, bool local);

private:
   void OnUpdateMenu(const logger2::exprt::CollectStatistics& statistics, const LogbookHost& host);
};

} // namespace dialog
