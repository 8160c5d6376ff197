// Which tar listings unpack only below their folder: the check a settings
// backup from the stick passes before it is unpacked.

#include "services/report/ArchiveListing.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveListing, OnlyMembersBelowTheFolderPass)
{
   struct Case
   {
      const char* listing;
      bool below;
   };
   const Case cases[] = {
      {"Backup/\nBackup/Tarvo.bak.sqlite\n", true},
      {"Backup/Tarvo.bak.sqlite", true}, // no line end after the last
      {"Backup\n", true},
      {"Backup/a/b/c..d/...\n", true},
      {"Backup//x\n\n\n", true},
      {"", false},
      {"\n\n", false},
      {"Backup/\n/etc/passwd\n", false},
      {"/Backup/x\n", false},
      {"Backup/../x\n", false},
      {"Backup/a/../../x\n", false},
      {"Backup/..\n", false},
      {"Backup/a/..\n", false},
      {"Backups/x\n", false},
      {"Backupx\n", false},
      {"backup/x\n", false},
      {"./Backup/x\n", false},
      {"x\nBackup/y\n", false},
      {"Backup/x\r\n", true}, // a name ending in a carriage return is still below
   };
   for (const Case& c : cases) {
      EXPECT_EQ(archive::AllBelow(c.listing, "Backup"), c.below) << c.listing;
   }
   EXPECT_FALSE(archive::AllBelow("x\n", ""));
   EXPECT_FALSE(archive::AllBelow("/x\n", "/"));
}

} // namespace
