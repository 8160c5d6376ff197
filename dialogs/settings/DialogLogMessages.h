#pragma once

#include "dialogs/base/DialogMenuBase.h"

namespace logger2::base {
class TimeSeriesTable;
} // namespace logger2::base

namespace dialog {

// "Messages": the messages logged during one entry with their time from the
// entry's start. Read only.
class DialogLogMessages : public DialogMenuBase
{
public:
   DialogLogMessages(const logger2::base::TimeSeriesTable& table, QWidget* parent = nullptr);

   // False, showing nothing, when the table holds no message.
   static bool Execute(const logger2::base::TimeSeriesTable& table, QWidget* parent);

private:
   void OnUpdateMenu(const logger2::base::TimeSeriesTable& table);
};

} // namespace dialog
