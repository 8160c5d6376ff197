// The server's file list ("path;text;size;day.month.year" per line) into the
// folder tree. Besides memory safety: every entry that gets into the tree
// has a path that stays inside the download folder.

#include "fuzz/support/Check.h"
#include "foundation/folder/FolderTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ft = file::folder_tree;

namespace {

bool SafeSegment(std::string_view s)
{
   return !s.empty() && s != "." && s != "..";
}

void CheckFiles(const ft::Folder& folder)
{
   for (const ft::FileInfo& f : folder.GetFiles()) {
      FUZZ_CHECK(f.folder == &folder && SafeSegment(f.name) && f.name.find('/') == std::string::npos);
      // "/name" in the root, "a/b/name" below it.
      std::string path = f.GetPathName();
      std::string_view rest(path);
      if (folder.GetParent() == nullptr) {
         FUZZ_CHECK(!rest.empty() && rest.front() == '/');
         rest.remove_prefix(1);
      }
      while (true) {
         const std::size_t slash = rest.find('/');
         FUZZ_CHECK(SafeSegment(rest.substr(0, slash)));
         if (slash == std::string_view::npos) {
            break;
         }
         rest.remove_prefix(slash + 1);
      }
      FUZZ_CHECK(folder.FindFile(f.name) == &f);
   }
}

// Iterative: a file list may nest folders deeper than a recursion could go.
void Walk(const ft::Folder& root)
{
   std::vector<const ft::Folder*> todo{&root};
   while (!todo.empty()) {
      const ft::Folder* folder = todo.back();
      todo.pop_back();
      CheckFiles(*folder);
      for (const auto& sub : folder->GetFolders()) {
         FUZZ_CHECK(sub->GetParent() == folder && SafeSegment(sub->GetName()));
         FUZZ_CHECK(folder->FindFolder(sub->GetName()) == sub.get());
         todo.push_back(sub.get());
      }
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::string_view text(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size);
   ft::Folder root;
   std::size_t pos = 0;
   while (pos <= text.size()) {
      const std::size_t end = text.find('\n', pos);
      const std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
      try {
         if (ft::FileInfo* info = ft::Folder::InsertFile(root, line)) {
            FUZZ_CHECK(info->folder != nullptr);
         }
      } catch (const std::invalid_argument&) {
         // a size field that does not begin with a number: documented
      } catch (const std::out_of_range&) {
         // a negative size or one beyond 64 bits: documented
      }
      if (end == std::string_view::npos) {
         break;
      }
      pos = end + 1;
   }
   // GetNext never reports a place outside its bounds.
   const auto n = static_cast<unsigned>(text.size());
   for (unsigned start = 0; start <= n && start < 64; ++start) {
      const unsigned next = ft::Folder::GetNext(text, ';', start, n / 2);
      FUZZ_CHECK(next == n / 2 || (next < text.size() && text[next] == ';' && next >= start));
   }
   Walk(root);
   return 0;
}
