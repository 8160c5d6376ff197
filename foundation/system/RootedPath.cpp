/*
 * Puts the folder named by TARVO_ROOT in front of absolute paths, once only.
 */
#include "foundation/system/RootedPath.h"

#include <cstdlib>

namespace common {

std::string GetRoot()
{
   const char* root = std::getenv("TARVO_ROOT");
   if (root == nullptr) {
      return {};
   }
   std::string r(root);
   // A root of "/" ends up empty and so counts as unset.
   while (!r.empty() && r.back() == '/') {
      r.pop_back();
   }
   return r;
}

std::string RootedPath(const std::string& absolutePath)
{
   const std::string root = GetRoot();
   if (root.empty() || absolutePath.empty() || absolutePath.front() != '/') {
      return absolutePath;
   }
   // With root /t, /t/db stays as it is, but /tx becomes /t/tx.
   if (absolutePath.compare(0, root.size(), root) == 0
       && (absolutePath.size() == root.size() || absolutePath[root.size()] == '/')) {
      return absolutePath; // already rooted
   }
   return root + absolutePath;
}

} // namespace common
