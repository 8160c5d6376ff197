// The id table's rows against the dialog classes: a dialog class takes its
// title through TitleOf, which does not compile when the row names another
// class; these tests hold the names that check compares.

#include "ui/dialog/DialogId.h"

#include <gtest/gtest.h>

namespace dialog {
class DialogSettings;
namespace engine {
class DialogRilo;
}
namespace autopilot {
class Autopilot;
}
} // namespace dialog

namespace {

TEST(DialogId, ClassNamesAreQualifiedAsTheRowsWriteThem)
{
   EXPECT_EQ(dialog::ClassName<dialog::DialogSettings>(), "dialog::DialogSettings");
   EXPECT_EQ(dialog::ClassName<dialog::engine::DialogRilo>(), "dialog::engine::DialogRilo");
}

TEST(DialogId, ARowMatchesOnlyTheClassOfItsNamespace)
{
   using dialog::Id;
   static_assert(dialog::RowNames<dialog::engine::DialogRilo>(Id::Rilo));
   static_assert(dialog::RowNames<dialog::autopilot::Autopilot>(Id::Autopilot));
   static_assert(!dialog::RowNames<dialog::DialogSettings>(Id::Rilo));
   static_assert(!dialog::RowNames<dialog::engine::DialogRilo>(Id::RiloChannel));
   static_assert(dialog::TitleOf<dialog::engine::DialogRilo, Id::Rilo>() == "Engine & Sensors");
   // Every row names a qualified class or declaration once.
   for (const dialog::Row& row : dialog::Rows()) {
      EXPECT_EQ(row.className.rfind("dialog::", 0), 0u) << row.className;
      EXPECT_EQ(&dialog::RowOf(row.id), &row);
   }
}

} // namespace
