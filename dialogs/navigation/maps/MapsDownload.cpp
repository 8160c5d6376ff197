#include "dialogs/navigation/maps/MapsDownload.h"

#include "app/base/FocusRequest.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/text/Strings.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace dialog::maps {

namespace ft = file::folder_tree;

namespace {

QVariant Data(std::uint8_t kind, const void* pointer)
{
   static const int registered = qRegisterMetaType<Download::ItemData>("dialog::maps::Download::ItemData");
   (void)registered;
   return QVariant::fromValue(Download::ItemData{kind, pointer});
}

} // namespace

Download::Download(const Host& host, const QString& baseUrl, const QByteArray& list, QWidget* parent)
   : DialogMenuBase(Title<Download, Id::MapsDownload>(), parent),
     m_host(host),
     m_baseUrl(baseUrl),
     m_download(host.request)
{
   setMinimumHeight(panel::Commons::GetPixel(400));
   BuildTree(list);
   LoadMenu();
   m_free = ClearTmpPath();
}

void Download::BuildTree(const QByteArray& list)
{
   const QList<QByteArray> lines = list.split('\n');
   for (const QByteArray& line : lines) {
      if (line.isEmpty()) {
         break; // the list ends at its first empty line
      }
      try {
         ft::Folder::InsertFile(m_root, std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
      } catch (const std::exception&) {
         // A size that is no number: the entry keeps what it had.
      }
   }
}

std::uint64_t Download::ClearTmpPath()
{
   std::error_code ec;
   for (const auto& entry : std::filesystem::directory_iterator(m_host.temporary, ec)) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file(ec) && (extension == ".zuk" || extension == ".ras" || extension == ".nam")) {
         std::filesystem::remove(entry.path(), ec);
      }
   }
   const std::filesystem::space_info space = std::filesystem::space(m_host.temporary, ec);
   const std::uint64_t free = ec ? 0 : space.available;
   TARVO_OUT(dialogs, "Free for download: {}", common::FormatBytesSize(static_cast<std::int64_t>(free)));
   return free;
}

void Download::LoadMenu()
{
   menu::TreeMenu* tree = GetTree();
   tree->Clear();
   const QIcon folderIcon = icon::Icons::GetIcon(icon::Id::Folder);
   if (ft::Folder* parent = m_current->GetParent()) {
      tree->AddRow(QStringLiteral(".."), Data(0, parent), folderIcon, menu::type::IconLeft);
   }
   for (const auto& folder : m_current->GetFolders()) {
      tree->AddRow(QString::fromStdString(folder->GetName()), Data(0, folder.get()), folderIcon, menu::type::IconLeft);
   }
   m_shown = m_current->GetFiles();
   if (m_current->GetName() == "Database") {
      std::stable_sort(m_shown.begin(), m_shown.end(),
                       [](const ft::FileInfo& a, const ft::FileInfo& b) { return b.date < a.date; });
      if (!m_shown.empty()) {
         m_shown.front().text = "Latest";
      }
   }
   const QIcon fileIcon = icon::Icons::GetIcon(icon::Id::Route);
   for (const ft::FileInfo& file : m_shown) {
      tree->AddRow(QString::fromStdString(file.name), QString::fromStdString(file.text),
                   QString::fromStdString(
                      common::FormatDate(file.date, common::DateFormat::TwoDigitYear, common::DateSeparator::Dot)),
                   QString::fromStdString(common::FormatBytesSize(static_cast<std::int64_t>(file.size))),
                   Data(1, &file), fileIcon, menu::type::InfoIcon);
   }
}

void Download::Handle(const menu::MenuItemBase* row)
{
   if (row == nullptr || !row->GetUserData().canConvert<ItemData>()) {
      return;
   }
   const ItemData data = row->GetUserData().value<ItemData>();
   if (data.kind == 0) {
      m_current = static_cast<ft::Folder*>(const_cast<void*>(data.pointer));
      LoadMenu();
   } else if (data.kind == 1) {
      DownloadFile(static_cast<const ft::FileInfo*>(data.pointer));
   }
}

void Download::DownloadFile(const ft::FileInfo* file)
{
   if (file == nullptr) {
      return;
   }
   if (file->size > m_free) {
      m_host.Post("File is too large to download.", 6000, 5000);
      return;
   }
   // A file of the root has the path "/name": the base ends in "/" already.
   QString path = QString::fromStdString(file->GetPathName());
   if (path.startsWith('/')) {
      path.remove(0, 1);
   }
   const QString url = m_baseUrl + path;
   const QString target = QString::fromStdString((m_host.temporary / file->name).string());
   QObject::connect(&m_download, &core::download::Download::Finished, this,
                    [this](const QByteArray& result) { OnDownloadFinished(result); });
   if (!m_download.Start(url, target, true)) {
      QObject::disconnect(&m_download, nullptr, this, nullptr);
   }
}

void Download::OnDownloadFinished(const QByteArray& result)
{
   QObject::disconnect(&m_download, nullptr, this, nullptr);
   if (result.isEmpty()) {
      return; // failed or aborted; the downloader said why
   }
   const QString file = QString::fromLatin1(
      result.constData(), static_cast<int>(qstrnlen(result.constData(), static_cast<uint>(result.size()))));
   // By extension, as from the USB stick: approach charts are no bundles.
   if (file.endsWith(QStringLiteral(".nam"))) {
      if (m_host.installApproach) {
         m_host.installApproach(file);
      }
   } else if (m_host.installZuk) {
      m_host.installZuk(file, this, true);
   }
   QFile::remove(file);
   core::FocusRequest::Keys(GetTree(), Qt::OtherFocusReason);
   m_changed = true;
}

} // namespace dialog::maps
