/*
 * Turns a flight's logged messages into rows of title, text and time. Execute refuses an empty
 * table before building anything; otherwise the constructor fills the tree once and the dialog
 * runs modally. The table is read only while the rows are built, and the dialog keeps no reference
 * to it.
 */
#include "dialogs/settings/DialogLogMessages.h"

#include "foundation/text/Format.h"
#include "logger/export/Log2Statistics.h"
#include "state/message/Message.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/TreeMenu.h"

#include <fmt/format.h>

#include <cmath>
#include <variant>

namespace dialog {

DialogLogMessages::DialogLogMessages(const logger2::base::TimeSeriesTable& table, QWidget* parent)
   : DialogMenuBase(Title<DialogLogMessages, Id::LogMessages>(), parent)
{
   GetTree()->setMinimumWidth(550);
   OnUpdateMenu(table);
}

bool DialogLogMessages::Execute(const logger2::base::TimeSeriesTable& table, QWidget* parent)
{
   if (table.GetMessages().empty()) {
      return false;
   }
   DialogLogMessages dialog(table, parent);
   dialog.exec();
   return true;
}

void DialogLogMessages::OnUpdateMenu(const logger2::base::TimeSeriesTable& table)
{
   using vazu::message::Message;
   for (const logger2::base::MessagePoint& point : table.GetMessages()) {
      std::string title;
      std::string text;
      // One branch for each kind of content known here. A point that matched none of them would
      // still get a row, with its time but with empty title and text.
      if (const auto* s = std::get_if<logger2::data::String>(&point.content)) {
         title = logger2::data::String::GetText(s->id);
         text = s->text;
      } else if (const auto* m = std::get_if<logger2::data::Message>(&point.content)) {
         title = Message::GetText(static_cast<vazu::message::Category>(m->category));
         text = fmt::format("[{}]: {}", m->id, m->text);
      } else if (const auto* a = std::get_if<logger2::data::Ackwnoledge>(&point.content)) {
         title = "Acknowledge";
         text = fmt::format("Id [{}]: {}", a->id, Message::GetText(static_cast<vazu::message::Acknowledge>(a->kind)));
      }
      menu::MenuItemBase* row
         = GetTree()->AddRow(QString::fromStdString(title), QString::fromStdString(text), QVariant());
      // Half a second goes up, before or after the entry's start.
      const auto seconds = static_cast<int>(std::floor(static_cast<double>(point.time) + 0.5));
      // With the rounding above, 2.5 s is shown as 3 and -1.5 s as -1. A plain cast would cut -1.7
      // to -1, where the floor gives -2.
      row->SetInfoTop(QString::fromStdString(
         common::FormatSecs(seconds, common::ShowSeconds::Yes, common::ShowLeadZero::Yes)));
   }
}

} // namespace dialog
