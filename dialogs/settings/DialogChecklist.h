#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "services/partition/Filesystem.h"

#include <filesystem>
#include <functional>
#include <string>

namespace dialog {

class Registry;

// "Checklist": imports a ".ckl" file from the USB stick as the aircraft's
// checklist ("Checklist.ckl" in the checklist folder), live at once.
class DialogChecklist : public DialogMenuBase
{
public:
   struct Host
   {
      const core::Filesystem* filesystem = nullptr;
      std::filesystem::path folder; // the checklist folder
      // Loads a file as the checklist in use; false when it is no checklist.
      std::function<bool(const std::string& path)> load;
      std::function<void(bool success)> post;
   };

   explicit DialogChecklist(Host host, QWidget* parent = nullptr);

   static void Install(Registry& registry, const Host& host);

   void ImportUSB();

private:
   Host m_host;
};

} // namespace dialog
