// Every dialog id the program may open, once every dialog library is
// installed without a model: each is registered, as its own dialog, its
// opener's or pending (the dialogs that need the model), so no button opens
// nothing. DialogReach holds that none is pending once a model is there.

#include "ui/dialog/DialogRegistry.h"
#include "foundation/log/Log.h"
#include "program/InstallDialogs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DialogRegistry, EveryIdIsRegisteredAsADialogAnOpenerOrPending)
{
   dialog::Registry registry;
   program::InstallDialogs(registry);
   std::string missing;
   for (const dialog::Row& row : dialog::Rows()) {
      const dialog::Registry::Kind kind = registry.GetKind(row.id);
      TARVO_LOG(dialogs, "{:>3} {:<40} {:<24} {}", static_cast<int>(row.id), row.className, row.title,
                kind == dialog::Registry::Kind::Dialog    ? "its dialog"
                : kind == dialog::Registry::Kind::Opener  ? "its opener's"
                : kind == dialog::Registry::Kind::Pending ? "pending"
                                                          : "MISSING");
      if (kind == dialog::Registry::Kind::Missing) {
         missing += std::string(row.className) + ' ';
      }
   }
   EXPECT_TRUE(missing.empty()) << "no dialog for: " << missing;
}

TEST(DialogRegistry, TheStartUpNoticeIsItsOwnDialog)
{
   dialog::Registry registry;
   program::InstallDialogs(registry);
   EXPECT_EQ(registry.GetKind(dialog::Id::StartupTarvo), dialog::Registry::Kind::Dialog);
}

TEST(DialogRegistry, TheEngineStatusItemOpensItsOwnDialog)
{
   dialog::Registry registry;
   program::InstallDialogs(registry);
   EXPECT_EQ(registry.GetKind(dialog::Id::EngineStatus), dialog::Registry::Kind::Dialog);
}

TEST(DialogRegistry, RowsNameEachClassOnceWithATitle)
{
   std::set<std::string_view> names;
   for (const dialog::Row& row : dialog::Rows()) {
      EXPECT_TRUE(names.insert(row.className).second) << row.className;
      EXPECT_FALSE(row.title.empty()) << row.className;
      EXPECT_EQ(dialog::IdOf(row.className), row.id);
   }
   EXPECT_EQ(names.size(), static_cast<std::size_t>(dialog::Id::Count));
   EXPECT_EQ(dialog::IdOf("dialog::Nothing"), std::nullopt);
}

} // namespace
