#include "dialogs/navigation/maps/MapInfo.h"

#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/navigation/maps/Maps.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/text/Strings.h"
#include "mapdata/raster/RasReader.h"
#include "navigation/approach/HeaderPathList.h"
#include "options/OptionMaps.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogId.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QFile>

#include <algorithm>
#include <fstream>

namespace dialog::maps {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<MapInfo>(Id::MapInfo));

namespace {

QString Date(common::JulianDay day)
{
   return QString::fromStdString(common::FormatDate(day, common::DateFormat::TwoDigitYear, common::DateSeparator::Dot));
}

QString Date(const QDate& date)
{
   return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder, const std::string& extension)
{
   std::vector<std::filesystem::path> files;
   std::error_code ec;
   for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.is_regular_file(ec) && entry.path().extension() == extension) {
         files.push_back(entry.path());
      }
   }
   std::sort(files.begin(), files.end());
   return files;
}

option::Maps::Type DisabledList(Type type)
{
   return type == Type::Raster ? option::Maps::Type::Raster : option::Maps::Type::Approach;
}

} // namespace

MapInfo::MapInfo(Type type, const Host& host, QWidget* parent)
   : DialogMenuBase(Maps::GetTitle(type), parent), m_type(type), m_host(host)
{
   setMinimumSize(panel::Commons::GetPixel(520), panel::Commons::GetPixel(300));
   Reload();
}

MapInfo::~MapInfo()
{
   // The disabled lists live in an option block: keep what was toggled.
   if (m_toggled && m_host.saveOptions) {
      m_host.saveOptions();
   }
}

std::filesystem::path MapInfo::Folder() const
{
   switch (m_type) {
   case Type::Vector: return m_host.info;
   case Type::Raster: return m_host.raster;
   case Type::Approach: return m_host.approach;
   default: return {};
   }
}

void MapInfo::Reload()
{
   GetTree()->Clear();
   switch (m_type) {
   case Type::Vector: LoadVector(); break;
   case Type::Raster: LoadRaster(); break;
   case Type::Approach: LoadApproach(); break;
   default: break;
   }
}

void MapInfo::LoadVector()
{
   for (const auto& file : FilesWithExtension(m_host.info, ".info")) {
      std::ifstream in(file);
      if (!in) {
         continue;
      }
      std::string first;
      std::getline(in, first);
      const QString name = QString::fromStdString(file.filename().string());
      const QString title = name.left(name.size() - 5);
      GetTree()->AddRow(title, title + QStringLiteral(".zuk"), QString::fromStdString(first).simplified(), QString(),
                        QVariant(), icon::Icons::GetIcon(icon::Id::FreeMap), menu::type::InfoIcon);
   }
}

void MapInfo::LoadRaster()
{
   for (const auto& file : FilesWithExtension(m_host.raster, ".ra")) {
      raster::read::Reader reader;
      if (!reader.Open(QString::fromStdString(file.string()).toLatin1().toStdString())) {
         continue;
      }
      const raster::ChartInfo& info = reader.GetHead().chartInfo;
      const std::uint32_t identity = info.GetCRC();
      const QString name = QString::fromStdString(info.GetName());
      QString title = info.revision == 0 || info.revision == 1
                         ? QStringLiteral("%1 %2 [%3]").arg(name).arg(info.version).arg(info.revision)
                         : QStringLiteral("%1 %2").arg(name).arg(info.version);
      if (m_host.disabled != nullptr && m_host.disabled->IsDisabled(option::Maps::Type::Raster, identity)) {
         title += QStringLiteral(" (disabled)");
      }
      const QString description = QString::fromStdString(file.filename().string()) + QStringLiteral(", ")
                                + QString::fromStdString(common::FormatBytesSize(info.fileSize));
      menu::MenuItemBase* row =
         GetTree()->AddRow(title, description, QStringLiteral("Created: ") + Date(info.created),
                           QStringLiteral("Expires: ") + Date(info.expires), QString::fromStdString(file.string()),
                           icon::Icons::GetIcon(icon::Id::File), menu::type::InfoIcon);
      row->SetUserData2(QVariant::fromValue(identity));
   }
}

void MapInfo::LoadApproach()
{
   for (const auto& [header, path] : vazu::approach::HeaderPathList::Load(QString::fromStdString(m_host.approach.string()))) {
      QString title = header.data.title;
      if (m_host.disabled != nullptr && m_host.disabled->IsDisabled(option::Maps::Type::Approach, header.crc)) {
         title += QStringLiteral(" (disabled)");
      }
      menu::MenuItemBase* row =
         GetTree()->AddRow(title, header.data.description, QStringLiteral("Created: ") + Date(header.data.created),
                           QStringLiteral("Expires: ") + Date(header.data.expires), path,
                           icon::Icons::GetIcon(icon::Id::File), menu::type::InfoIcon);
      row->SetUserData2(QVariant::fromValue(header.crc));
   }
}

void MapInfo::OnClick(menu::MenuItemBase* row)
{
   if (row == nullptr) {
      return;
   }
   if (m_type == Type::Vector) {
      m_host.Post("These maps cannot be deleted.\nUse the Format command to clear all of them.", 6000, 5000);
      return;
   }
   DialogListSelect action(QStringLiteral("Action"), this);
   action.AddItem(QStringLiteral("Remove"), 1, icon::Id::Remove);
   action.AddItem(QStringLiteral("Disable/Enable"), 2, icon::Id::Reverse);
   if (action.exec() != 1) {
      return;
   }
   const QString path = row->GetUserData().toString();
   const auto identity = row->GetUserData2().value<std::uint32_t>();
   if (action.GetSelectedData().toInt() == 1) {
      if (OnDelete(path)) {
         Reload(); // the list without the file
      }
   } else if (action.GetSelectedData().toInt() == 2) {
      OnToggleDisable(identity);
      if (m_type == Type::Raster) {
         m_changed = true;
      }
   }
}

bool MapInfo::OnDelete(const QString& path)
{
   if (!QFile::exists(path)) {
      return false;
   }
   if (!DialogMessage::AskYesNo(QStringLiteral("Confirm removal."), this, true)) {
      return false;
   }
   const core::Filesystem::Type partition = m_host.mapPartition;
   if (m_host.filesystem == nullptr || !m_host.filesystem->TryMountRW(partition)) {
      return false;
   }
   const bool removed = QFile::remove(path);
   if (removed) {
      m_changed = true;
   } else {
      TARVO_LOG(dialogs, "Deleting {} failed!", path.toStdString());
   }
   m_host.filesystem->TryMountRO(partition);
   return removed;
}

void MapInfo::OnToggleDisable(std::uint32_t identity)
{
   if (m_host.disabled != nullptr) {
      m_host.disabled->ToggleDisabled(DisabledList(m_type), identity);
      m_toggled = true;
   }
   Reload();
   if (m_host.repaintMap) {
      m_host.repaintMap();
   }
}

} // namespace dialog::maps
