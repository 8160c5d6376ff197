/*
 * Turns icon ids into loaded images. An id is looked up as a file name, then as a full path, and
 * both loaders start from that path, so an id without a row becomes an empty string and finally a
 * null image or icon. Nothing is kept here between calls.
 */
#include "app/Icons.h"

#include "app/Pixmaps.h"
#include "foundation/log/Log.h"

#include <QFileInfo>

#include <array>
#include <utility>

namespace icon {

namespace {

// Order is free, since the lookup scans for the first match. The count must equal the number of
// rows: a larger one would leave entries with Id::None and a null name, a smaller one does not
// compile.
constexpr std::array<std::pair<Id, const char*>, 29> Files = {{
   {Id::Empty, "Empty-Null.png"},
   {Id::Crew, "Icons/04-Crew.svg"},
   {Id::Wireless, "Icons/12-Wireless.svg"},
   {Id::Update, "Icons/11-Update.svg"},
   {Id::SwitchToService, "Icons/14-SwitchToService.svg"},
   {Id::SwitchToUser, "Icons/30-SwitchToUser.svg"},
   {Id::Parameters, "Icons/17-Parameters.svg"},
   {Id::Layout, "Icons/16-Layout.svg"},
   {Id::AHRSLevel, "Icons/19-AHRSLevel.svg"},
   {Id::EngineSensors, "Icons/20-EngineSensors.svg"},
   {Id::Compass, "Icons/22-Compass.svg"},
   {Id::CANDevices, "Icons/29-CANDevices.svg"},
   {Id::Autopilot, "Icons/25-Autopilot.svg"},
   {Id::Fiko, "Icons/23-Fiko.svg"},
   {Id::Ulvo, "Icons/24-Ulvo.svg"},
   {Id::CAS, "Icons/26-CAS.svg"},
   {Id::Offset, "Icons/28-Offset.svg"},
   {Id::Info, "Icons/13-Info.svg"},
   {Id::AudioVolume, "Icons/07-AudioVolume.svg"},
   {Id::Route, "Icons/02-Route.svg"},
   {Id::UserWaypoints, "Icons/63-UserWaypoints.svg"},
   {Id::FuelLevel, "Icons/21-FuelLevel.svg"},
   {Id::Maps, "Icons/46-Maps.svg"},
   {Id::Synchronize, "Icons/18-Synchronize.svg"},
   {Id::Settings, "Icons/15-Settings.svg"},
   {Id::ADSB, "Icons/08-ADSB.svg"},
   {Id::Brightness, "Icons/06-Brightness.svg"},
   {Id::Logbook, "Icons/01-Logbook.svg"},
   {Id::Checklist, "Icons/47-Checklist.svg"},
}};

} // namespace

QString Icons::GetFileName(Id id)
{
   for (const auto& [key, file] : Files) {
      if (key == id) {
         return QString::fromLatin1(file);
      }
   }
   return {};
}

QString Icons::GetFilePath(Id id)
{
   const QString name = GetFileName(id);
   // Plain concatenation adds no separator, so the folder string has to end with one.
   return name.isEmpty() ? QString() : pixmap::Pixmaps::GetFolder() + name;
}

QImage Icons::GetImage(Id id)
{
   const QString path = GetFilePath(id);
   QImage image;
   if (path.isEmpty() || !image.load(path)) {
      TARVO_LOG(app, "Failed to load icon: {}", path.toStdString());
      return {};
   }
   return image;
}

QIcon Icons::GetIcon(Id id)
{
   const QString path = GetFilePath(id);
   // QIcon would accept a missing file and not be null, so existence is tested first.
   if (path.isEmpty() || !QFileInfo::exists(path)) {
      return {};
   }
   return QIcon(path);
}

} // namespace icon
