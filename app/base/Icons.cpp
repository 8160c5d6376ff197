/*
 * Turns icon ids into pictures in two ways: by reading image files below one folder, and by
 * painting small circles in memory. For files, the id is the position in a fixed table of relative
 * names, which is joined to the folder that SetPath stored; so SetPath has to run before the first
 * lookup that needs a file. Failures to read are logged and come back as null pictures or an empty
 * list, not as exceptions to handle. The circles need neither table nor folder: they share a
 * transparent canvas, a pen and two drawing steps, where the later step paints over the earlier
 * one.
 */
#include "app/base/Icons.h"

#include "foundation/log/Log.h"
#include "options/OptionAirspaceStyles.h"

#include <QPainter>
#include <QPixmap>

#include <array>
#include <string_view>
#include <system_error>
#include <utility>

namespace icon {

namespace {

// Row n has to describe id n, because the lookups below index by position and read just the name;
// the number in each row is there for the reader and is not compared with anything. A new id
// therefore needs its row at the same position and Count raised with it. Too many rows do not
// compile, but missing ones do, and leave empty names at the end. The number inside a file name is
// unrelated to the id (id 2 is "Icons/04-Crew.svg"), and several ids may share one file, as 28, 29
// and 31 do.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, Count> Files = {{
   {0, "Invalid.png"},
   {1, "Empty-Null.png"},
   {2, "Icons/04-Crew.svg"},
   {3, "Icons/05-Alarm.svg"},
   {4, "Icons/55-AlarmPlay.svg"},
   {5, "Icons/54-AlarmEdit.svg"},
   {6, "Icons/12-Wireless.svg"},
   {7, "Icons/11-Update.svg"},
   {8, "Icons/14-SwitchToService.svg"},
   {9, "Icons/30-SwitchToUser.svg"},
   {10, "Icons/17-Parameters.svg"},
   {11, "Icons/16-Layout.svg"},
   {12, "Icons/19-AHRSLevel.svg"},
   {13, "Icons/20-EngineSensors.svg"},
   {14, "Icons/22-Compass.svg"},
   {15, "Icons/29-CANDevices.svg"},
   {16, "Icons/25-Autopilot.svg"},
   {17, "Icons/23-Fiko.svg"},
   {18, "Icons/24-Ulvo.svg"},
   {19, "Icons/26-CAS.svg"},
   {20, "Icons/41b-Remove.svg"},
   {21, "Icons/200-RemoveAll.svg"},
   {22, "Icons/201-RemoveUnnamed.svg"},
   {23, "Icons/194-Exit.svg"},
   {24, "Icons/195-ExitSave.svg"},
   {25, "Icons/148-Clear.svg"},
   {26, "Icons/203-Reset.svg"},
   {27, "Icons/36-Deactivate.svg"},
   {28, "Icons/34-New.svg"},
   {29, "Icons/34-New.svg"},
   {30, "Icons/193-Insert.svg"},
   {31, "Icons/34-New.svg"},
   {32, "Icons/37-Edit.svg"},
   {33, "Icons/199-Replace.svg"},
   {34, "Icons/39-Rename.svg"},
   {35, "Icons/183-Folder.svg"},
   {36, "Icons/207-File.svg"},
   {37, "Icons/225-Save.svg"},
   {38, "Icons/198-Select.svg"},
   {39, "Icons/38-Activate.svg"},
   {40, "Icons/31-Details.svg"},
   {41, "Icons/209-Yes.svg"},
   {42, "Icons/210-No.svg"},
   {43, "Icons/40-Reverse.svg"},
   {44, "Icons/28-Offset.svg"},
   {45, "Icons/145-TankEmpty.svg"},
   {46, "Icons/146-TankFull.svg"},
   {47, "Icons/144-TankEmptyFull.svg"},
   {48, "Icons/141-TankShape.svg"},
   {49, "Icons/223-TankCopy.svg"},
   {50, "Icons/224-TankCapacity.svg"},
   {51, "Icons/13-Info.svg"},
   {52, "Icons/206-Connect.svg"},
   {53, "Icons/227-Disconnect.svg"},
   {54, "Icons/208-Copy.svg"},
   {55, "Icons/108-Flaps.svg"},
   {56, "Icons/229-Statistics.svg"},
   {57, "Icons/228-ShowMessages.svg"},
   {58, "Icons/214-ItemChecked.svg"},
   {59, "Icons/215-ItemUnchecked.svg"},
   {60, "Icons/114-Lock.svg"},
   {61, "Icons/170-Terrain.svg"},
   {62, "Icons/171-Video.svg"},
   {63, "Icons/213-Terminal.svg"},
   {64, "Icons/53-Pilot.svg"},
   {65, "Icons/51-PilotNew.svg"},
   {66, "Icons/52-Copilot.svg"},
   {67, "Icons/190-PilotCheck.svg"},
   {68, "Icons/189-CopilotCheck.svg"},
   {69, "Icons/59-Import.svg"},
   {70, "Icons/232-ImportUSB.svg"},
   {71, "Icons/231-ImportExternal.svg"},
   {72, "Icons/211-Download.svg"},
   {73, "Icons/119-CopyFromUSB.svg"},
   {74, "Icons/118-CopyToUSB.svg"},
   {75, "Icons/33-CopyLogbookUSB.svg"},
   {76, "Icons/32-CopyFlightUSB.svg"},
   {77, "Icons/172-MapsCopyFromUSB.svg"},
   {78, "Icons/173-MapsDownload.svg"},
   {79, "Icons/175-MapsInfo.svg"},
   {80, "Icons/174-MapsFormat.svg"},
   {81, "Icons/187-MapsDetails.svg"},
   {82, "Icons/56-AudioPlay.svg"},
   {83, "Icons/07-AudioVolume.svg"},
   {84, "Icons/192-Navigation.svg"},
   {85, "Icons/191-DirectTo.svg"},
   {86, "Icons/02-Route.svg"},
   {87, "Icons/35-RouteItem.svg"},
   {88, "Icons/197-Takeoff.svg"},
   {89, "Icons/50-Glide.svg"},
   {90, "Icons/09-Waypoint.svg"},
   {91, "Icons/63-UserWaypoints.svg"},
   {92, "Icons/97-AllWaypoints.svg"},
   {93, "Icons/212-Sum.svg"},
   {94, "Icons/26-CAS.svg"},
   {95, "Icons/10-ChartLayers.svg"},
   {96, "Icons/84-ChartLayersToggle.svg"},
   {97, "Icons/192-Navigation.svg"},
   {98, "Icons/93-Airfield.svg"},
   {99, "Icons/94-VFR.svg"},
   {100, "Icons/95-NavAid.svg"},
   {101, "Icons/85-Heliport.svg"},
   {102, "Icons/88-ApproachTransparency.svg"},
   {103, "Icons/86-WeatherTransparency.svg"},
   {104, "Icons/58-SetMarker.svg"},
   {105, "Icons/21-FuelLevel.svg"},
   {106, "Icons/89-Weather.svg"},
   {107, "Icons/46-Maps.svg"},
   {108, "Icons/186-Search.svg"},
   {109, "Icons/18-Synchronize.svg"},
   {110, "Icons/60-SyncExportOne.svg"},
   {111, "Icons/111-Record.svg"},
   {112, "Icons/116-CO.svg"},
   {113, "Icons/117-Battery.svg"},
   {114, "Icons/15-Settings.svg"},
   {115, "Icons/08-ADSB.svg"},
   {116, "Icons/102-ADSBRange.svg"},
   {117, "Icons/179-ADSBBackgroundToggle.svg"},
   {118, "Icons/104-NewTraffic.svg"},
   {119, "Icons/205-Stop.svg"},
   {120, "Icons/204-GoBack.svg"},
   {121, "Icons/90-ToggleView.svg"},
   {122, "Icons/03-Options.svg"},
   {123, "Icons/78-BaroCorrection.svg"},
   {124, "Icons/79-Radio.svg"},
   {125, "Icons/196-Radar.svg"},
   {126, "Icons/06-Brightness.svg"},
   {127, "Icons/82-PitchAdjust.svg"},
   {128, "Icons/21b-Fuel.svg"},
   {129, "Icons/177-LayoutEdit.svg"},
   {130, "Icons/230-LayoutFinish.svg"},
   {131, "Icons/184-ScreenToggle.svg"},
   {132, "Icons/185-StartScreen.svg"},
   {133, "Icons/176-SetToDefault.svg"},
   {134, "Icons/42-User.svg"},
   {135, "Icons/43-Units.svg"},
   {136, "Icons/44-RangeFuel.svg"},
   {137, "Icons/45-Screen.svg"},
   {138, "Icons/01-Logbook.svg"},
   {139, "Icons/27-LogbookEngine.svg"},
   {140, "Icons/47-Checklist.svg"},
   {141, "Icons/48-EngineCheck.svg"},
   {142, "Icons/49-EngineShutoff.svg"},
   {143, "Icons/127-ParamEnginePressure.svg"},
   {144, "Icons/50-Glide.svg"},
   {145, "Icons/20-EngineSensors.svg"},
   {146, "Icons/117-Battery.svg"},
   {147, "Icons/132-Rotorcraft.svg"},
   {148, "Icons/216-Question.svg"},
   {149, "Icons/217-Delta.svg"},
   {150, "Icons/73-FreeMap.svg"},
   {151, "Icons/221-Value.svg"},
   {152, "Icons/188-Automatic.svg"},
   {153, "Icons/87-Airspace.svg"},
   {154, "Icons/218-Vibrations.svg"},
   {155, "Icons/113-SerialPort.svg"},
   {156, "Icons/110-Propeller.svg"},
   {157, "Icons/220-List.svg"},
   {158, "Icons/219-Transit40.svg"},
   {159, "Icons/202-FollowExternalSource.svg"},
   {160, "Icons/233-ServicePassword.svg"},
   {161, "Icons/125-ParamFlight.svg"},
   {162, "Icons/126-ParamEnginePower.svg"},
   {163, "Icons/129-ParamEngineOther.svg"},
   {164, "Icons/128-ParamEngineTemp.svg"},
   {165, "Icons/127-ParamEnginePressure.svg"},
   {166, "Icons/117-Battery.svg"},
   {167, "Icons/164-APRoll.svg"},
   {168, "Icons/162-APPitch.svg"},
   {169, "Icons/222-APVerSpeed.svg"},
   {170, "Icons/164-APRoll.svg"},
   {171, "Icons/165-APTrack.svg"},
   {172, "Icons/153-APServoConfig.svg"},
   {173, "Icons/154-APGroundTest.svg"},
   {174, "Icons/155-APLimits.svg"},
   {175, "Icons/156-APParameters.svg"},
   {176, "Icons/157-APTune.svg"},
   {177, "Icons/158-APForward.svg"},
   {178, "Icons/159-APBackward.svg"},
   {179, "Icons/160-APLeft.svg"},
   {180, "Icons/161-APRight.svg"},
   {181, "Icons/180-APSwapAE.svg"},
   {182, "Icons/181-APReverseAilerons.svg"},
   {183, "Icons/182-APReverseElevator.svg"},
   {184, "Icons/162-APPitch.svg"},
   {185, "Icons/192-Navigation.svg"},
   {186, "Icons/077-APDisconnect.svg"},
   {187, "Layout/VBar.png"},
   {188, "Layout/HBar.png"},
   {189, "Layout/Arc.png"},
   {190, "Layout/Stretch.png"},
   {191, "Layout/Space.png"},
   {192, "Layout/VBox.png"},
   {193, "Layout/VBox.png"},
   {194, "Layout/Special.png"},
   {195, "Layout/ArcDual.png"},
   {196, "Layout/FuelComp.png"},
   {197, "Layout/ECU.png"},
   {198, "Layout/Designation.png"},
   {199, "Icons/197-Takeoff.svg"},
   {200, "Icons/50-Glide.svg"},
   {201, "Icons/09-Waypoint.svg"},
   {202, "Icons/226-RouteSelectPoint.svg"},
   {203, "Layout/Gauge/ASITop.svg"},
   {204, "Layout/Gauge/ASIBottom.svg"},
   {205, "Layout/Gauge/ALT.svg"},
   {206, "Layout/Gauge/VSI.svg"},
   {207, "Layout/Gauge/TopOnly.svg"},
   {208, "Layout/Gauge/TopBox.svg"},
   {209, "Layout/Gauge/TopBox2.svg"},
   {210, "Layout/Gauge/TopBottom.svg"},
   {211, "Layout/Gauge/LeftRight.svg"},
   {212, "Layout/Gauge/LeftRightBox.svg"},
   {213, "Layout/Gauge/LeftRightBottom.svg"},
   {214, "Layout/Gauge/LeftBars.svg"},
   {215, "Layout/Gauge/BarsRight.svg"},
   {216, "Layout/Gauge/Bars.svg"},
   {217, "Layout/Gauge/BarsBars.svg"},
   {218, "Layout/Gauge/LeftFuel.svg"},
   {219, "Layout/Gauge/TopBottomFuel.svg"},
   {220, "Layout/Gauge/Rotor.svg"},
   {221, "Waypoint/NavAid/DME-64.png"},
   {222, "Waypoint/NavAid/NDB-64.png"},
   {223, "Waypoint/NavAid/VOR-64.png"},
   {224, "Waypoint/NavAid/VORDME-64.png"},
   {225, "Waypoint/NavAid/VORTAC-64.png"},
   {226, "Waypoint/NavAid/TACAN-64.png"},
   {227, "Waypoint/NavAid/Unknown-64.png"},
   {228, "Waypoint/VFR/Cumpolsory-64.png"},
   {229, "Waypoint/VFR/NonCumpolsory-64.png"},
   {230, "Waypoint/VFR/HeliCumpolsory-64.png"},
   {231, "Waypoint/VFR/HeliNonCumpolsory-64.png"},
   {232, "Waypoint/Airfield/Closed-64.png"},
   {233, "Waypoint/Airfield/Civil-64.png"},
   {234, "Waypoint/Airfield/Glider-64.png"},
   {235, "Waypoint/Airfield/Water-64.png"},
   {236, "Waypoint/Airfield/Military-64.png"},
   {237, "Waypoint/Airfield/Heliport-64.png"},
   {238, "Waypoint/Airfield/Civil-G-64.png"},
   {239, "Waypoint/Airfield/Glider-G-64.png"},
   {240, "Waypoint/Airfield/Military-G-64.png"},
}};

// Holds the one folder shared by all lookups. As a static inside a function it is built on first
// use, so code that runs during static initialisation can already reach it. It is an empty path
// until SetPath assigns it, and names then resolve against the working directory.
std::filesystem::path& Folder()
{
   static std::filesystem::path folder;
   return folder;
}

QPixmap EmptyCircleCanvas()
{
   // A new pixmap has undefined contents, so it has to be filled before painting; transparent
   // keeps the corners outside the circle see-through.
   QPixmap pixmap(Icons::CircleSide, Icons::CircleSide);
   pixmap.fill(Qt::transparent);
   return pixmap;
}

// The pen for the outline and the inner band alike. Its 4 pixels lie centred on the path, 2 on
// either side, and the rectangles of both circles are chosen to fit that width.
QPen RingPen(const QColor& colour)
{
   return QPen(QBrush(colour), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

void Icons::SetPath(const std::filesystem::path& folder)
{
   Folder() = folder;
}

// Gives a reference to the stored folder itself, so a reference kept by a caller shows the new
// folder after a later SetPath.
const std::filesystem::path& Icons::GetPath()
{
   return Folder();
}

QString Icons::GetFileName(Id id)
{
   const auto index = static_cast<std::uint32_t>(id);
   // An id can be made from any number by a cast, for instance one kept in a row or widget, so the
   // range is tested before indexing: 240 is the last valid one, 241 gives an empty string.
   if (index >= Count) {
      return {};
   }
   const std::string_view name = Files[index].second;
   // A string_view does not promise a closing zero, so the length is passed along. The names are
   // plain ASCII, which Latin-1 reads unchanged.
   return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

QString Icons::GetFilePath(Id id)
{
   const auto index = static_cast<std::uint32_t>(id);
   if (index >= Count) {
      return {};
   }
   // With the folder "images", id 2 gives "images/Icons/04-Crew.svg". The names in the table have
   // to stay relative: joining an absolute one would drop the folder.
   return QString::fromStdString((Folder() / Files[index].second).string());
}

QIcon Icons::GetIcon(Id id)
{
   const QString path = GetFilePath(id);
   QIcon icon(path);
   // QIcon loads lazily: ask for a picture to learn whether the file reads.
   if (path.isEmpty() || icon.isNull() || icon.pixmap(CircleSide, CircleSide).isNull()) {
      // An id outside the table ends here too, and is logged with an empty path.
      TARVO_WARN(app, "Failed to load icon: {}", path.toStdString());
      return {};
   }
   return icon;
}

QImage Icons::GetImage(Id id)
{
   const QString path = GetFilePath(id);
   // Unlike QIcon, QImage reads the file at once, so testing for null is enough. An empty path
   // gives a null image as well and takes the same warning.
   QImage image(path);
   if (image.isNull()) {
      TARVO_WARN(app, "Failed to load icon: {}", path.toStdString());
   }
   return image;
}

std::vector<IconPath> Icons::GetIcons(const std::filesystem::path& subfolder)
{
   std::vector<IconPath> icons;
   std::error_code error;
   // With the error code passed in, a folder that cannot be opened does not throw: the iterator
   // equals the end, the loop runs zero times, and the warning after it reports the reason.
   // Folders below this one are not entered.
   for (const auto& entry : std::filesystem::directory_iterator(Folder() / subfolder, error)) {
      std::error_code typeError;
      // An entry whose type cannot be found out counts as no regular file and is skipped, without
      // touching the error reported for the folder. The extension is compared with its case, so
      // "A.PNG" is left out.
      if (!entry.is_regular_file(typeError) || entry.path().extension() != ".png") {
         continue;
      }
      const QString path = QString::fromStdString(entry.path().string());
      // The file is listed without a trial load, in contrast to GetIcon, so an entry here does not
      // prove that its picture can be read.
      icons.push_back(IconPath{QIcon(path), path});
   }
   if (error) {
      TARVO_WARN(app, "Icons: cannot list {}: {}", (Folder() / subfolder).string(), error.message());
   }
   return icons;
}

// Leaves its pen and brush set on the painter; whoever draws next has to choose their own, as
// DrawLetter does.
void Icons::DrawCircle(QPainter& painter, const QColor& outline, const QColor& fill)
{
   painter.setPen(RingPen(outline));
   painter.setBrush(QBrush(fill));
   // QRect takes both corners as inside, so this is 56 x 56, from 4 to 60. With 2 pixels of pen on
   // the outer side the ring reaches from 2 to 62 and stays clear of the canvas edge, with room
   // for the smoothed rim.
   painter.drawEllipse(QRect(QPoint(4, 4), QPoint(59, 59)));
}

void Icons::DrawLetter(QPainter& painter, QChar letter)
{
   // Any white space counts, not just the blank that GetCircle passes for a circle without a
   // letter; the painter is then left as it was.
   if (letter.isSpace()) {
      return;
   }
   painter.setPen(QPen(Qt::black));
   painter.setBrush(Qt::NoBrush);
   QFont font = painter.font();
   // A size in pixels, not points, keeps the letter in the same proportion to the 64-pixel canvas
   // whatever the screen's resolution.
   font.setPixelSize(40);
   painter.setFont(font);
   painter.drawText(QRect(QPoint(2, 2), QPoint(61, 61)), Qt::AlignCenter, QString(letter));
}

QIcon Icons::GetCircle(const QColor& outline, const QColor& fill)
{
   return GetCircle(QChar(' '), outline, fill);
}

QIcon Icons::GetCircle(QChar letter, const QColor& outline, const QColor& fill)
{
   QPixmap pixmap = EmptyCircleCanvas();
   {
      // The inner block ends the painter before the pixmap goes into the icon; a pixmap should not
      // be copied while it is still being painted on.
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      DrawCircle(painter, outline, fill);
      DrawLetter(painter, letter);
   }
   return QIcon(pixmap);
}

// Paints from the outside in: outline and fill, then the band if the style has one, then the
// letter, which thus stays readable on top of both.
QIcon Icons::GetCircle(QChar letter, const option::AirspaceStyle& style)
{
   // Drops the top byte, so colours come out opaque: 0x80FF0000 is drawn as plain red. The tests
   // against NoColor have to use the unmasked value, since masking could turn that mark into an
   // ordinary colour.
   const auto rgb = [](std::uint32_t argb) { return QColor::fromRgb(static_cast<QRgb>(argb & 0xFFFFFFu)); };
   const QColor outline = rgb(style.outline.color);
   const QColor fill = style.fill == option::NoColor ? QColor::fromRgb(0xC0C0C0) : rgb(style.fill);
   QPixmap pixmap = EmptyCircleCanvas();
   {
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      DrawCircle(painter, outline, fill);
      if (style.band != option::NoColor) {
         painter.setPen(RingPen(rgb(style.band)));
         painter.setBrush(Qt::NoBrush);
         // This circle is 48 x 48, from 8 to 56, and its pen covers 6 to 10 on the left side. The
         // outline covers 2 to 6 there, so the band begins just where the outline stops and hides
         // none of it.
         painter.drawEllipse(QRect(QPoint(8, 8), QPoint(55, 55)));
      }
      DrawLetter(painter, letter);
   }
   return QIcon(pixmap);
}

} // namespace icon
