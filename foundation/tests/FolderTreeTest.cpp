/*
 * Builds folder trees from text lines of the form path;text;size;date and checks what each line
 * leaves behind. InsertFile walks the path from the root, creates folders as needed and returns
 * the file entry, or null if the line names no acceptable file. Later lookups and path queries go
 * through that entry and its parent links. Bad paths are refused without touching the tree,
 * whereas a bad size is found only after the entry exists.
 */
#include "foundation/folder/FolderTree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using file::folder_tree::FileInfo;
using file::folder_tree::Folder;

namespace {

// Keeps the order in which the folder holds its children, so comparing the result also tests the
// sorting.
std::vector<std::string> FolderNames(const Folder& f)
{
   std::vector<std::string> names;
   for (const auto& sub : f.GetFolders()) {
      names.push_back(sub->GetName());
   }
   return names;
}

std::vector<std::string> FileNames(const Folder& f)
{
   std::vector<std::string> names;
   for (const FileInfo& info : f.GetFiles()) {
      names.push_back(info.name);
   }
   return names;
}

} // namespace

TEST(FolderTree, LineBecomesFoldersSizeAndDate)
{
   Folder root;
   // The date is day.month.year, so 1.6.2024 is the first of June.
   const FileInfo* alps = Folder::InsertFile(root, "maps/eu/alps.dat;latest;1048576;1.6.2024");
   ASSERT_NE(alps, nullptr);
   EXPECT_EQ(alps->name, "alps.dat");
   EXPECT_EQ(alps->text, "latest");
   EXPECT_EQ(alps->size, 1048576u);
   EXPECT_EQ(alps->date, common::JulianDay(2024, 6, 1));
   EXPECT_EQ(alps->GetPathName(), "maps/eu/alps.dat");
   EXPECT_EQ(alps->folder->GetPath(), "maps/eu/");
   EXPECT_EQ(FolderNames(root), std::vector<std::string>{"maps"});
   EXPECT_EQ(alps->folder->GetParent()->GetPath(), "maps/");
   EXPECT_EQ(alps->folder->GetParent()->GetParent(), &root);
   EXPECT_EQ(root.GetPath(), "/");

   // The same path again updates only the fields it gives.
   const FileInfo* again = Folder::InsertFile(root, "maps/eu/alps.dat;v2");
   // The same pointer comes back: a repeated path finds the existing entry and adds no second one.
   EXPECT_EQ(again, alps);
   EXPECT_EQ(again->text, "v2");
   EXPECT_EQ(again->size, 1048576u);
   EXPECT_EQ(again->date, common::JulianDay(2024, 6, 1));
   // A size field that is not wholly numeric keeps the size it had.
   Folder::InsertFile(root, "maps/eu/alps.dat;;12x");
   EXPECT_EQ(alps->size, 1048576u);

   const FileInfo* top = Folder::InsertFile(root, "readme.txt");
   ASSERT_NE(top, nullptr);
   // The root's own path is "/", so a top-level file gets a leading slash, while paths below a
   // folder have none.
   EXPECT_EQ(top->GetPathName(), "/readme.txt");
   EXPECT_EQ(top->size, 0u);
   EXPECT_FALSE(top->date.IsSet());
}

TEST(FolderTree, NamesSortedBytewise)
{
   Folder root;
   // The repeated a/z.dat must end up as a single entry.
   for (const char* line : {"a/x", "ab/x", "B/x", "a/z.dat", "a/Y.dat", "a/y.dat", "a/z.dat"}) {
      ASSERT_NE(Folder::InsertFile(root, line), nullptr) << line;
   }
   // Capitals have smaller byte values ('B' is 0x42, 'a' is 0x61), and a prefix such as "a" sorts
   // before "ab".
   EXPECT_EQ(FolderNames(root), (std::vector<std::string>{"B", "a", "ab"}));
   const Folder* a = root.FindFolder("a");
   ASSERT_NE(a, nullptr);
   EXPECT_EQ(FileNames(*a), (std::vector<std::string>{"Y.dat", "x", "y.dat", "z.dat"}));
}

TEST(FolderTree, LinesNamingNoFile)
{
   Folder root;
   EXPECT_EQ(Folder::InsertFile(root, ""), nullptr);
   EXPECT_EQ(Folder::InsertFile(root, "maps/;x"), nullptr);
   // A path ending in a slash yields no file but still creates its folder, unlike the rejected
   // paths in the next test.
   EXPECT_NE(root.FindFolder("maps"), nullptr);
   EXPECT_EQ(Folder::InsertFile(root, ";text;12"), nullptr);
}

TEST(FolderTree, PathsLeavingTheirFolderAreRejected)
{
   Folder root;
   // Several lines start with a valid "maps", so the whole path has to be judged before the first
   // folder is created.
   for (const char* line : {"../etc/passwd;x;1", "maps/../../x.dat", "/etc/passwd", "maps//x.dat", "maps/./x.dat",
                            "maps/..", "..", ".", "//x"}) {
      EXPECT_EQ(Folder::InsertFile(root, line), nullptr) << line;
   }
   // Nothing of a rejected line is entered.
   EXPECT_TRUE(root.GetFolders().empty());
   EXPECT_TRUE(root.GetFiles().empty());
   // Dots inside a name are ordinary characters.
   const FileInfo* dots = Folder::InsertFile(root, "v1..2/..hidden");
   ASSERT_NE(dots, nullptr);
   EXPECT_EQ(dots->GetPathName(), "v1..2/..hidden");
}

TEST(FolderTree, AbsurdlyDeepPathsAreRejected)
{
   auto nested = [](int folders) {
      std::string line;
      for (int i = 0; i < folders; ++i) {
         line += "a/";
      }
      return line + "f;x;1;1.1.2020";
   };
   Folder root;
   // Freeing a tree this deep would overflow the stack.
   EXPECT_EQ(Folder::InsertFile(root, nested(300000)), nullptr);
   EXPECT_EQ(Folder::InsertFile(root, nested(64)), nullptr);
   EXPECT_TRUE(root.GetFolders().empty());
   // 63 folders plus the file name make 64 path components, the most that is accepted; 64 folders
   // make 65.
   EXPECT_NE(Folder::InsertFile(root, nested(63)), nullptr);
}

TEST(FolderTree, SizeFieldErrors)
{
   Folder root;
   const FileInfo* a = Folder::InsertFile(root, "a.dat;;12x");
   ASSERT_NE(a, nullptr);
   // Digits followed by other characters are ignored without an exception, so a new entry keeps
   // size 0.
   EXPECT_EQ(a->size, 0u);
   // No leading digit at all throws, but the entry and its text were stored before the size was
   // parsed.
   EXPECT_THROW(Folder::InsertFile(root, "b.dat;kept;x"), std::invalid_argument);
   const FileInfo* b = root.FindFile("b.dat");
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(b->text, "kept"); // fields before the size stay
   EXPECT_THROW(Folder::InsertFile(root, "c.dat;;99999999999999999999999"), std::out_of_range);
   // Negative is out of range, never a wrapped size; a bundle above 4 GiB
   // keeps its size.
   EXPECT_THROW(Folder::InsertFile(root, "e.dat;;-1"), std::out_of_range);
   // 4294967296 is 2^32, the first value that would wrap to 0 in 32 bits.
   EXPECT_EQ(Folder::InsertFile(root, "d.dat;;4294967296")->size, 4294967296u);
   EXPECT_EQ(Folder::InsertFile(root, "f.dat;;4294967295")->size, 4294967295u);
   // A date without a year leaves the date unset and does not throw.
   EXPECT_FALSE(Folder::InsertFile(root, "g.dat;;;1.6")->date.IsSet());
}

TEST(FolderTree, GetNextStaysInsideItsBounds)
{
   // Returns the index of the next separator at or after the start, or the end bound if there is
   // none. The separators here are at 1 and 3.
   EXPECT_EQ(Folder::GetNext("a;b;c", ';', 0, 5), 1u);
   EXPECT_EQ(Folder::GetNext("a;b;c", ';', 2, 5), 3u);
   EXPECT_EQ(Folder::GetNext("a;b;c", ';', 4, 5), 5u);
   EXPECT_EQ(Folder::GetNext("a;b;c", ';', 0, 0), 0u);
   // A start beyond the end is answered with the end, so a caller's scan can't run past it.
   EXPECT_EQ(Folder::GetNext("a;b;c", ';', 9, 5), 5u);
}
