#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>

// The icon catalogue: the program's icons by id, as files of the images
// folder (pixmap::Pixmaps::GetFolder).
namespace icon {

enum class Id : std::uint32_t
{
   None = 0,
   Empty = 1,
   Crew = 2,
   Wireless = 6,
   Update = 7,
   SwitchToService = 8,
   SwitchToUser = 9,
   Parameters = 10,
   Layout = 11,
   AHRSLevel = 12,
   EngineSensors = 13,
   Compass = 14,
   CANDevices = 15,
   Autopilot = 16,
   Fiko = 17,
   Ulvo = 18,
   CAS = 19,
   Offset = 44,
   Info = 51,
   AudioVolume = 83,
   Route = 86,
   UserWaypoints = 91,
   FuelLevel = 105,
   Maps = 107,
   Synchronize = 109,
   Settings = 114,
   ADSB = 115,
   Brightness = 126,
   Logbook = 138,
   Checklist = 140,
};

class Icons
{
public:
   // The file name of an id; empty for an id without a file.
   static QString GetFileName(Id id);
   // The images folder joined with the file name.
   static QString GetFilePath(Id id);
   // Null (with a log line) when the file cannot be read.
   static QImage GetImage(Id id);
   // A null icon for an id without a file.
   static QIcon GetIcon(Id id);
};

} // namespace icon
