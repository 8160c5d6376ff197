#pragma once

#include <QChar>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

class QPainter;

namespace option {
struct AirspaceStyle;
}

// The icons of menus, dialogs and lists, by id, as files of the images
// folder; and the generated circle icons of colour choices, parameter bands
// and airspace classes.
namespace icon {

enum class Id : std::uint32_t
{
   None = 0,
   Empty = 1,
   Crew = 2,
   Alarm = 3,
   AlarmPlay = 4,
   AlarmEdit = 5,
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
   Remove = 20,
   RemoveAll = 21,
   RemoveUnnamed = 22,
   Exit = 23,
   ExitSave = 24,
   Clear = 25,
   Reset = 26,
   Deactivate = 27,
   New = 28,
   New2 = 29,
   Insert = 30,
   New3 = 31,
   Edit = 32,
   Replace = 33,
   Rename = 34,
   Folder = 35,
   File = 36,
   Save = 37,
   Select = 38,
   Activate = 39,
   Details = 40,
   Yes = 41,
   No = 42,
   Reverse = 43,
   Offset = 44,
   TankEmpty = 45,
   TankFull = 46,
   TankEmptyFull = 47,
   TankShape = 48,
   TankCopy = 49,
   TankCapacity = 50,
   Info = 51,
   Connect = 52,
   Disconnect = 53,
   Copy = 54,
   Flaps = 55,
   Statistics = 56,
   ShowMessages = 57,
   ItemChecked = 58,
   ItemUnchecked = 59,
   Lock = 60,
   Terrain = 61,
   Video = 62,
   Terminal = 63,
   Pilot = 64,
   PilotNew = 65,
   Copilot = 66,
   PilotCheck = 67,
   CopilotCheck = 68,
   Import = 69,
   ImportUSB = 70,
   ImportExternal = 71,
   Download = 72,
   CopyFromUSB = 73,
   CopyToUSB = 74,
   CopyLogbookUSB = 75,
   CopyFlightUSB = 76,
   MapsCopyFromUSB = 77,
   MapsDownload = 78,
   MapsInfo = 79,
   MapsFormat = 80,
   MapsDetails = 81,
   AudioPlay = 82,
   AudioVolume = 83,
   Navigation = 84,
   DirectTo = 85,
   Route = 86,
   RouteItem = 87,
   Takeoff = 88,
   Glide = 89,
   Waypoint = 90,
   UserWaypoints = 91,
   AllWaypoints = 92,
   Sum = 93,
   CAS2 = 94,
   ChartLayers = 95,
   ChartLayersToggle = 96,
   Navigation2 = 97,
   Airfield = 98,
   VFR = 99,
   NavAid = 100,
   Heliport = 101,
   ApproachTransparency = 102,
   WeatherTransparency = 103,
   SetMarker = 104,
   FuelLevel = 105,
   Weather = 106,
   Maps = 107,
   Search = 108,
   Synchronize = 109,
   SyncExportOne = 110,
   Record = 111,
   CO = 112,
   Battery = 113,
   Settings = 114,
   ADSB = 115,
   ADSBRange = 116,
   ADSBBackgroundToggle = 117,
   NewTraffic = 118,
   Stop = 119,
   GoBack = 120,
   ToggleView = 121,
   Options = 122,
   BaroCorrection = 123,
   Radio = 124,
   Radar = 125,
   Brightness = 126,
   PitchAdjust = 127,
   Fuel = 128,
   LayoutEdit = 129,
   LayoutFinish = 130,
   ScreenToggle = 131,
   StartScreen = 132,
   SetToDefault = 133,
   User = 134,
   Units = 135,
   RangeFuel = 136,
   Screen = 137,
   Logbook = 138,
   LogbookEngine = 139,
   Checklist = 140,
   EngineCheck = 141,
   EngineShutoff = 142,
   ParamEnginePressure = 143,
   Glide2 = 144,
   EngineSensors2 = 145,
   Battery2 = 146,
   Rotorcraft = 147,
   Question = 148,
   Delta = 149,
   FreeMap = 150,
   Value = 151,
   Automatic = 152,
   Airspace = 153,
   Vibrations = 154,
   SerialPort = 155,
   Propeller = 156,
   List = 157,
   Transit40 = 158,
   FollowExternalSource = 159,
   ServicePassword = 160,
   ParamFlight = 161,
   ParamEnginePower = 162,
   ParamEngineOther = 163,
   ParamEngineTemp = 164,
   ParamEnginePressure2 = 165,
   Battery3 = 166,
   APRoll = 167,
   APPitch = 168,
   APVerSpeed = 169,
   APRoll2 = 170,
   APTrack = 171,
   APServoConfig = 172,
   APGroundTest = 173,
   APLimits = 174,
   APParameters = 175,
   APTune = 176,
   APForward = 177,
   APBackward = 178,
   APLeft = 179,
   APRight = 180,
   APSwapAE = 181,
   APReverseAilerons = 182,
   APReverseElevator = 183,
   APPitch2 = 184,
   Navigation3 = 185,
   APDisconnect = 186,
   LayoutVBar = 187,
   LayoutHBar = 188,
   LayoutArc = 189,
   LayoutStretch = 190,
   LayoutSpace = 191,
   LayoutVBox = 192,
   LayoutVBox2 = 193,
   LayoutSpecial = 194,
   LayoutArcDual = 195,
   LayoutFuelComp = 196,
   LayoutECU = 197,
   LayoutDesignation = 198,
   Takeoff2 = 199,
   Glide3 = 200,
   Waypoint2 = 201,
   RouteSelectPoint = 202,
   GaugeASITop = 203,
   GaugeASIBottom = 204,
   GaugeALT = 205,
   GaugeVSI = 206,
   GaugeTopOnly = 207,
   GaugeTopBox = 208,
   GaugeTopBox2 = 209,
   GaugeTopBottom = 210,
   GaugeLeftRight = 211,
   GaugeLeftRightBox = 212,
   GaugeLeftRightBottom = 213,
   GaugeLeftBars = 214,
   GaugeBarsRight = 215,
   GaugeBars = 216,
   GaugeBarsBars = 217,
   GaugeLeftFuel = 218,
   GaugeTopBottomFuel = 219,
   GaugeRotor = 220,
   NavAidDME = 221,
   NavAidNDB = 222,
   NavAidVOR = 223,
   NavAidVORDME = 224,
   NavAidVORTAC = 225,
   NavAidTACAN = 226,
   NavAidUnknown = 227,
   VFRCumpolsory = 228,
   VFRNonCumpolsory = 229,
   VFRHeliCumpolsory = 230,
   VFRHeliNonCumpolsory = 231,
   AirfieldClosed = 232,
   AirfieldCivil = 233,
   AirfieldGlider = 234,
   AirfieldWater = 235,
   AirfieldMilitary = 236,
   AirfieldHeliport = 237,
   AirfieldCivilG = 238,
   AirfieldGliderG = 239,
   AirfieldMilitaryG = 240,
};

inline constexpr std::uint32_t Count = 241;

// The number of an id where a row or widget takes the icon as a number.
constexpr int Number(Id id) noexcept
{
   return static_cast<int>(id);
}

struct IconPath
{
   QIcon icon;
   QString path;
};

// Static functions over one folder, set once at start-up. Nothing is
// cached: every call reads the file anew.
class Icons
{
public:
   static constexpr int CircleSide = 64;

   static void SetPath(const std::filesystem::path& folder);
   static const std::filesystem::path& GetPath();

   // The file name of an id relative to the folder; empty outside the table.
   static QString GetFileName(Id id);
   // folder / file name as text; empty outside the table.
   static QString GetFilePath(Id id);

   // A file that cannot be read gives a null picture and a log line with
   // the path ("Failed to load icon: <path>").
   static QIcon GetIcon(Id id);
   static QImage GetImage(Id id);
   // The PNG files (extension exactly ".png") of a subfolder of the icon
   // folder, in directory order, symbolic links followed.
   static std::vector<IconPath> GetIcons(const std::filesystem::path& subfolder);

   // A 64 x 64 circle: outline and fill colour, optionally a letter (a
   // space draws none).
   static QIcon GetCircle(const QColor& outline, const QColor& fill);
   static QIcon GetCircle(QChar letter, const QColor& outline, const QColor& fill);
   // In the colours of an airspace style: no fill colour gives grey, an
   // inner band colour draws a ring.
   static QIcon GetCircle(QChar letter, const option::AirspaceStyle& style);
   static void DrawCircle(QPainter& painter, const QColor& outline, const QColor& fill);
   static void DrawLetter(QPainter& painter, QChar letter);
};

} // namespace icon
