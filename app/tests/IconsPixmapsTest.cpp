/*
 * Checks the two image tables, one of pixmaps and one of icons, against the images copied into the
 * build folder and against small pictures made in temporary folders. An id leads to a file name
 * without any setup, but loading a picture needs the table's folder, so tests that load from disk
 * call SetPath first. That folder is static state shared by the whole process, and the fixture
 * resets it after each test. Other tests draw circle icons in code and look at single pixels, or
 * compare the status pictures with one another byte by byte.
 */
#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "can/tests/support/UnitRig.h"
#include "options/OptionAirspaceStyles.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

class IconsPixmapsTest : public ::testing::Test
{
protected:
   // The program's one application, kept to the end of the process:
   // destroyed at exit, it would leave Qt's font cache half torn down for
   // the leak check to report.
   void SetUp() override { cantest::App(); }
   // Runs after a failed ASSERT too, so a test that pointed the tables at its temporary folder
   // does not leave that path to the next one.
   void TearDown() override
   {
      pixmap::Pixmaps::SetPath({});
      icon::Icons::SetPath({});
   }
   // The images of the repository, as the build copied them.
   static std::filesystem::path Installed() { return std::filesystem::path(TARVO_BINARY_DIR) / "images"; }
};

// Ties the ids, the file names and the files on disk together. The counts are written out, so
// adding or removing an id has to be followed here and in the full lists of the next test.
TEST_F(IconsPixmapsTest, TablesHaveTheirRowsAndEveryFileIsInstalledAndReadable)
{
   EXPECT_EQ(pixmap::Count, 90u);
   EXPECT_EQ(icon::Count, 241u);
   EXPECT_EQ(pixmap::Pixmaps::GetFileName(pixmap::Id::UlvoTop), "UlvoII-Top.png");
   // Ids start at 0, so with 90 rows the last one is 89, and with 241 icons it is 240.
   EXPECT_EQ(pixmap::Pixmaps::GetFileName(pixmap::Id{89}), "Status/Transponder.png");
   EXPECT_EQ(icon::Icons::GetFileName(icon::Id{29}), "Icons/34-New.svg");
   EXPECT_EQ(icon::Icons::GetFileName(icon::Id{240}), "Waypoint/Airfield/Military-G-64.png");
   // The first id past the end gives an empty name rather than reading beyond the table.
   EXPECT_TRUE(pixmap::Pixmaps::GetFileName(pixmap::Id{90}).isEmpty());

   // The names above come from the tables alone; from here on files are read, so both folders must
   // be set.
   pixmap::Pixmaps::SetPath(Installed());
   icon::Icons::SetPath(Installed());
   // EXPECT rather than ASSERT lets the loop go on, so one run reports the path of every file that
   // is missing or unreadable.
   for (std::uint32_t i = 0; i < pixmap::Count; ++i) {
      EXPECT_FALSE(pixmap::Pixmaps::GetImage(pixmap::Id{i}).isNull()) << pixmap::Pixmaps::GetFilePath(pixmap::Id{i});
   }
   for (std::uint32_t i = 0; i < icon::Count; ++i) {
      EXPECT_FALSE(icon::Icons::GetImage(icon::Id{i}).isNull()) << icon::Icons::GetFilePath(icon::Id{i}).toStdString();
   }
   // The loops above load through GetImage; this takes the other way, through GetIcon and a QIcon.
   EXPECT_FALSE(icon::Icons::GetIcon(icon::Id::Compass).isNull()); // an SVG through Qt SVG
}

// Both image tables whole: every id with its file, as installed.
TEST_F(IconsPixmapsTest, EveryIdWithItsFile)
{
   // The position in the list is the id, so the order matters as much as the names: index 2 is
   // UlvoII-Top.png, the file of Id::UlvoTop. A row inserted in the middle shifts each id after
   // it.
   const char* const pixmaps[] = {
      "Invalid.png",
      "FikoBig.png",
      "UlvoII-Top.png",
      "PlaneSide.png",
      "Voice.png",
      "LightIconGreen.png",
      "LightIconYellow.png",
      "LightIconRed.png",
      "LightIconGray.png",
      "Chart/Button.png",
      "Chart/Home-80.png",
      "Chart/Layers-80.png",
      "Chart/Zoom-80.png",
      "Chart/ButtonFly.png",
      "Chart/MapOrient-80.png",
      "Chart/DeleteWaypoint.png",
      "Chart/ButtonRecord.png",
      "Chart/ButtonStopMark.png",
      "Layout/Menu.png",
      "Layout/ResizeV.png",
      "Layout/ResizeH.png",
      "Traffic/NonDirNoThreat.png",
      "Traffic/NonDirLowThreat.png",
      "Traffic/NonDirCautionThreat.png",
      "Traffic/NonDirAlertThreat.png",
      "Traffic/DirNoThreat.png",
      "Traffic/DirLowThreat.png",
      "Traffic/DirCautionThreat.png",
      "Traffic/DirAlertThreat.png",
      "Traffic/VarioArrowUp.png",
      "Traffic/VarioArrowDown.png",
      "Traffic/AlertZone.png",
      "Traffic/AlertZoneGray.png",
      "Traffic/AlertPointEmpty.png",
      "Traffic/AlertPointAmber.png",
      "Traffic/AlertPointRed.png",
      "Traffic/LevelEmpty.png",
      "Traffic/LevelAmber.png",
      "Traffic/LevelRed.png",
      "Traffic/ArrowEmpty.png",
      "Traffic/ArrowRed.png",
      "Traffic/Aircraft/Glider.png",
      "Traffic/Aircraft/Tow.png",
      "Traffic/Aircraft/Helicopter.png",
      "Traffic/Aircraft/DropPlane.png",
      "Traffic/Aircraft/HangGlider.png",
      "Traffic/Aircraft/Powered.png",
      "Traffic/Aircraft/Jet.png",
      "Traffic/Aircraft/Balloon.png",
      "Traffic/Aircraft/Blimp.png",
      "Traffic/Aircraft/UAV.png",
      "Traffic/Aircraft/Unknown.png",
      "Traffic/Aircraft/Parachute.png",
      "Traffic/Aircraft/Aircraft.png",
      "Traffic/Aircraft/Obstacle.png",
      "Traffic/Aircraft/Zone.png",
      "Status/OAT.png",
      "Status/Speed3.png",
      "Status/Time.png",
      "Status/Stopwatch.png",
      "Status/Waypoint.png",
      "Status/Target.png",
      "Status/CDI-Bar.png",
      "Status/BearDis.png",
      "Status/Sunset.png",
      "Status/Warning.png",
      "Status/Bat-000.png",
      "Status/Bat-033.png",
      "Status/Bat-066.png",
      "Status/Bat-100.png",
      "Status/Bat-Err.png",
      "Status/Bat-Charging.png",
      "Status/Wifi.png",
      "Status/Radio.png",
      "Status/GPS-None.png",
      "Status/GPS-2D.png",
      "Status/GPS-3D.png",
      "Status/GPS-4D.png",
      "Status/GPS-Err.png",
      "Status/FlarmNone.png",
      "Status/FlarmG.png",
      "Status/FlarmR.png",
      "Status/FlarmOK.png",
      "Status/FlarmErr.png",
      "Status/Gdl90None.png",
      "Status/Gdl90OK.png",
      "Status/Gdl90Err.png",
      "Status/ExternalSource.png",
      "Status/ExternalSourceFollowDT.png",
      "Status/Transponder.png",
   };
   // Several ids may share one file: 28, 29 and 31 all use Icons/34-New.svg. A repeated name is
   // therefore no mistake, and removing one would shift the ids behind it.
   const char* const icons[] = {
      "Invalid.png",
      "Empty-Null.png",
      "Icons/04-Crew.svg",
      "Icons/05-Alarm.svg",
      "Icons/55-AlarmPlay.svg",
      "Icons/54-AlarmEdit.svg",
      "Icons/12-Wireless.svg",
      "Icons/11-Update.svg",
      "Icons/14-SwitchToService.svg",
      "Icons/30-SwitchToUser.svg",
      "Icons/17-Parameters.svg",
      "Icons/16-Layout.svg",
      "Icons/19-AHRSLevel.svg",
      "Icons/20-EngineSensors.svg",
      "Icons/22-Compass.svg",
      "Icons/29-CANDevices.svg",
      "Icons/25-Autopilot.svg",
      "Icons/23-Fiko.svg",
      "Icons/24-Ulvo.svg",
      "Icons/26-CAS.svg",
      "Icons/41b-Remove.svg",
      "Icons/200-RemoveAll.svg",
      "Icons/201-RemoveUnnamed.svg",
      "Icons/194-Exit.svg",
      "Icons/195-ExitSave.svg",
      "Icons/148-Clear.svg",
      "Icons/203-Reset.svg",
      "Icons/36-Deactivate.svg",
      "Icons/34-New.svg",
      "Icons/34-New.svg",
      "Icons/193-Insert.svg",
      "Icons/34-New.svg",
      "Icons/37-Edit.svg",
      "Icons/199-Replace.svg",
      "Icons/39-Rename.svg",
      "Icons/183-Folder.svg",
      "Icons/207-File.svg",
      "Icons/225-Save.svg",
      "Icons/198-Select.svg",
      "Icons/38-Activate.svg",
      "Icons/31-Details.svg",
      "Icons/209-Yes.svg",
      "Icons/210-No.svg",
      "Icons/40-Reverse.svg",
      "Icons/28-Offset.svg",
      "Icons/145-TankEmpty.svg",
      "Icons/146-TankFull.svg",
      "Icons/144-TankEmptyFull.svg",
      "Icons/141-TankShape.svg",
      "Icons/223-TankCopy.svg",
      "Icons/224-TankCapacity.svg",
      "Icons/13-Info.svg",
      "Icons/206-Connect.svg",
      "Icons/227-Disconnect.svg",
      "Icons/208-Copy.svg",
      "Icons/108-Flaps.svg",
      "Icons/229-Statistics.svg",
      "Icons/228-ShowMessages.svg",
      "Icons/214-ItemChecked.svg",
      "Icons/215-ItemUnchecked.svg",
      "Icons/114-Lock.svg",
      "Icons/170-Terrain.svg",
      "Icons/171-Video.svg",
      "Icons/213-Terminal.svg",
      "Icons/53-Pilot.svg",
      "Icons/51-PilotNew.svg",
      "Icons/52-Copilot.svg",
      "Icons/190-PilotCheck.svg",
      "Icons/189-CopilotCheck.svg",
      "Icons/59-Import.svg",
      "Icons/232-ImportUSB.svg",
      "Icons/231-ImportExternal.svg",
      "Icons/211-Download.svg",
      "Icons/119-CopyFromUSB.svg",
      "Icons/118-CopyToUSB.svg",
      "Icons/33-CopyLogbookUSB.svg",
      "Icons/32-CopyFlightUSB.svg",
      "Icons/172-MapsCopyFromUSB.svg",
      "Icons/173-MapsDownload.svg",
      "Icons/175-MapsInfo.svg",
      "Icons/174-MapsFormat.svg",
      "Icons/187-MapsDetails.svg",
      "Icons/56-AudioPlay.svg",
      "Icons/07-AudioVolume.svg",
      "Icons/192-Navigation.svg",
      "Icons/191-DirectTo.svg",
      "Icons/02-Route.svg",
      "Icons/35-RouteItem.svg",
      "Icons/197-Takeoff.svg",
      "Icons/50-Glide.svg",
      "Icons/09-Waypoint.svg",
      "Icons/63-UserWaypoints.svg",
      "Icons/97-AllWaypoints.svg",
      "Icons/212-Sum.svg",
      "Icons/26-CAS.svg",
      "Icons/10-ChartLayers.svg",
      "Icons/84-ChartLayersToggle.svg",
      "Icons/192-Navigation.svg",
      "Icons/93-Airfield.svg",
      "Icons/94-VFR.svg",
      "Icons/95-NavAid.svg",
      "Icons/85-Heliport.svg",
      "Icons/88-ApproachTransparency.svg",
      "Icons/86-WeatherTransparency.svg",
      "Icons/58-SetMarker.svg",
      "Icons/21-FuelLevel.svg",
      "Icons/89-Weather.svg",
      "Icons/46-Maps.svg",
      "Icons/186-Search.svg",
      "Icons/18-Synchronize.svg",
      "Icons/60-SyncExportOne.svg",
      "Icons/111-Record.svg",
      "Icons/116-CO.svg",
      "Icons/117-Battery.svg",
      "Icons/15-Settings.svg",
      "Icons/08-ADSB.svg",
      "Icons/102-ADSBRange.svg",
      "Icons/179-ADSBBackgroundToggle.svg",
      "Icons/104-NewTraffic.svg",
      "Icons/205-Stop.svg",
      "Icons/204-GoBack.svg",
      "Icons/90-ToggleView.svg",
      "Icons/03-Options.svg",
      "Icons/78-BaroCorrection.svg",
      "Icons/79-Radio.svg",
      "Icons/196-Radar.svg",
      "Icons/06-Brightness.svg",
      "Icons/82-PitchAdjust.svg",
      "Icons/21b-Fuel.svg",
      "Icons/177-LayoutEdit.svg",
      "Icons/230-LayoutFinish.svg",
      "Icons/184-ScreenToggle.svg",
      "Icons/185-StartScreen.svg",
      "Icons/176-SetToDefault.svg",
      "Icons/42-User.svg",
      "Icons/43-Units.svg",
      "Icons/44-RangeFuel.svg",
      "Icons/45-Screen.svg",
      "Icons/01-Logbook.svg",
      "Icons/27-LogbookEngine.svg",
      "Icons/47-Checklist.svg",
      "Icons/48-EngineCheck.svg",
      "Icons/49-EngineShutoff.svg",
      "Icons/127-ParamEnginePressure.svg",
      "Icons/50-Glide.svg",
      "Icons/20-EngineSensors.svg",
      "Icons/117-Battery.svg",
      "Icons/132-Rotorcraft.svg",
      "Icons/216-Question.svg",
      "Icons/217-Delta.svg",
      "Icons/73-FreeMap.svg",
      "Icons/221-Value.svg",
      "Icons/188-Automatic.svg",
      "Icons/87-Airspace.svg",
      "Icons/218-Vibrations.svg",
      "Icons/113-SerialPort.svg",
      "Icons/110-Propeller.svg",
      "Icons/220-List.svg",
      "Icons/219-Transit40.svg",
      "Icons/202-FollowExternalSource.svg",
      "Icons/233-ServicePassword.svg",
      "Icons/125-ParamFlight.svg",
      "Icons/126-ParamEnginePower.svg",
      "Icons/129-ParamEngineOther.svg",
      "Icons/128-ParamEngineTemp.svg",
      "Icons/127-ParamEnginePressure.svg",
      "Icons/117-Battery.svg",
      "Icons/164-APRoll.svg",
      "Icons/162-APPitch.svg",
      "Icons/222-APVerSpeed.svg",
      "Icons/164-APRoll.svg",
      "Icons/165-APTrack.svg",
      "Icons/153-APServoConfig.svg",
      "Icons/154-APGroundTest.svg",
      "Icons/155-APLimits.svg",
      "Icons/156-APParameters.svg",
      "Icons/157-APTune.svg",
      "Icons/158-APForward.svg",
      "Icons/159-APBackward.svg",
      "Icons/160-APLeft.svg",
      "Icons/161-APRight.svg",
      "Icons/180-APSwapAE.svg",
      "Icons/181-APReverseAilerons.svg",
      "Icons/182-APReverseElevator.svg",
      "Icons/162-APPitch.svg",
      "Icons/192-Navigation.svg",
      "Icons/077-APDisconnect.svg",
      "Layout/VBar.png",
      "Layout/HBar.png",
      "Layout/Arc.png",
      "Layout/Stretch.png",
      "Layout/Space.png",
      "Layout/VBox.png",
      "Layout/VBox.png",
      "Layout/Special.png",
      "Layout/ArcDual.png",
      "Layout/FuelComp.png",
      "Layout/ECU.png",
      "Layout/Designation.png",
      "Icons/197-Takeoff.svg",
      "Icons/50-Glide.svg",
      "Icons/09-Waypoint.svg",
      "Icons/226-RouteSelectPoint.svg",
      "Layout/Gauge/ASITop.svg",
      "Layout/Gauge/ASIBottom.svg",
      "Layout/Gauge/ALT.svg",
      "Layout/Gauge/VSI.svg",
      "Layout/Gauge/TopOnly.svg",
      "Layout/Gauge/TopBox.svg",
      "Layout/Gauge/TopBox2.svg",
      "Layout/Gauge/TopBottom.svg",
      "Layout/Gauge/LeftRight.svg",
      "Layout/Gauge/LeftRightBox.svg",
      "Layout/Gauge/LeftRightBottom.svg",
      "Layout/Gauge/LeftBars.svg",
      "Layout/Gauge/BarsRight.svg",
      "Layout/Gauge/Bars.svg",
      "Layout/Gauge/BarsBars.svg",
      "Layout/Gauge/LeftFuel.svg",
      "Layout/Gauge/TopBottomFuel.svg",
      "Layout/Gauge/Rotor.svg",
      "Waypoint/NavAid/DME-64.png",
      "Waypoint/NavAid/NDB-64.png",
      "Waypoint/NavAid/VOR-64.png",
      "Waypoint/NavAid/VORDME-64.png",
      "Waypoint/NavAid/VORTAC-64.png",
      "Waypoint/NavAid/TACAN-64.png",
      "Waypoint/NavAid/Unknown-64.png",
      "Waypoint/VFR/Cumpolsory-64.png",
      "Waypoint/VFR/NonCumpolsory-64.png",
      "Waypoint/VFR/HeliCumpolsory-64.png",
      "Waypoint/VFR/HeliNonCumpolsory-64.png",
      "Waypoint/Airfield/Closed-64.png",
      "Waypoint/Airfield/Civil-64.png",
      "Waypoint/Airfield/Glider-64.png",
      "Waypoint/Airfield/Water-64.png",
      "Waypoint/Airfield/Military-64.png",
      "Waypoint/Airfield/Heliport-64.png",
      "Waypoint/Airfield/Civil-G-64.png",
      "Waypoint/Airfield/Glider-G-64.png",
      "Waypoint/Airfield/Military-G-64.png",
   };
   // These have to be ASSERTs, because the loops below index the arrays up to Count and would read
   // past the end of a list that is too short.
   ASSERT_EQ(std::size(pixmaps), pixmap::Count);
   ASSERT_EQ(std::size(icons), icon::Count);
   // The index is added to the message, so a shifted row can be found at the first id that
   // differs.
   for (std::uint32_t i = 0; i < pixmap::Count; ++i)
      EXPECT_EQ(pixmap::Pixmaps::GetFileName(pixmap::Id{i}), QString::fromLatin1(pixmaps[i])) << i;
   for (std::uint32_t i = 0; i < icon::Count; ++i)
      EXPECT_EQ(icon::Icons::GetFileName(icon::Id{i}), QString::fromLatin1(icons[i])) << i;
}

// Every icon is a picture of what its entry does: none is a word or its
// initials set in type, and none but the empty one is blank.
TEST_F(IconsPixmapsTest, EveryIconIsADrawingAndNoneIsText)
{
   // Files are opened and rendered below, so the installed folder has to be set first.
   icon::Icons::SetPath(Installed());
   for (std::uint32_t i = 0; i < icon::Count; ++i) {
      const QString name = icon::Icons::GetFileName(icon::Id{i});
      // An SVG is searched as raw bytes for a text element. Lettering drawn as paths would pass
      // this check; PNG files have no such source to search and get just the pixel count below.
      if (name.endsWith(".svg")) {
         QFile file(icon::Icons::GetFilePath(icon::Id{i}));
         ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
         EXPECT_FALSE(file.readAll().contains("<text")) << name.toStdString() << " is set in type";
      }
      // This picture is meant to be blank and would fail the count of opaque pixels.
      if (name == "Empty-Null.png") {
         continue;
      }
      // QIcon does not enlarge a bitmap beyond its own size, so the image may come out smaller
      // than 64 by 64, and the loops use its actual size. If nothing could be loaded the image is
      // empty, the count stays 0 and the check below fails.
      const QImage image =
         icon::Icons::GetIcon(icon::Id{i}).pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
      int opaque = 0;
      for (int y = 0; y < image.height(); ++y) {
         for (int x = 0; x < image.width(); ++x) {
            // A pixel counts when it is more than half opaque, so faint edges left by antialiasing
            // do not make a nearly blank icon pass.
            opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
         }
      }
      // In a full 64 by 64 picture this asks for more than 64 of 4096 pixels, about 1.6 percent,
      // which thin line drawings can still reach.
      EXPECT_GT(opaque, 64) << name.toStdString() << " draws next to nothing";
   }
   // The stick grip and the input/output box are pictures of the units,
   // the box as large as the places its dialog writes the values at.
   pixmap::Pixmaps::SetPath(Installed());
   // A picture that fails to load has width 0, so these size checks catch a missing file as well.
   EXPECT_GE(pixmap::Pixmaps::GetImage(pixmap::Id::FikoBig).width(), 200);
   const QImage box = pixmap::Pixmaps::GetImage(pixmap::Id::UlvoTop);
   EXPECT_GE(box.width(), 360);
   EXPECT_GE(box.height(), 260);
}

// The size passed in is a box to fit into, not the size of the result. The tighter side decides:
// 100 by 50 into 40 by 40 allows factors of 0.4 and 0.8, and the smaller one gives 40 by 20.
TEST_F(IconsPixmapsTest, ScaledKeepsTheAspectRatio)
{
   QTemporaryDir dir;
   QImage wide(100, 50, QImage::Format_ARGB32);
   wide.fill(Qt::red);
   // Saved under the name the table holds for Id::Voice, directly in the folder, so the lookup by
   // id finds this picture in place of the installed one.
   ASSERT_TRUE(wide.save(dir.filePath("Voice.png")));
   pixmap::Pixmaps::SetPath(dir.path().toStdString());
   EXPECT_EQ(pixmap::Pixmaps::GetScaled(pixmap::Id::Voice, QSize(40, 40)).size(), QSize(40, 20));
   EXPECT_EQ(pixmap::Pixmaps::GetScaledImage(pixmap::Id::Voice, QSize(40, 40)).size(), QSize(40, 20));
   // A box equal to the picture's own size leaves it unchanged.
   EXPECT_EQ(pixmap::Pixmaps::GetScaled(pixmap::Id::Voice, QSize(100, 50)).size(), QSize(100, 50));
}

// A missing file must not stop the caller: it gets a null picture, and the log names the full path
// that was tried.
TEST_F(IconsPixmapsTest, MissingFileLogsItsFullPathAndGivesANullPicture)
{
   QTemporaryDir dir;
   pixmap::Pixmaps::SetPath(dir.path().toStdString());
   icon::Icons::SetPath(dir.path().toStdString());
   const std::string path = (std::filesystem::path(dir.path().toStdString()) / "Voice.png").string();
   // The capture has to begin before the first load and end before the checks, since the messages
   // are written during the calls themselves.
   testing::internal::CaptureStderr();
   const QPixmap p = pixmap::Pixmaps::Get(pixmap::Id::Voice);
   // Scaling starts from a picture that could not be loaded and must hand on a null result, not an
   // empty picture of 10 by 10.
   const QPixmap scaled = pixmap::Pixmaps::GetScaled(pixmap::Id::Voice, QSize(10, 10));
   const QIcon i = icon::Icons::GetIcon(icon::Id::Crew);
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_TRUE(p.isNull());
   EXPECT_TRUE(scaled.isNull());
   EXPECT_TRUE(i.isNull());
   // The line break in the expected text shows that the path is complete and ends the message.
   EXPECT_NE(err.find("Failed to load pixmap: " + path + "\n"), std::string::npos) << err;
   EXPECT_NE(err.find("Failed to load icon: " + dir.path().toStdString() + "/Icons/04-Crew.svg"), std::string::npos)
      << err;
}

// GetIcons goes by the entry's name and kind, not by its content. Each entry made here tests one
// of these rules.
TEST_F(IconsPixmapsTest, IconsOfASubfolderArePngFilesOnly)
{
   QTemporaryDir dir;
   const std::filesystem::path sub = std::filesystem::path(dir.path().toStdString()) / "MapIcon";
   // Creates the subfolder and, within it, a directory whose name ends in .png, which must not be
   // listed as an icon. The images below need the subfolder to exist already.
   std::filesystem::create_directories(sub / "inner.png");
   QImage dot(8, 8, QImage::Format_ARGB32);
   dot.fill(Qt::blue);
   ASSERT_TRUE(dot.save(QString::fromStdString((sub / "a.png").string())));
   // The suffix is matched with its case, so b.PNG is left out although it is a valid picture.
   ASSERT_TRUE(dot.save(QString::fromStdString((sub / "b.PNG").string()), "PNG"));
   // Holds PNG data under a .jpg name, so it is the name that excludes it.
   ASSERT_TRUE(dot.save(QString::fromStdString((sub / "c.jpg").string()), "PNG"));
   // A link to a regular file counts as a file and is listed under its own name, link.png.
   std::filesystem::create_symlink(sub / "a.png", sub / "link.png");
   icon::Icons::SetPath(dir.path().toStdString());
   // Directory order is unspecified, so the names are gathered in a set before they are compared.
   std::set<std::string> names;
   for (const icon::IconPath& p : icon::Icons::GetIcons("MapIcon")) {
      names.insert(std::filesystem::path(p.path.toStdString()).filename().string());
      EXPECT_FALSE(p.icon.isNull());
   }
   EXPECT_EQ(names, (std::set<std::string>{"a.png", "link.png"}));
   // A folder that does not exist gives an empty list, the same as a folder without icons, and no
   // exception.
   EXPECT_TRUE(icon::Icons::GetIcons("Missing").empty());
}

// Renders an icon at 64 by 64 in one fixed pixel format, so that the coordinates below mean the
// same place in each picture and whole images can be compared.
QImage Picture(const QIcon& icon)
{
   return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The probes lie on the middle row, y = 32, going inwards from the left edge: x = 5 is in the
// outline, x = 8 in the band if there is one, x = 10 in the fill when there is no band, and x = 32
// is the centre. Changing the pen widths or the radius of the circle can move these places.
TEST_F(IconsPixmapsTest, CirclesAreDrawnInTheirColours)
{
   // A space draws the circle alone: the middle has the fill colour.
   const QImage plain = Picture(icon::Icons::GetCircle(QChar(' '), Qt::red, Qt::green));
   EXPECT_EQ(plain.size(), QSize(64, 64));
   EXPECT_EQ(plain.pixelColor(32, 32), QColor(Qt::green));
   EXPECT_EQ(plain.pixelColor(5, 32).red(), 255); // the outline
   EXPECT_EQ(plain.pixelColor(0, 0).alpha(), 0);  // transparent corner
   // The overload without a letter must match the one with a space pixel for pixel.
   EXPECT_EQ(Picture(icon::Icons::GetCircle(Qt::red, Qt::green)), plain);

   // A letter puts black into the middle.
   const QImage lettered = Picture(icon::Icons::GetCircle(QChar('C'), Qt::red, Qt::white));
   // Fonts differ, so no fixed pixel is expected to be black; the search covers the 24 by 24
   // square around the centre and stops at the first hit. value() is the largest of the three
   // colour channels, so below 60 means dark in all of them, which neither the white fill nor the
   // red outline can give.
   bool black = false;
   for (int y = 20; y < 44 && !black; ++y) {
      for (int x = 20; x < 44 && !black; ++x) {
         black = lettered.pixelColor(x, y).value() < 60;
      }
   }
   EXPECT_TRUE(black);

   // An airspace style without fill and band: a grey disc with the outline.
   option::AirspaceStyle style;
   // The colour is laid out as alpha, red, green, blue: 0x80 is the alpha and 0000FF is blue. The
   // check at x = 5 expects an opaque blue, which fails if the alpha is kept.
   style.outline.color = 0x800000FF; // alpha is dropped
   const QImage airspace = Picture(icon::Icons::GetCircle(QChar(' '), style));
   EXPECT_EQ(airspace.pixelColor(32, 32), QColor::fromRgb(0xC0C0C0));
   EXPECT_EQ(airspace.pixelColor(5, 32), QColor(Qt::blue));
   // Without a band the grey already begins here, just inside the outline.
   EXPECT_EQ(airspace.pixelColor(10, 32), QColor::fromRgb(0xC0C0C0));
   // Set after the first picture was taken, so the two differ in nothing but the band, which lies
   // between the outline and the middle.
   style.band = 0xFFFF0000;
   const QImage banded = Picture(icon::Icons::GetCircle(QChar(' '), style));
   EXPECT_EQ(banded.pixelColor(8, 32), QColor(Qt::red));
}

// The status bar tells the pilot each state by its picture: no two of its
// pictures may be the same drawing.
TEST_F(IconsPixmapsTest, EveryStatusBarPictureIsADrawingOfItsOwn)
{
   // Maps the pixels of a picture to the first file that had them, so a failure can name both
   // files of a pair.
   std::map<QByteArray, std::string> seen;
   // Goes through the folder rather than the table, so a file without an id is compared too.
   for (const auto& file : std::filesystem::directory_iterator(Installed() / "Status")) {
      const QImage image(QString::fromStdString(file.path().string()));
      // A file here that is not a readable image ends the test, since it has no pixels to compare.
      ASSERT_FALSE(image.isNull()) << file.path();
      // One common format makes equal drawings equal in bytes even if their files store colours
      // differently. At four bytes a pixel the rows have no padding that could differ.
      const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
      // This constructor copies the bytes, so the key stays valid after the image goes at the end
      // of the pass.
      const QByteArray pixels(reinterpret_cast<const char*>(argb.constBits()), static_cast<int>(argb.sizeInBytes()));
      // emplace leaves an existing entry as it is, so on a duplicate the iterator points to the
      // earlier file.
      const auto [at, added] = seen.emplace(pixels, file.path().filename().string());
      EXPECT_TRUE(added) << file.path().filename() << " draws the same as " << at->second;
   }
   // Equals the number of rows under Status/ in the pixmap table, ids 56 to 89. A file added to
   // the folder without a row, or a duplicate drawing, changes the count.
   EXPECT_EQ(seen.size(), 34u);
}

} // namespace
