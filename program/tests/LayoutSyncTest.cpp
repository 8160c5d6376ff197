// The layout dialog's "Synchronize" between two displays on one bus: what
// the first display stored reaches the second one's settings database.

#include "app/io/TarvoIO.h"
#include "app/tests/support/TwoDisplays.h"
#include "dialogs/parameter/tests/support/Rows.h"
#include "dialogs/service/DialogSettingsLayout.h"
#include "options/OptionKey.h"
#include "options/OptionTarvoLayout.h"
#include "options/database/Database.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

// The widgets' application, before the displays make a plain one.
struct WidgetsFirst
{
   WidgetsFirst() { uitest::EnsureApplication(); }
};

// WidgetsFirst comes first in the base list because bases are constructed in that order: the
// widgets' application exists before the TwoDisplays constructor runs. With the two swapped, the
// displays would make their plain application first.
class LayoutSync : private WidgetsFirst, public apptest::TwoDisplays
{
protected:
   LayoutSync() : TwoDisplays("program-layout-sync") {}

   // Wires the dialog's host to display d. The pointers and lambdas refer to d and to this
   // fixture, so both must outlive a dialog built from the host.
   dialog::layout::Host HostOf(apptest::Display& d)
   {
      dialog::layout::Host host;
      host.layout = &d.model.GetOptions().tarvoLayout;
      host.privateBlock = &d.model.GetOptions().tarvoPrivate;
      host.save = [&d] { return d.model.SaveOptions(); };
      host.panels = [] {
         return std::vector<std::pair<QString, panel::Role>>{{QStringLiteral("Classic"), panel::Role::Classic},
                                                             {QStringLiteral("Engine"), panel::Role::Engine}};
      };
      host.otherDisplay = [&d] { return d.unit.GetUnitList().GetRemoteTarvoOrBrino() != nullptr; };
      host.pushLayout = [&d] { return tarvo::IO::PushDBLayout(d.model); };
      // Kept for the test: an empty list at the end means that the dialog had nothing to report.
      host.post = [this](const std::string& text) { posted.push_back(text); };
      return host;
   }

   std::vector<std::string> posted;
};

TEST_F(LayoutSync, SynchronizeSendsTheStoredLayoutToTheOtherDisplay)
{
   // Each display hears the other's node, a hears 201 and b hears 200, so that otherDisplay finds
   // a remote display in a's unit list.
   a->Hear(201, 10, 4243);
   b->Hear(200, 10, 4242);
   const std::uint32_t id = vazu::database::id::Option(option::key::TarvoLayout);
   uitest::ScriptedDialogs dialogs;
   // One script answers both rows. "Start screen" gets "Engine" and the swipe question gets "No",
   // whichever text comes first in the list shown; a list with neither gets a default result.
   dialogs.listSelect = [](const QString&, std::span<const menu::ListItem> items, const QString&, QWidget*) {
      for (const menu::ListItem& item : items) {
         if (item.text == QLatin1String("Engine") || item.text == QLatin1String("No"))
            return menu::AbstractDialogs::ListResult{QDialog::Accepted, item.data};
      }
      return menu::AbstractDialogs::ListResult{};
   };
   // The output is held back and printed only if nothing arrives. Both captures must be fetched
   // before stdout is captured again further down, as GoogleTest allows one capture per stream at
   // a time.
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   {
      dialog::DialogSettingsLayout layout(HostOf(*a));
      paramtest::Choose(layout, paramtest::FindRow(layout, QStringLiteral("Start screen")));
      paramtest::Choose(layout, paramtest::FindRow(layout, QStringLiteral("Use swipe to change screens")));
   }
   bool received = false;
   {
      // Changes reach the push once the dialog closed and opened again.
      dialog::DialogSettingsLayout layout(HostOf(*a));
      menu::MenuItemBase* sync = paramtest::FindRow(layout, QStringLiteral("Synchronize"));
      ASSERT_NE(sync, nullptr);
      paramtest::Choose(layout, sync);
      // Only the wait sets this flag; its assertion comes after the captures end, so that a
      // failure can show the log.
      received = RunUntil(*b, [this] { return b->host.settingsReceived > 0; });
   }
   const std::string log = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
   ASSERT_TRUE(received) << log;
   EXPECT_TRUE(posted.empty());
   const auto stored = b->database->ImplGetBLOB(id);
   // Checked first, because two empty blocks would also compare equal.
   ASSERT_FALSE(stored.empty());
   EXPECT_EQ(stored, a->database->ImplGetBLOB(id));
   testing::internal::CaptureStdout();
   option::TarvoLayout copy;
   // Equal bytes show only that the block travelled. Unpacking it shows that it carries the two
   // choices made in the first dialog.
   const bool read = option::serialize::TarvoLayout().Unpack(stored, copy);
   testing::internal::GetCapturedStdout();
   ASSERT_TRUE(read);
   EXPECT_EQ(copy.startScreen, static_cast<option::layout::Role>(panel::Role::Engine));
   EXPECT_EQ(copy.screenSwipe, 0);
}

} // namespace
