#pragma once

// A TARVO_ROOT of its own below the build tree with the USB stick's folder
// in it and the partition table over it, for the dialogs that write to the
// stick. Set while the object lives; removed with it.

#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace settingstest {

struct UsbStick
{
   explicit UsbStick(const std::string& name)
      : root(std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / name), usb(root / "tmp" / "sda1"),
        filesystem((Prepare(root, usb), board))
   {
   }
   ~UsbStick()
   {
      ::unsetenv("TARVO_ROOT");
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
   }
   UsbStick(const UsbStick&) = delete;
   UsbStick& operator=(const UsbStick&) = delete;

   std::filesystem::path root;
   std::filesystem::path usb;
   update::ModelData board{zodarez::UBoot::Variables{}};
   core::Filesystem filesystem;

private:
   // The partition table reads the root when it is made.
   static void Prepare(const std::filesystem::path& root, const std::filesystem::path& usb)
   {
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      std::filesystem::remove_all(root);
      std::filesystem::create_directories(usb);
   }
};

} // namespace settingstest
