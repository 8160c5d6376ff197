#pragma once

#include "dialogs/base/DialogFileSelect.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace navtest {

// The USB stick as a folder: TARVO_ROOT points at root while it lives, so
// the stick's mount point is root/tmp/sda1.
class StickUnder
{
public:
   explicit StickUnder(const std::filesystem::path& root) : m_folder(root / "tmp" / "sda1")
   {
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      std::filesystem::create_directories(m_folder);
   }
   ~StickUnder() { ::unsetenv("TARVO_ROOT"); }
   StickUnder(const StickUnder&) = delete;
   StickUnder& operator=(const StickUnder&) = delete;

   const std::filesystem::path& Folder() const noexcept { return m_folder; }

private:
   std::filesystem::path m_folder;
};

// The names of the files a file selection offers, sorted (its folders left
// out).
inline std::vector<std::string> OfferedFiles(const dialog::DialogFileSelect& files)
{
   std::vector<std::string> names;
   for (int i = 0; i < files.GetList()->count(); ++i) {
      const std::filesystem::path path = files.GetList()->item(i)->data(Qt::UserRole).toString().toStdString();
      if (std::filesystem::is_regular_file(path)) {
         names.push_back(path.filename().string());
      }
   }
   std::sort(names.begin(), names.end());
   return names;
}

// At the next file selection: notes what it offers into *offered and chooses
// the file of that name (or, when it offers no such file, closes it).
inline void ChooseOffered(const std::string& name, const std::shared_ptr<std::vector<std::string>>& offered)
{
   uitest::WhenDialogOfTypeOpens<dialog::DialogFileSelect>([name, offered](dialog::DialogFileSelect* files) {
      *offered = OfferedFiles(*files);
      for (int i = 0; i < files->GetList()->count(); ++i) {
         const std::filesystem::path path = files->GetList()->item(i)->data(Qt::UserRole).toString().toStdString();
         if (path.filename() == name) {
            files->GetList()->setCurrentRow(i);
            QTest::keyClick(files->GetList(), Qt::Key_Return);
            return;
         }
      }
   });
}

} // namespace navtest
