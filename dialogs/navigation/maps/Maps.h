#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/navigation/maps/MapsHost.h"
#include "online/Download.h"

#include <QByteArray>
#include <QStringList>

#include <string>

namespace dialog {
class Registry;
}

namespace dialog::maps {

// "Maps/DB": copies map and database files from the USB stick, downloads
// them from the map server (whose file list it fetches as it opens), shows
// what is installed and formats the map partition. Whether it changed files
// is read by its opener, which then restarts the program.
class Maps : public DialogMenuBase
{
public:
   explicit Maps(const Host& host, QWidget* parent = nullptr);

   static QString GetTitle(Type type);
   static QStringList GetFileFilter(Type type);

   // Registers the dialog, its download and information dialogs (reached
   // from it); the host outlives the registration.
   static void Install(Registry& registry, const Host& host);

   void OnExternal();
   void ProcessExternal(const QString& title, const QStringList& filters, Type type);
   void OnDownload();
   void OnInfo();
   void OnFormat();
   void OnVectorMapsListDownloadFinished(const QByteArray& list);

   bool IsChanged() const noexcept { return m_changed; }
   const QByteArray& GetFileList() const noexcept { return m_list; }

private:
   const Host& m_host;
   core::download::Download m_listDownload;
   QByteArray m_list;
   bool m_changed = false;
};

// The aviation database's version: the first line of "VazuVersion.info" in
// the data partition's root, a "YYMM." line shown as month name and year
// ("September 24"); empty without the file.
std::string GetDatabaseVersion(const std::filesystem::path& databaseRoot);

} // namespace dialog::maps
