#pragma once

#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"

#include <filesystem>

namespace paneltest {

// The picture and icon folders are the process's: a case that sets them
// holds one of these, and they are as they were when it ends (a later case
// lays its panels out without a painter, and so without their pictures).
class KeptImageFolders
{
public:
   KeptImageFolders() = default;
   ~KeptImageFolders()
   {
      pixmap::Pixmaps::SetPath(m_pixmaps);
      icon::Icons::SetPath(m_icons);
   }
   KeptImageFolders(const KeptImageFolders&) = delete;
   KeptImageFolders& operator=(const KeptImageFolders&) = delete;

private:
   std::filesystem::path m_pixmaps = pixmap::Pixmaps::GetPath();
   std::filesystem::path m_icons = icon::Icons::GetPath();
};

} // namespace paneltest
