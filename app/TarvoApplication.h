#pragma once

#include "app/AbstractVideo.h"
#include "app/PasswordService.h"
#include "app/Paths.h"
#include "app/Question.h"
#include "app/StartOptions.h"
#include "app/input/InputRoad.h"
#include "can/DirectNOD.h"
#include "foundation/parallel/TaskPool.h"
#include "foundation/time/JulianDay.h"
#include "foundation/units/Unit.h"

#include <QApplication>
#include <QSize>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QSslConfiguration;
class QUrl;
class QSocketNotifier;
class QTimer;
class TarvoUnitCAN;

namespace can {
class AbstractCanPort;
namespace oldservice {
class APS_A;
}
} // namespace can

namespace update {
class ModelData;
}

namespace vazu::database {
class Database;
}
namespace vazu::navigation {
struct Route;
}

namespace tarvo {
class AbstractModelHost;
class CANHandler;
class ConsolePopup;
class Model;
} // namespace tarvo

namespace core {
class AbstractKeyHandler;
class FikoKeyHandler;
class KeyFocus;
class SystemManagement;
class VirtualKeyboard;
class AbstractKeyCommands;
class AbstractKeyWindow;
} // namespace core
namespace tarvo {
class ExternalDevices;
}

namespace core {

class NetworkCheck;
class NewRouteEvent;
class NewChecklistEvent;
class CloudOffers;
namespace audio {
class Player;
}

// The program's one QApplication: owns every service that lives for the
// whole run, builds them in two stages (the constructor, then Initialize),
// keeps the exit state the launcher acts on and filters the key events of
// the whole program. Reached through the Qt application instance.
//
// Until the main window exists, the application runs the 50 ms tick itself;
// it prints the instruments as a status line once a second either way.
class TarvoApplication : public QApplication
{
   Q_OBJECT

public:
   enum class ExitState : std::int32_t
   {
      Poweroff = 0,
      Restart = 1,
      Reboot = 2,
   };

   // The first stage: paths (creating missing folders), task pool, value
   // store, palette, font and event types; writes exit state 1.
   TarvoApplication(int& argc, char** argv, update::ModelData& board, StartOptions options = {});
   ~TarvoApplication() override;
   TarvoApplication(const TarvoApplication&) = delete;
   TarvoApplication& operator=(const TarvoApplication&) = delete;

   static TarvoApplication* Instance() { return static_cast<TarvoApplication*>(QCoreApplication::instance()); }

   // The second stage: partitions, product model on the settings database,
   // the CAN link, debug output, and last the CAN port with its threads.
   void Initialize();
   // Stops the threads Initialize started (receive thread first, then the
   // handler's loop), before the process ends with the application alive.
   void StopThreads();
   // Hands the board's brightness and supply report to the model (null: takes
   // them back, before the system management goes).
   static void ConnectBoard(tarvo::Model& model, SystemManagement* system);

   void SetExitState(ExitState state);
   ExitState GetExitState() const noexcept { return m_exitState; }
   // A message first shows the restart notice for this many seconds.
   static constexpr int RestartNoticeSeconds = 3;
   void Restart(const QString& message);
   void Reboot();
   void Poweroff();

   // The main window, once it exists (not owned): from then on its own 50 ms
   // tick drives the model, and closing it ends the run. Null detaches.
   void SetMainWindow(QWidget* window);
   // Confirms an image the last update installed (at the main window's start).
   void ConfirmUpdate();
   QWidget* GetMainWindow() const noexcept { return m_mainPanel; }
   const StartOptions& GetStartOptions() const noexcept { return m_options; }

   tarvo::Model* GetModel() const noexcept { return m_model.get(); }
   tarvo::CANHandler* GetCANHandler() const noexcept { return m_canHandler.get(); }
   Paths& GetPaths() noexcept { return m_paths; }
   // Whether the service options may be entered; may ask for the password
   // through the dialog the program installs in the service's hooks.
   bool CheckServicePassword() { return m_passwordService.CanContinue(); }
   PasswordService& GetPasswordService() noexcept { return m_passwordService; }
   // The camera input, from Initialize on.
   AbstractVideo* GetVideo() const noexcept { return m_video.get(); }
   update::ModelData& GetModelData() const noexcept { return m_board; }
   parallel::TaskPool& GetTaskPool() noexcept { return m_taskPool; }
   can::DirectNOD& GetDirectNOD() noexcept { return m_nod; }
   vazu::database::Database* GetDatabase() const noexcept;
   QSize GetScreenSize() const noexcept { return QSize(m_screenWidth, m_screenHeight); }
   common::JulianDay GetBuildDate() const noexcept { return m_buildDate; }
   bool IsTouch() const noexcept { return m_touch; }

   // Input: the key handler (model kinds 3 to 5), the stick-grip keys and
   // the on-screen keyboard (touch units). The key handlers act on the
   // main window once it exists (null: on nothing) and on the model's
   // commands this object gives them.
   void SetKeyWindow(AbstractKeyWindow* window);
   AbstractKeyHandler* GetKeyHandler() const noexcept { return m_keyHandler.get(); }
   FikoKeyHandler* GetFikoKeyHandler() const noexcept { return m_fikoKeys.get(); }
   void ShowKeyboard(QObject* target, int page);
   void HideKeyboard();
   VirtualKeyboard* GetKeyboard() const noexcept { return m_keyboard.get(); }
   // The keyboard made for the screen the window is laid out for: its code
   // picks the row set, pixel scales the keyboard's height (touch units).
   void MakeKeyboard(int screenCode, std::function<int(int)> pixel);
   // The board: power, lights, CO; and the serial and network devices.
   SystemManagement* GetSystemManagement() const noexcept { return m_system.get(); }
   tarvo::ExternalDevices* GetExternalDevices() const noexcept { return m_devices.get(); }
   void SetWarnLight(bool on) const;
   bool IsRouteEditPanelAvailable() const noexcept { return m_touch; }
   // 0x41 in the high byte, the hardware version in the low one.
   std::uint16_t GetSwHwVersions() const noexcept;

   // Services (GUI thread). A download's reply belongs to the caller; TLS
   // peers are verified (tls: the CA certificates to verify against).
   QNetworkReply* Download(const QUrl& url, bool headOnly);
   QNetworkReply* Download(const QUrl& url, bool headOnly, const QSslConfiguration& tls);
   // Whether a default network route exists (cached for 6 s).
   bool IsNetworkAvailable();
   // Called each time the network check finds a default route: the cloud
   // link reconnects there (set by the program, which owns the client).
   void SetNetworkListener(std::function<void()> listener) { m_networkListener = std::move(listener); }
   // Plays a sound of the audio folder; an empty name does nothing.
   void Play(std::string_view name);
   // Null once the threads are stopped.
   audio::Player* GetAudio() noexcept { return m_audio.get(); }
   // The production report for the station (serial 333) that asked: only on
   // the ground with the engine stopped while the station is on the bus,
   // and one at a time. Gathered and backed up here, packed on a task-pool
   // worker, pushed here when packed. Asked during a wait (the 50 ms tick
   // fires inside it), it is made on the first tick after the wait: its
   // backup reads the units.
   void MakeReport();
   bool IsReportRunning() const noexcept { return m_reportRunning; }
   // Routes and checklists the cloud link received (events 1105 and 1104)
   // wait until the aircraft is parked, the newest of each kind; then they
   // are installed when the pilot agrees (core::AskYesNoWhile: a question
   // open when the aircraft stops being parked is withdrawn and asked again
   // on the ground). The cloud's pop-up messages wait the same way.
   CloudOffers& GetCloudOffers() noexcept { return *m_cloudOffers; }
   // The ground test of what the cloud link asks and shows: the model's
   // vazu::ModelBase::IsParked; false without a model.
   bool IsParked() const;
   // Activates a route through the main window (set by the window).
   void SetActivateRoute(std::function<void(const vazu::navigation::Route&)> fn) { m_activateRoute = std::move(fn); }

   // Stick-grip key frames (data words 0-3 and 4-7), from the CAN receive
   // thread: stamped with their arrival there, queued (bounded, the oldest
   // dropped) and handed to the stick-grip key handler on the GUI thread by
   // the tick.
   static constexpr std::size_t FikoQueueSize = 64;
   struct FikoFrame
   {
      std::uint32_t word0 = 0;
      std::uint32_t word1 = 0;
      std::uint32_t arrivedAt = 0; // monotonic ms
   };
   void PushFikoMessage(std::uint32_t word0, std::uint32_t word1);
   std::vector<FikoFrame> TakeFikoMessages();
   void SetFikoHandler(std::function<void(const FikoFrame&)> handler) { m_fikoHandler = std::move(handler); }
   std::uint64_t GetFikoDropped() const noexcept { return m_fikoDropped; }

   // Test mode (event 1103): the serial ports become the production test
   // devices and the hook the program installs adds a test panel to the
   // window and shows it; each call adds another one.
   void EnterTestMode();
   void SetTestPanelHook(std::function<void()> hook) { m_testPanel = std::move(hook); }

   // The program's own event types.
   static constexpr int StartupWindowEvent = 1100;
   static constexpr int ShutdownWindowEvent = 1101;
   static constexpr int TestModeEvent = 1103;
   static constexpr int NewChecklistEvent = 1104;
   static constexpr int NewRouteEvent = 1105;

   // The key handler's step of the input road (core::InputRoad).
   bool HandleKey(QObject* watched, QKeyEvent& key, InputSource source);

protected:
   void customEvent(QEvent* event) override;

private:
   void ConstructScreenSize();
   void ConstructPallete();
   void ConstructFont();
   void ConstructUserEvents();
   void ConstructNetwork();
   void InitCAN();
   void InitDebug();
   void InitPort();
   void InitTick();
   void OnTick();
   void OnStopSignal();
   void CloseMainWindow();
   // True (and the display ends) when the run powers off already: a restart
   // or reboot asked then keeps the exit state power off.
   bool KeepsPoweroff(const char* asked);
   void PrintStatus() const;
   // A port that failed to open and opened since: announced, node id anew.
   void CheckPort();
   // What other nodes asked of this display, carried out here on the GUI
   // thread (serial number and reboot, hour counter, key map).
   void ProcessNodeRequests();

   update::ModelData& m_board;
   StartOptions m_options;
   Paths m_paths;
   parallel::TaskPool m_taskPool;
   can::DirectNOD m_nod;
   PasswordService m_passwordService;
   std::unique_ptr<AbstractVideo> m_video;
   // Destroyed in reverse: the model before the handler it points to, the
   // handler before the firmware requester it points to.
   std::unique_ptr<can::oldservice::APS_A> m_aps;
   std::unique_ptr<tarvo::CANHandler> m_canHandler;
   std::unique_ptr<tarvo::ConsolePopup> m_popup;
   // What the model asks of this object; outlives the model.
   std::unique_ptr<tarvo::AbstractModelHost> m_modelHost;
   std::unique_ptr<tarvo::Model> m_model;
   // The model's side of the keys; outlives the key handlers.
   std::unique_ptr<AbstractKeyCommands> m_keyCommands;
   int m_screenWidth = -1;
   int m_screenHeight = -1;
   common::JulianDay m_buildDate;
   QWidget* m_mainPanel = nullptr;
   unit::FormatterUtf8 m_unitFormatter;
   QNetworkAccessManager* m_network = nullptr;
   std::unique_ptr<NetworkCheck> m_networkCheck;
   std::function<void()> m_networkListener;
   bool m_reportRunning = false;
   bool m_reportAsked = false; // during a wait, made after it
   // A report too large for one push, or whose packing failed, is made
   // again only after this while: the station asks every few seconds, and
   // each copies and packs all the settings for the same end.
   static constexpr std::uint32_t ReportPauseMs = 5 * 60 * 1000;
   std::optional<std::uint32_t> m_reportPausedMs; // when the last was too large or not packed
   void FinishReport(const QByteArray& archive);
   std::unique_ptr<audio::Player> m_audio;
   std::function<void(const vazu::navigation::Route&)> m_activateRoute;
   Answer AskNewRoute(const vazu::navigation::Route& route, const std::function<bool()>& keepAsking);
   Answer AskNewChecklist(const QString& title, const QByteArray& json, const std::function<bool()>& keepAsking);
   std::unique_ptr<CloudOffers> m_cloudOffers;
   std::mutex m_fikoMutex;
   std::deque<FikoFrame> m_fikoQueue;
   std::uint64_t m_fikoDropped = 0;
   std::function<void(const FikoFrame&)> m_fikoHandler;
   // Input and the board; destroyed before the model they point into.
   void InitInput();
   void InitKeyHandler();
   void InitTouchScreen();
   std::unique_ptr<FikoKeyHandler> m_fikoKeys;
   std::unique_ptr<AbstractKeyHandler> m_keyHandler;
   std::unique_ptr<VirtualKeyboard> m_keyboard;
   // Hands the keys to the opener of every dialog that closes.
   std::unique_ptr<KeyFocus> m_keyFocus;
   // The pilot's input, from every source, in one order.
   std::unique_ptr<InputRoad> m_road;
   QTimer* m_keyTimer = nullptr;
   AbstractKeyWindow* m_keyWindow = nullptr; // the main window's keys and countdown
   std::function<void()> m_testPanel;
   std::unique_ptr<SystemManagement> m_system;
   std::unique_ptr<tarvo::ExternalDevices> m_devices;
   std::unique_ptr<can::AbstractCanPort> m_port;
   ExitState m_exitState = ExitState::Restart;
   bool m_touch = false;
   bool m_canLinked = false;
   bool m_portOpen = false;
   QTimer* m_tick = nullptr;
   std::uint32_t m_tickCount = 0;
   QSocketNotifier* m_stopNotifier = nullptr;
   int m_stopFd = -1;
};

} // namespace core
