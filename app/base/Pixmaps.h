#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstdint>
#include <filesystem>

// The images the OpenGL panels draw (chart buttons, traffic symbols, status
// symbols, lamps), by id, as files of the images folder.
namespace pixmap {

enum class Id : std::uint32_t
{
   Invalid = 0,
   FikoBig = 1,
   UlvoTop = 2,
   PlaneSide = 3,
   Voice = 4,
   LightIconGreen = 5,
   LightIconYellow = 6,
   LightIconRed = 7,
   LightIconGray = 8,
   ChartButton = 9,
   ChartHome = 10,
   ChartLayers = 11,
   ChartZoom = 12,
   ChartButtonFly = 13,
   ChartMapOrient = 14,
   ChartDeleteWaypoint = 15,
   ChartButtonRecord = 16,
   ChartButtonStopMark = 17,
   LayoutMenu = 18,
   ResizeV = 19,
   ResizeH = 20,
   TrafficNonDirNoThreat = 21,
   TrafficNonDirLowThreat = 22,
   TrafficNonDirCautionThreat = 23,
   TrafficNonDirAlertThreat = 24,
   TrafficDirNoThreat = 25,
   TrafficDirLowThreat = 26,
   TrafficDirCautionThreat = 27,
   TrafficDirAlertThreat = 28,
   TrafficVarioArrowUp = 29,
   TrafficVarioArrowDown = 30,
   TrafficAlertZone = 31,
   TrafficAlertZoneGray = 32,
   TrafficAlertPointEmpty = 33,
   TrafficAlertPointAmber = 34,
   TrafficAlertPointRed = 35,
   TrafficLevelEmpty = 36,
   TrafficLevelAmber = 37,
   TrafficLevelRed = 38,
   TrafficArrowEmpty = 39,
   TrafficArrowRed = 40,
   AircraftGlider = 41,
   AircraftTow = 42,
   AircraftHelicopter = 43,
   AircraftDropPlane = 44,
   AircraftHangGlider = 45,
   AircraftPowered = 46,
   AircraftJet = 47,
   AircraftBalloon = 48,
   AircraftBlimp = 49,
   AircraftUAV = 50,
   AircraftUnknown = 51,
   AircraftParachute = 52,
   Aircraft = 53,
   AircraftObstacle = 54,
   AircraftZone = 55,
   StatusOAT = 56,
   StatusSpeed3 = 57,
   StatusTime = 58,
   StatusStopwatch = 59,
   StatusWaypoint = 60,
   StatusTarget = 61,
   StatusCdiBar = 62,
   StatusBearDis = 63,
   StatusSunset = 64,
   StatusWarning = 65,
   StatusBat000 = 66,
   StatusBat033 = 67,
   StatusBat066 = 68,
   StatusBat100 = 69,
   StatusBatErr = 70,
   StatusBatCharging = 71,
   StatusWifi = 72,
   StatusRadio = 73,
   StatusGpsNone = 74,
   StatusGps2D = 75,
   StatusGps3D = 76,
   StatusGps4D = 77,
   StatusGpsErr = 78,
   StatusFlarmNone = 79,
   StatusFlarmG = 80,
   StatusFlarmR = 81,
   StatusFlarmOK = 82,
   StatusFlarmErr = 83,
   StatusGdl90None = 84,
   StatusGdl90OK = 85,
   StatusGdl90Err = 86,
   StatusExternalSource = 87,
   StatusExternalSourceFollowDT = 88,
   StatusTransponder = 89,
};

inline constexpr std::uint32_t Count = 90;

// Static functions over one folder, set once at start-up (before any other
// thread reads it). Nothing is cached: every call reads the file anew.
class Pixmaps
{
public:
   static void SetPath(const std::filesystem::path& folder);
   static const std::filesystem::path& GetPath();
   // The same folder as text, ending with a separator (empty until set).
   static void SetFolder(const QString& folder);
   static QString GetFolder();

   // The file name of an id relative to the folder; empty outside the table.
   static QString GetFileName(Id id);
   // folder / file name; empty outside the table.
   static std::filesystem::path GetFilePath(Id id);

   // A file that cannot be read gives a null picture and a log line with
   // the path ("Failed to load pixmap: <path>").
   static QPixmap Get(Id id);
   static QImage GetImage(Id id);
   // Scaled to fit size, keeping the aspect ratio (smooth); returned as
   // loaded when it has that size already or is null.
   static QPixmap GetScaled(Id id, QSize size);
   static QImage GetScaledImage(Id id, QSize size);
};

} // namespace pixmap
