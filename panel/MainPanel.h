#pragma once

#include "can/Id.h"
#include "can/ReadRecord.h"
#include "can/firmware/FirmwareUpdate.h"
#include "mapdata/geo/MapBase.h"
#include "panel/AbstractChartGlobal.h"
#include "panel/AbstractPanel.h"
#include "panel/FramePacer.h"
#include "panel/GroupVertical.h"
#include "panel/PanelHost.h"
#include "panel/PanelRole.h"
#include "panel/ProgressWindow.h"

#include <QBasicTimer>
#include <QDialog>
#include <QOpenGLWidget>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QTouchEvent>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QGestureEvent;
class QPinchGesture;
class QSwipeGesture;
class TarvoUnitCAN;

namespace core {
class Filesystem;
}
namespace menu {
class ApplicationMenu;
class MenuAutopilot;
class TreeMenu;
} // namespace menu
namespace tarvo {
class Model;
}
namespace update {
class ModelData;
}
namespace widget {
class Popup;
}

namespace panel {

class PainterGL;

// The application's only window: owns the full-screen panels, shows one at a
// time, draws it with OpenGL every frame and lays the common panel items and
// the simple group over it. Its 50 ms tick is the main loop: it drives the
// product model and, on fixed tick numbers, the one-second, five-second and
// minute jobs and two one-shot start-up actions. GUI thread only.
// What the main window asks of the application. The program implements it.
class AbstractApplication
{
public:
   virtual ~AbstractApplication() = default;

   // Exit state 0 and the end of the run (the countdown completed).
   virtual void Poweroff() = 0;
   // The units with newer firmware to program, one line each naming the
   // unit and the versions ("Rilo SN 20001: 3.6/99 to 3.7/100"); empty when
   // there are none.
   virtual std::vector<std::string> FirmwareUpdates() = 0;
   // Programs the units with newer firmware (blocking); what became of
   // each.
   virtual std::vector<core::UnitUpdated> UpdateFirmware() = 0;
};

class MainPanel : public QOpenGLWidget, public AbstractPanelWindow
{
   Q_OBJECT

public:
   // What the window works with; the program fills it from the application.
   struct Environment
   {
      tarvo::Model* model = nullptr;            // required
      TarvoUnitCAN* displayUnit = nullptr;      // required: this display on the bus
      const update::ModelData* board = nullptr; // required: master or slave, boot state
      core::Filesystem* filesystem = nullptr;   // the USB stick for screenshots; null: none
      QString imageFolder;                      // the painter's images
      // What the window asks of the application; null: nothing (tests).
      AbstractApplication* application = nullptr;
   };

   // The panels in creation order, the current and the previous role.
   class PanelContainer
   {
   public:
      using Panels = std::vector<std::unique_ptr<AbstractPanel>>;

      explicit PanelContainer(std::function<bool(Role)> isHidden = {});

      void Append(std::unique_ptr<AbstractPanel>&& panel);
      Panels::const_iterator Find(Role role) const;
      bool Contains(Role role) const;
      // The panel of the current role; the first panel when there is none
      // (null without panels).
      AbstractPanel* GetCurrent() const;
      AbstractPanel* Activate(Role role);
      // One panel on in the direction of step's sign, over the instrument
      // panels not hidden; nothing when none qualifies.
      AbstractPanel* MoveCurrent(int step);
      void Unprepare();
      void Notify(unsigned int code);
      std::vector<std::pair<QString, Role>> GetList() const;

      Role GetCurrentRole() const noexcept { return m_current; }
      Role GetPreviousRole() const noexcept { return m_previous; }
      const Panels& GetPanels() const noexcept { return m_panels; }

   private:
      Panels m_panels;
      Role m_current = Role::ComboAhrs;
      Role m_previous = Role::ComboAhrs;
      std::function<bool(Role)> m_isHidden;
   };

   // The application's own event types, handled by the window.
   static constexpr int StartupWindowEvent = 1100;
   static constexpr int ShutdownWindowEvent = 1101;
   static constexpr int TickMs = 50;
   static constexpr int LongPressMs = 450;
   static constexpr int TapDistance = 10;
   static constexpr int ProgrammingHideMs = 2000;

   MainPanel(QSize size, Environment environment);
   ~MainPanel() override;

   // Panels.
   AbstractPanel* GetActivePanel() const override;
   AbstractPanel* ActivatePanel(Role role) override;
   void ShowTrafficErrors() override;
   AbstractPanel* ActivatePreviousPanel() override;
   void MovePanel(int step);
   void AppendPanel(std::unique_ptr<AbstractPanel>&& panel);
   std::vector<std::pair<QString, Role>> GetPanelList() const;
   // The code other libraries send when the map partition was formatted:
   // the model looks again for the map files it found missing.
   static constexpr unsigned int NotifyMapStorageFormatted = 17;
   void NotifyPanels(unsigned int code);
   void RequestTerrainChange();
   void RequestVectorMapRepaint();
   // A marker user waypoint at the coordinate (announced, sent to the other
   // display, saved); the map is asked to repaint.
   void SetMarker(const map::Coordinate3D& coordinate) override;
   // Direct-to the nearest airfield of the index; without one (index -1 or
   // beyond the list) the waypoint dialog, unless a dialog is open.
   void SelectNearestAirfield(int index) override;
   // "Select waypoint" around the aircraft; the waypoint chosen is flown
   // direct to.
   void SelectWaypoint();
   void SelectUserWaypoint();
   // The checklist selection (the user key's "Checklist", C on a desktop
   // keyboard).
   void ActivateChecklist();
   void ShowChartLayersDialog() override;
   void UnpreparePanels() override;
   QPoint MapToScreen(const QPoint& p, const AbstractItem* item) const override;
   bool IsEditable() const noexcept override { return m_editable; }
   QWidget* GetDialogParent() override { return this; }
   // What the panels need of the window.
   PanelHost MakeHost();
   void SetEditable(bool on) noexcept { m_editable = on; }
   tarvo::Model* GetModel() const noexcept { return m_env.model; }
   const QString& GetImageFolder() const noexcept { return m_env.imageFolder; }
   // The map resources the map items share: kept for the window's life and
   // initialised with its GL context (at once when that exists already).
   void SetChartGlobal(std::unique_ptr<AbstractChartGlobal> chartGlobal);
   AbstractChartGlobal* GetChartGlobal() const noexcept override { return m_chartGlobal.get(); }
   const PanelContainer& GetPanels() const noexcept { return m_panels; }
   GroupVerticalDynamic& GetCommonPanelItems() noexcept { return *m_commonItems; }
   // What the common panel items read: kept until they are gone.
   void KeepCommonSources(std::shared_ptr<void> sources) { m_commonSources = std::move(sources); }
   SimpleGroup& GetSimpleGroup() noexcept { return *m_simpleGroup; }
   widget::Popup& GetPopup() noexcept { return *m_popup; }
   // Told when the font of the instruments' numbers and labels did not load.
   static constexpr std::string_view FontMissingCaution =
      "Display font missing or damaged.\nInstrument numbers and labels cannot be shown.";
   menu::ApplicationMenu& GetApplicationMenu() noexcept { return *m_applicationMenu; }

   // Keys and knob, as the key handler gives them.
   bool HandleOk();
   bool HandleCancel();
   bool HandleKnob(bool up);
   // OK to the common items, the active panel, else the application menu.
   bool OfferOk();

   // The application menu.
   void FillMenuItems(menu::TreeMenu* tree);
   void ShowMenu();
   void ToggleAutopilotMenu() override;
   // Quick editors: a row on its own in its value dialog, cancelled after
   // 5 s without a change.
   void SetQNH();
   void SetQNH(float hPa);
   void OnSetBrightness();
   void SetFuelLevel();

   // Navigation.
   void SetRoute(vazu::navigation::Route&& route) override;
   // The route waypoint of the index becomes the leg flown (capped to the
   // last one).
   void SetRouteDirectTo(std::uint16_t index);
   // The route command: the legs of the route being flown, else the route
   // organizer, whose chosen route is then flown.
   void SelectRoute();
   AbstractPanel* ActivateRouteEditPanel(const vazu::navigation::Route& route) override;
   void DeactivateRoute();
   bool IsSomeDialogActive() const;

   // Start-up, shut-down and screenshot.
   virtual void ShowStartupWindow();
   std::pair<std::string, std::string> SelectCrewOnStartup();
   // After a dialog: the keyboard focus back to an open menu or the window.
   void TakeKeysBack();
   void Shutdown(int seconds);
   void ShowShutdownWindow();
   int GetPendingShutdown() const noexcept { return m_shutdownSeconds; }
   // The screen under the window as "Screen-yyyyMMdd-hhmmss.png" on the USB
   // stick; the file, or "" when none was saved (the pilot is told why).
   QString SaveScreenshot();

   // Periodic jobs.
   void SendReports();
   void AdjustSystemTime();
   void OnReportFreeMemory();
   bool IsTimeAdjusted() const noexcept { return m_timeAdjusted; }
   // Whether a difference (s) between the aircraft's clock and the system's
   // is worth setting the system clock for: more than one second.
   static bool NeedsClockSet(float difference) noexcept;
   void OnApsProgress(const char* text, int percent);
   void OnApsFinished();

   // The tick: what the 50 ms timer runs. SetTicking(false) stops the timer.
   void Tick();
   void SetTicking(bool on);
   std::uint32_t GetTickCount() const noexcept { return m_tickCount; }
   std::uint64_t GetFrameCount() const noexcept { return m_frameCount; }
   // Asks for a frame: at once, or once a display period passed since the
   // last one started. Frames come only when asked for (values changed, an
   // animation, input, the keep-alive slot), not continuously.
   void RequestFrame();
   // Whether an item of the shown panel, the common items or the simple
   // group wants the next frame.
   bool ItemsNeedFrame() const;
   bool IsFrameRequested() const noexcept { return m_frameRequested; }
   // Input arrived: a frame now and frames for a while after.
   void NoteInput();
   float GetFramesPerSecond() const noexcept { return m_fps; }
   const QTimer& GetLongPressTimer() const noexcept { return m_longPressTimer; }
   // What a finished swipe at this angle (degrees, 0 right, 90 up) does:
   // -1 previous panel, +1 next panel, 2 the application menu, 0 nothing.
   static int GetSwipeAction(double angle) noexcept;
   // Whether a touch pressed at the press stamp and still held, unmoved, at
   // an event stamped at has become a long press.
   static bool IsLongPress(unsigned long pressStamp, unsigned long at) noexcept;

protected:
   // The tick's jobs, in the order a tick runs them.
   virtual void OnEvery50MiliSeconds();
   virtual void OnEverySecond();
   virtual void OnEveryFiveSeconds();
   virtual void OnEveryMin();
   virtual void OnForceParametersDelay();
   virtual void OnStartupWindowDelay();

   void initializeGL() override;
   void resizeGL(int w, int h) override;
   void paintGL() override;
   void timerEvent(QTimerEvent* e) override;
   void customEvent(QEvent* e) override;
   void closeEvent(QCloseEvent* e) override;
   // Shown, the window takes the keys: with no window manager nobody gives
   // it the X focus, and the first key would reach nothing.
   void showEvent(QShowEvent* e) override;
   bool event(QEvent* e) override;
   // Watches the window's own presses before they move the focus.
   bool eventFilter(QObject* watched, QEvent* e) override;
   void mousePressEvent(QMouseEvent* e) override;
   void mouseMoveEvent(QMouseEvent* e) override;
   void mouseReleaseEvent(QMouseEvent* e) override;
   void wheelEvent(QWheelEvent* e) override;
   void keyPressEvent(QKeyEvent* e) override;

private:
   // Reads the engine unit's configuration for the shown application menu
   // and adds its Fuel row when the read brings it.
   void ReadFuelRow();
   void InitializeTimers();
   bool gestureEvent(QGestureEvent* e);
   void OnPinch(QPinchGesture* g);
   void OnSwipe(QSwipeGesture* g);
   void OnLongPressDue();
   void LongPress();
   void CancelTouch();
   void PostInfo(std::string&& text);
   // Offers the units' newer firmware at start (on the ground, engines
   // stopped); false when there was some and it was left unprogrammed.
   bool OfferFirmwareUpdate();
   // Offers a point input to the simple group, the common panel items and
   // the active panel, each overlay in its own coordinates.
   template <typename Offer>
   bool OfferToAll(const QPoint& overlayPoint, const QPoint& panelPoint, Offer&& offer);

   Environment m_env;
   PanelContainer m_panels;
   std::unique_ptr<widget::Popup> m_popup;
   QBasicTimer m_tick;
   std::uint32_t m_tickCount = 0;
   int m_shutdownSeconds = 0;
   QPointer<QDialog> m_shutdownDialog;
   std::unique_ptr<PainterGL> m_painter;
   std::unique_ptr<AbstractChartGlobal> m_chartGlobal;
   std::shared_ptr<void> m_commonSources; // outlives the items that read it
   std::unique_ptr<GroupVerticalDynamic> m_commonItems;
   std::unique_ptr<SimpleGroup> m_simpleGroup;
   QTimer m_programmingTimer;
   std::unique_ptr<ProgressWindow> m_programming;
   menu::ApplicationMenu* m_applicationMenu = nullptr;
   menu::MenuAutopilot* m_autopilotMenu = nullptr;
   // One touch from its press to its release, timed by its events' stamps.
   enum class Touch : std::uint8_t
   {
      None,  // no touch, or it has done what it does
      Held,  // pressed, within the tap distance
      Moved, // moved beyond it in time: no tap, no long press
   };
   QPoint m_pressPoint;
   unsigned long m_pressStamp = 0; // the press event's own stamp
   Touch m_touch = Touch::None;
   std::uint32_t m_touchCount = 0; // presses seen, to tell touches apart
   // A press offered its start to the items, and the page it was offered
   // to: no release or end of the touch has come since.
   bool m_touchDown = false;
   AbstractPanel* m_touchPanel = nullptr;
   // The autopilot menu was open when the press of the touch being handled
   // came, before the press took the focus from it (which hides it); a tap
   // of that touch toggles it as open.
   bool m_autopilotMenuOpenAtPress = false;
   bool m_inTap = false; // a tap is being offered to the items
   QTimer m_longPressTimer;
   QVector<QTouchEvent::TouchPoint> m_touchPoints;
   bool m_timeAdjusted = false;
   bool m_editable = false;
   Qt::GestureType m_swipeType = Qt::CustomGesture;
   // Frame rate.
   bool m_firstFrame = true;
   std::uint32_t m_frameTime = 0;
   float m_fps = 0;
   std::uint64_t m_frameCount = 0;
   FramePacer m_pacer;
   bool m_frameRequested = false;
   std::uint64_t m_drawnValues = 0;                           // the signature of the values the last frame read
   std::vector<can::ValueKey> m_shownKeys;                    // the values it read
   std::vector<can::ReadRecord::Tolerance> m_toleratedValues; // and those it read with room to move
   QTimer m_frameTimer;                                       // the next frame where the swap does not pace them
};

} // namespace panel
