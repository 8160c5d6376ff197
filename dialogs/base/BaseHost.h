#pragma once

#include <functional>

namespace core {
class Filesystem;
}

namespace dialog {

// What the dialog framework itself needs of the running program; the
// program installs it at start. Without it (tests, tools) no option block
// is looked at, and the file selection takes the board's partition table as
// built.
struct BaseHost
{
   // Whether an option block is left dirty. A dialog that changed one saves
   // it (or its caller does): the framework warns when one is still dirty
   // as a dialog goes.
   std::function<bool()> optionsDirty;
   // The partition table whose mount points the file selection opens; null
   // when there is none.
   std::function<const core::Filesystem*()> filesystem;

   static void Install(BaseHost host);
   static const BaseHost& Get() noexcept;
};

} // namespace dialog
