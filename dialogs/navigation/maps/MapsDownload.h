#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/navigation/maps/MapsHost.h"
#include "foundation/folder/FolderTree.h"
#include "online/Download.h"

#include <QByteArray>
#include <QMetaType>

#include <cstdint>
#include <vector>

namespace dialog::maps {

// "Download": the map server's file list as a folder tree, one folder at a
// time (the "Database" folder newest first, its newest file "Latest"); a
// chosen file is downloaded into the temporary folder under a progress
// window, installed and deleted. Files larger than the space free for
// downloads are refused.
class Download : public DialogMenuBase
{
public:
   // A row's data: a folder (kind 0) or a shown file (kind 1).
   struct ItemData
   {
      std::uint8_t kind = 0;
      const void* pointer = nullptr;
   };

   Download(const Host& host, const QString& baseUrl, const QByteArray& list, QWidget* parent = nullptr);

   void BuildTree(const QByteArray& list);
   void LoadMenu();
   void DownloadFile(const file::folder_tree::FileInfo* file);
   void OnDownloadFinished(const QByteArray& result);
   // Removes leftover downloads; the bytes free for downloading.
   std::uint64_t ClearTmpPath();

   bool IsChanged() const noexcept { return m_changed; }
   const file::folder_tree::Folder& GetRoot() const noexcept { return m_root; }
   const file::folder_tree::Folder* GetCurrent() const noexcept { return m_current; }
   const std::vector<file::folder_tree::FileInfo>& GetShownFiles() const noexcept { return m_shown; }
   std::uint64_t GetFreeSpace() const noexcept { return m_free; }
   core::download::Download& GetDownloader() noexcept { return m_download; }

protected:
   void Handle(const menu::MenuItemBase* row) override;

private:
   const Host& m_host;
   QString m_baseUrl;
   file::folder_tree::Folder m_root;
   file::folder_tree::Folder* m_current = &m_root;
   core::download::Download m_download;
   std::uint64_t m_free = 0;
   bool m_changed = false;
   std::vector<file::folder_tree::FileInfo> m_shown;
};

} // namespace dialog::maps

Q_DECLARE_METATYPE(dialog::maps::Download::ItemData)
