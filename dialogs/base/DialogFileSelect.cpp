#include "dialogs/base/DialogFileSelect.h"

#include "app/Paths.h"
#include "dialogs/base/BaseHost.h"
#include "foundation/log/Log.h"
#include "foundation/text/Strings.h"
#include "services/update/ModelData.h"
#include "ui/widget/ListWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QTimer>

#include <algorithm>
#include <system_error>

namespace dialog {

namespace {

QString SizeText(std::int64_t bytes)
{
   return QString::fromStdString(common::FormatBytesSize(bytes));
}

// A regular file or a folder as such, not a link to one.
bool IsPlainEntry(const QString& path)
{
   std::error_code error;
   const std::filesystem::file_status status = std::filesystem::symlink_status(path.toStdString(), error);
   return !error && (std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status));
}

} // namespace

DialogFileSelect::DialogFileSelect(const QString& title, QWidget* parent, const std::filesystem::path& root,
                                   TextMode mode, const QStringList& filters, const std::filesystem::path& destination)
   : DialogListSelect(title, parent), m_root(root), m_filters(filters), m_destination(destination), m_mode(mode)
{
   UpdateList(m_root);
   setMaximumHeight(420);
   setMinimumHeight(320);
   setMinimumWidth(350);
   if (!m_destination.empty()) {
      m_free = new QLabel(this);
      layout()->addWidget(m_free);
      auto* timer = new QTimer(this);
      connect(timer, &QTimer::timeout, this, &DialogFileSelect::OnUpdateFree);
      timer->start(FreeUpdateMs);
   }
}

DialogFileSelect::DialogFileSelect(const QString& title, QWidget* parent, core::Filesystem::Type partition,
                                   TextMode mode, const QStringList& filters, const std::filesystem::path& destination)
   : DialogFileSelect(title, parent, GetMountPoint(partition), mode, filters, destination)
{
}

const core::Filesystem* DialogFileSelect::GetFilesystem()
{
   const BaseHost& host = BaseHost::Get();
   return host.filesystem ? host.filesystem() : nullptr;
}

std::filesystem::path DialogFileSelect::GetMountPoint(core::Filesystem::Type partition)
{
   if (const core::Filesystem* filesystem = GetFilesystem())
      return filesystem->GetPartition(partition).mountPoint;
   // Without the application (tools, tests): the board's table as built.
   const update::ModelData board;
   return core::Filesystem(board).GetPartition(partition).mountPoint;
}

std::uintmax_t DialogFileSelect::GetDestinatonSpace() const
{
   if (m_destination.empty())
      return 0;
   std::error_code error;
   const std::filesystem::space_info space = std::filesystem::space(m_destination, error);
   if (error) {
      TARVO_DEBUG(dialogs, "No free space of {}: {}", m_destination.string(), error.message());
      return 0;
   }
   return space.available;
}

void DialogFileSelect::UpdateList(const std::filesystem::path& folder)
{
   const std::uintmax_t free = GetDestinatonSpace();
   widget::ListWidget* list = GetList();
   QDir dir(QString::fromStdString(folder.string()));
   dir.setNameFilters(m_filters);
   // Only what the stick itself holds: a link may name "/" (a folder tree
   // without end) or a device (whose first read never returns), so no link
   // is offered, nor anything but a regular file or a folder.
   dir.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks);
   dir.setSorting(QDir::Name | QDir::DirsFirst);
   QFileInfoList entries = dir.entryInfoList();
   entries.erase(std::remove_if(entries.begin(), entries.end(),
                                [](const QFileInfo& entry) { return !IsPlainEntry(entry.absoluteFilePath()); }),
                 entries.end());
   if (entries.isEmpty()) {
      list->setCurrentRow(0);
   } else {
      const QIcon folderIcon = icon::Icons::GetIcon(icon::Id::Folder);
      const QIcon fileIcon = icon::Icons::GetIcon(icon::Id::File);
      bool fileFound = false;
      for (const QFileInfo& entry : entries) {
         const bool isFile = entry.isFile();
         QString text = entry.fileName();
         if (m_mode != TextMode::Name && isFile)
            text += QStringLiteral(" [%1]").arg(SizeText(entry.size()));
         auto* row = new QListWidgetItem(isFile ? fileIcon : folderIcon, text, list);
         if (m_mode == TextMode::SizeFits && entry.size() > 0 && static_cast<std::uintmax_t>(entry.size()) > free)
            row->setForeground(QBrush(Qt::red));
         row->setData(Qt::UserRole, entry.absoluteFilePath());
         if (isFile && !fileFound) {
            fileFound = true;
            list->setCurrentItem(row);
         }
      }
      if (!fileFound)
         list->setCurrentRow(0);
   }
   TARVO_DEBUG(dialogs, "List size {} x {}", list->sizeHint().width(), list->sizeHint().height());
   list->updateGeometry();
}

bool DialogFileSelect::OnItemSelected()
{
   const QVariant data = GetSelectedData();
   if (!data.isValid())
      return false; // an empty folder: nothing to choose
   const QString path = data.toString();
   // Looked at again: the stick may have changed since it was listed.
   std::error_code error;
   const std::filesystem::file_status status = std::filesystem::symlink_status(path.toStdString(), error);
   if (std::filesystem::is_directory(status)) {
      Clear();
      UpdateList(std::filesystem::path(path.toStdString()));
      return false;
   }
   return std::filesystem::is_regular_file(status);
}

void DialogFileSelect::OnUpdateFree()
{
   const std::uintmax_t free = GetDestinatonSpace();
   if (m_free != nullptr && free > 0)
      m_free->setText(QStringLiteral("Free memory: %1").arg(SizeText(static_cast<std::int64_t>(free))));
}

} // namespace dialog
