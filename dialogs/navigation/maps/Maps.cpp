#include "dialogs/navigation/maps/Maps.h"

#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/navigation/maps/MapInfo.h"
#include "dialogs/navigation/maps/MapsDownload.h"
#include "foundation/text/Format.h"
#include "services/partition/StickAction.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/dialog/DialogTypes.h"

#include <cctype>
#include <fstream>
#include <memory>

namespace dialog::maps {

Maps::Maps(const Host& host, QWidget* parent)
   : DialogMenuBase(Title<Maps, Id::Maps>(), parent), m_host(host), m_listDownload(host.request)
{
   AddItem([this] { OnExternal(); }, QStringLiteral("Copy from USB"), icon::Id::MapsCopyFromUSB);
   if (m_host.networkAvailable && m_host.networkAvailable()) {
      QObject::connect(&m_listDownload, &core::download::Download::Finished, this,
                       [this](const QByteArray& list) { OnVectorMapsListDownloadFinished(list); });
      m_listDownload.Start(m_host.serverUrl + QStringLiteral("List"), QString(), false);
      AddItem([this] { OnDownload(); }, QStringLiteral("Download"), icon::Id::MapsDownload);
   }
   AddItem([this] { OnInfo(); }, QStringLiteral("Map info"), icon::Id::MapsInfo);
   AddItem([this] { OnFormat(); }, QStringLiteral("Format"), icon::Id::MapsFormat);
}

QString Maps::GetTitle(Type type)
{
   switch (type) {
   case Type::Vector: return QStringLiteral("Vector/terrain maps");
   case Type::Raster: return QStringLiteral("Raster maps");
   case Type::Approach: return QStringLiteral("Approach maps");
   case Type::Database: return QStringLiteral("Vazu database");
   }
   return {};
}

QStringList Maps::GetFileFilter(Type type)
{
   switch (type) {
   case Type::Vector: return {QStringLiteral("*.zuk")};
   case Type::Raster: return {QStringLiteral("*.ras")};
   case Type::Approach: return {QStringLiteral("*.nam")};
   case Type::Database: return {QStringLiteral("Vazu*.zuk")};
   }
   return {};
}

void Maps::Install(Registry& registry, const Host& host)
{
   registry.Register<Id::Maps>([&host](const Request<Id::Maps>&, QWidget* parent) {
      Maps dialog(host, parent);
      Result<Id::Maps> result;
      result.code = dialog.exec();
      result.filesChanged = dialog.IsChanged();
      return result;
   });
   // Both need what only the maps dialog has: the list, the chosen type.
   registry.RegisterOpener(Id::MapsDownload);
   registry.RegisterOpener(Id::MapInfo);
}

void Maps::OnVectorMapsListDownloadFinished(const QByteArray& list)
{
   // Only the first answer counts.
   QObject::disconnect(&m_listDownload, nullptr, this, nullptr);
   m_list = list;
}

void Maps::OnExternal()
{
   // The stick stays as it is until the copy and its install are done.
   core::StickAction stick(m_host.filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   switch (stick.MountRO()) {
   case core::Filesystem::StepResult::Busy: return;
   case core::Filesystem::StepResult::Failed: m_host.Post("USB is not detected.", 3000, 5000); return;
   case core::Filesystem::StepResult::Done: break;
   }
   DialogListSelect choice(QStringLiteral("Copy"), this);
   for (const Type type : {Type::Database, Type::Vector, Type::Raster, Type::Approach}) {
      choice.AddItem(GetTitle(type), static_cast<int>(type), icon::Id::Folder);
   }
   if (choice.exec() != 1) {
      return;
   }
   const auto type = static_cast<Type>(choice.GetSelectedData().toInt() & 0xFF);
   ProcessExternal(choice.GetSelectedItem(), GetFileFilter(type), type);
}

void Maps::ProcessExternal(const QString& title, const QStringList& filters, Type type)
{
   DialogFileSelect files(title, this, core::Filesystem::Type::Usb, DialogFileSelect::TextMode::SizeFits, filters,
                          m_host.mapRoot);
   if (files.exec() == 0) {
      return;
   }
   const QString path = files.GetSelectedData().toString();
   if (type == Type::Approach) {
      if (m_host.installApproach) {
         m_host.installApproach(path);
      }
   } else if (m_host.installZuk) {
      m_host.installZuk(path, this, false);
   }
   m_changed = true;
}

void Maps::OnDownload()
{
   if (m_list.isEmpty()) {
      m_host.Post("Maps are not available, try again.", 6000, 1000);
      return;
   }
   Download download(m_host, m_host.serverUrl, m_list, this);
   download.exec();
   m_changed = m_changed || download.IsChanged();
}

void Maps::OnInfo()
{
   DialogListSelect choice(QStringLiteral("Maps/DB info"), this);
   choice.AddItem(GetTitle(Type::Database) + QStringLiteral(": ")
                     + QString::fromStdString(GetDatabaseVersion(m_host.database)),
                  static_cast<int>(Type::Database), icon::Id::File);
   for (const Type type : {Type::Vector, Type::Raster, Type::Approach}) {
      choice.AddItem(GetTitle(type), static_cast<int>(type), icon::Id::Folder);
   }
   if (choice.exec() != 1) {
      return;
   }
   const auto type = static_cast<Type>(choice.GetSelectedData().toInt());
   if (type == Type::Database) {
      return; // the row only shows the version
   }
   auto* info = new MapInfo(type, m_host, this); // goes with this dialog
   info->exec();
   m_changed = m_changed || info->IsChanged();
}

void Maps::OnFormat()
{
   if (!DialogMessage::AskYesNo(
          QStringLiteral("WARNING!\nDelete all existing maps, raster maps included, and continue?"), this, false)) {
      return;
   }
   if (m_host.formatMaps && m_host.formatMaps()) {
      m_changed = true;
   }
}

std::string GetDatabaseVersion(const std::filesystem::path& databaseRoot)
{
   std::ifstream in(databaseRoot / "VazuVersion.info");
   if (!in) {
      return {};
   }
   std::string line;
   std::getline(in, line);
   // "YYMM." and anything after it, nothing included: the month by name and
   // the year.
   if (line.size() >= 5 && line[4] == '.') {
      std::size_t i = 2;
      const bool negative = line[i] == '-';
      if (negative) {
         ++i;
      }
      int month = 0;
      bool digits = false;
      for (; i < 4 && std::isdigit(static_cast<unsigned char>(line[i])) != 0; ++i) {
         month = month * 10 + (line[i] - '0');
         digits = true;
      }
      // Digits only and a month that exists; anything else stays as it is.
      if (digits && !negative && i == 4 && month >= 1 && month <= 12) {
         return std::string(common::FormatMonthLong(month)) + " " + line.substr(0, 2);
      }
   }
   return line;
}

} // namespace dialog::maps
