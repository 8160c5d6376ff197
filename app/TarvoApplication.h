#pragma once

#include "app/Paths.h"
#include "app/StartOptions.h"
#include "can/DirectNOD.h"
#include "foundation/parallel/TaskPool.h"
#include "foundation/time/JulianDay.h"
#include "foundation/units/Unit.h"

#include <QApplication>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

class QNetworkAccessManager;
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

namespace tarvo {
class CANHandler;
class ConsolePopup;
class Model;
} // namespace tarvo

namespace core {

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

   void SetExitState(ExitState state);
   ExitState GetExitState() const noexcept { return m_exitState; }
   void Restart(const QString& message);
   void Reboot();
   void Poweroff();

   // The main window, once it exists (not owned): from then on its own 50 ms
   // tick drives the model, and closing it ends the run. Null detaches.
   void SetMainWindow(QWidget* window);
   QWidget* GetMainWindow() const noexcept { return m_mainPanel; }
   const StartOptions& GetStartOptions() const noexcept { return m_options; }

   tarvo::Model* GetModel() const noexcept { return m_model.get(); }
   tarvo::CANHandler* GetCANHandler() const noexcept { return m_canHandler.get(); }
   Paths& GetPaths() noexcept { return m_paths; }
   update::ModelData& GetModelData() const noexcept { return m_board; }
   parallel::TaskPool& GetTaskPool() noexcept { return m_taskPool; }
   can::DirectNOD& GetDirectNOD() noexcept { return m_nod; }
   vazu::database::Database* GetDatabase() const noexcept { return m_database.get(); }
   QSize GetScreenSize() const noexcept { return QSize(m_screenWidth, m_screenHeight); }
   common::JulianDay GetBuildDate() const noexcept { return m_buildDate; }
   bool IsTouch() const noexcept { return m_touch; }
   bool IsRouteEditPanelAvailable() const noexcept { return m_touch; }
   // 0x41 in the high byte, the hardware version in the low one.
   std::uint16_t GetSwHwVersions() const noexcept;

   // The program's own event types.
   static constexpr int StartupWindowEvent = 1100;
   static constexpr int ShutdownWindowEvent = 1101;
   static constexpr int TestModeEvent = 1103;
   static constexpr int NewChecklistEvent = 1104;
   static constexpr int NewRouteEvent = 1105;

   // Key events of the whole program pass here first.
   bool eventFilter(QObject* watched, QEvent* event) override;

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
   std::unique_ptr<vazu::database::Database> m_database;
   // Destroyed in reverse: the model before the handler it points to, the
   // handler before the firmware requester it points to.
   std::unique_ptr<can::oldservice::APS_A> m_aps;
   std::unique_ptr<tarvo::CANHandler> m_canHandler;
   std::unique_ptr<tarvo::ConsolePopup> m_popup;
   std::unique_ptr<tarvo::Model> m_model;
   int m_screenWidth = -1;
   int m_screenHeight = -1;
   common::JulianDay m_buildDate;
   QWidget* m_mainPanel = nullptr;
   unit::FormatterUtf8 m_unitFormatter;
   QNetworkAccessManager* m_network = nullptr;
   std::uint32_t m_networkCheckTime = 0;
   bool m_networkAvailable = false;
   std::unique_ptr<can::AbstractCanPort> m_port;
   ExitState m_exitState = ExitState::Restart;
   bool m_touch = false;
   bool m_canLinked = false;
   bool m_portOpen = false;
   bool m_startupFuelRequested = false;
   QTimer* m_tick = nullptr;
   std::uint32_t m_tickCount = 0;
   QSocketNotifier* m_stopNotifier = nullptr;
   int m_stopFd = -1;
};

} // namespace core
