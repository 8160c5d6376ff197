/*
 * Turns image ids into file names, full paths and loaded pictures through one fixed table and one
 * process-wide folder. The folder has to be set before a picture is asked for, as paths are built
 * from its current value on each call. The loaders build the path, let Qt read the file and log
 * when the result is null. The scaling functions sit on top of the loaders, so a failed load is
 * logged there and passes through them as a null picture.
 */
#include "app/base/Pixmaps.h"

#include "foundation/log/Log.h"

#include <array>
#include <string_view>
#include <utility>

namespace pixmap {

namespace {

// The position in the array is what counts: lookups use Files[index] and never compare the stored
// number. Entry 10 must therefore stay at place 10, so that Id::ChartHome gives
// "Chart/Home-80.png". A row added or moved needs the enum and Count changed with it; with fewer
// rows than Count the tail would hold empty names.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, Count> Files = {{
   {0, "Invalid.png"},
   {1, "FikoBig.png"},
   {2, "UlvoII-Top.png"},
   {3, "PlaneSide.png"},
   {4, "Voice.png"},
   {5, "LightIconGreen.png"},
   {6, "LightIconYellow.png"},
   {7, "LightIconRed.png"},
   {8, "LightIconGray.png"},
   {9, "Chart/Button.png"},
   {10, "Chart/Home-80.png"},
   {11, "Chart/Layers-80.png"},
   {12, "Chart/Zoom-80.png"},
   {13, "Chart/ButtonFly.png"},
   {14, "Chart/MapOrient-80.png"},
   {15, "Chart/DeleteWaypoint.png"},
   {16, "Chart/ButtonRecord.png"},
   {17, "Chart/ButtonStopMark.png"},
   {18, "Layout/Menu.png"},
   {19, "Layout/ResizeV.png"},
   {20, "Layout/ResizeH.png"},
   {21, "Traffic/NonDirNoThreat.png"},
   {22, "Traffic/NonDirLowThreat.png"},
   {23, "Traffic/NonDirCautionThreat.png"},
   {24, "Traffic/NonDirAlertThreat.png"},
   {25, "Traffic/DirNoThreat.png"},
   {26, "Traffic/DirLowThreat.png"},
   {27, "Traffic/DirCautionThreat.png"},
   {28, "Traffic/DirAlertThreat.png"},
   {29, "Traffic/VarioArrowUp.png"},
   {30, "Traffic/VarioArrowDown.png"},
   {31, "Traffic/AlertZone.png"},
   {32, "Traffic/AlertZoneGray.png"},
   {33, "Traffic/AlertPointEmpty.png"},
   {34, "Traffic/AlertPointAmber.png"},
   {35, "Traffic/AlertPointRed.png"},
   {36, "Traffic/LevelEmpty.png"},
   {37, "Traffic/LevelAmber.png"},
   {38, "Traffic/LevelRed.png"},
   {39, "Traffic/ArrowEmpty.png"},
   {40, "Traffic/ArrowRed.png"},
   {41, "Traffic/Aircraft/Glider.png"},
   {42, "Traffic/Aircraft/Tow.png"},
   {43, "Traffic/Aircraft/Helicopter.png"},
   {44, "Traffic/Aircraft/DropPlane.png"},
   {45, "Traffic/Aircraft/HangGlider.png"},
   {46, "Traffic/Aircraft/Powered.png"},
   {47, "Traffic/Aircraft/Jet.png"},
   {48, "Traffic/Aircraft/Balloon.png"},
   {49, "Traffic/Aircraft/Blimp.png"},
   {50, "Traffic/Aircraft/UAV.png"},
   {51, "Traffic/Aircraft/Unknown.png"},
   {52, "Traffic/Aircraft/Parachute.png"},
   {53, "Traffic/Aircraft/Aircraft.png"},
   {54, "Traffic/Aircraft/Obstacle.png"},
   {55, "Traffic/Aircraft/Zone.png"},
   {56, "Status/OAT.png"},
   {57, "Status/Speed3.png"},
   {58, "Status/Time.png"},
   {59, "Status/Stopwatch.png"},
   {60, "Status/Waypoint.png"},
   {61, "Status/Target.png"},
   {62, "Status/CDI-Bar.png"},
   {63, "Status/BearDis.png"},
   {64, "Status/Sunset.png"},
   {65, "Status/Warning.png"},
   {66, "Status/Bat-000.png"},
   {67, "Status/Bat-033.png"},
   {68, "Status/Bat-066.png"},
   {69, "Status/Bat-100.png"},
   {70, "Status/Bat-Err.png"},
   {71, "Status/Bat-Charging.png"},
   {72, "Status/Wifi.png"},
   {73, "Status/Radio.png"},
   {74, "Status/GPS-None.png"},
   {75, "Status/GPS-2D.png"},
   {76, "Status/GPS-3D.png"},
   {77, "Status/GPS-4D.png"},
   {78, "Status/GPS-Err.png"},
   {79, "Status/FlarmNone.png"},
   {80, "Status/FlarmG.png"},
   {81, "Status/FlarmR.png"},
   {82, "Status/FlarmOK.png"},
   {83, "Status/FlarmErr.png"},
   {84, "Status/Gdl90None.png"},
   {85, "Status/Gdl90OK.png"},
   {86, "Status/Gdl90Err.png"},
   {87, "Status/ExternalSource.png"},
   {88, "Status/ExternalSourceFollowDT.png"},
   {89, "Status/Transponder.png"},
}};

// A function-local static is built on first use, so the folder exists even if another static
// initialiser asks for it. Assignments to it take no lock.
std::filesystem::path& Folder()
{
   static std::filesystem::path folder;
   return folder;
}

QString PathText(Id id)
{
   return QString::fromStdString(Pixmaps::GetFilePath(id).string());
}

} // namespace

void Pixmaps::SetPath(const std::filesystem::path& folder)
{
   Folder() = folder;
}

// The reference is to the live folder, so a later SetPath or SetFolder changes what a caller
// holding it sees.
const std::filesystem::path& Pixmaps::GetPath()
{
   return Folder();
}

void Pixmaps::SetFolder(const QString& folder)
{
   Folder() = std::filesystem::path(folder.toStdString());
}

QString Pixmaps::GetFolder()
{
   QString text = QString::fromStdString(Folder().string());
   // An empty folder stays empty, since adding the separator would turn it into the root "/".
   // "/data/img" becomes "/data/img/", and a text already ending in '/' is left alone.
   if (!text.isEmpty() && !text.endsWith('/')) {
      text += '/';
   }
   return text;
}

QString Pixmaps::GetFileName(Id id)
{
   const auto index = static_cast<std::uint32_t>(id);
   // An Id can hold any 32-bit value by a cast, so the bound is checked before indexing: 89
   // passes, 90 does not.
   if (index >= Count) {
      return {};
   }
   const std::string_view name = Files[index].second;
   return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

std::filesystem::path Pixmaps::GetFilePath(Id id)
{
   const auto index = static_cast<std::uint32_t>(id);
   if (index >= Count) {
      return {};
   }
   // The path operator adds a separator only where one is needed, so the folder may be stored with
   // or without a trailing one.
   return Folder() / Files[index].second;
}

QPixmap Pixmaps::Get(Id id)
{
   // An id outside the table gives an empty path here, which ends as a null pixmap and a warning
   // with no path in it. QPixmap belongs to the GUI thread; GetImage is the variant for work
   // elsewhere.
   const QString path = PathText(id);
   QPixmap pixmap(path);
   if (pixmap.isNull()) {
      TARVO_WARN(app, "Failed to load pixmap: {}", path.toStdString());
   }
   return pixmap;
}

QImage Pixmaps::GetImage(Id id)
{
   const QString path = PathText(id);
   QImage image(path);
   if (image.isNull()) {
      TARVO_WARN(app, "Failed to load pixmap image: {}", path.toStdString());
   }
   return image;
}

QPixmap Pixmaps::GetScaled(Id id, QSize size)
{
   const QPixmap pixmap = Get(id);
   if (pixmap.isNull() || pixmap.size() == size) {
      return pixmap;
   }
   // The result fits inside size and may be smaller on one side: an 80x40 picture asked for at
   // 40x40 comes back as 40x20.
   return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage Pixmaps::GetScaledImage(Id id, QSize size)
{
   const QImage image = GetImage(id);
   if (image.isNull() || image.size() == size) {
      return image;
   }
   return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace pixmap
