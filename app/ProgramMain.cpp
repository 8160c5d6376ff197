#include "app/ProgramMain.h"

#include "services/update/UBoot.h"

#include "app/PlatformEnvironment.h"
#include "app/StartOptions.h"
#include "app/TarvoApplication.h"
#include "app/TarvoProxyStyle.h"
#include "foundation/log/Log.h"
#include "foundation/system/CommandLine.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SystemTime.h"
#include "services/update/ModelData.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <exception>
#include <optional>

namespace core {

namespace {

// Qt's xcb platform aborts without a screen: off the board, and with no
// screen and no platform chosen (or no window wanted), the program runs on
// the offscreen one.
void UseOffscreenWithoutScreen(bool noScreen)
{
   if (common::GetRoot().empty() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      return;
   }
   if (noScreen || (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
   }
}

// Platforms that draw nowhere: no GL window is made on them.
bool HasScreen()
{
   const QString platform = QGuiApplication::platformName();
   return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int RunProgram(int argc, char** argv, const MainWindowFactory& makeMainWindow, const ServicesInstaller& installServices)
{
   // No argument vector. Linux hands a program started with an empty one
   // a single empty argument instead.
   if (argc <= 0 || argv[0] == nullptr || argv[0][0] == '\0') {
      return -1;
   }
   const StartArguments arguments = ParseStartArguments(argc, argv);
   if (!arguments.error.empty()) {
      common::log::Install(false);
      TARVO_WARN(app, "tarvo: {}", arguments.error);
      PrintUsage(false);
      // Never an exit state: the launcher would power off, restart or
      // reboot, and start the program again with the same arguments.
      return -1;
   }
   if (arguments.help) {
      // Asked for by a person at a terminal, never by the launcher.
      common::log::Install(false);
      PrintUsage(true);
      return 0;
   }
   const StartOptions* options = &arguments.options;
   // Every line goes through the one logging facility; "-debug" lets its
   // debug lines out (Qt's own as well).
   common::log::Install(options->debug);

   // The application is never destroyed: the process ends with it alive, and
   // it keeps a reference to the board description.
   static std::optional<update::ModelData> board;
   static TarvoApplication* application = nullptr;
   std::unique_ptr<QWidget> window;
   try {
      TARVO_LOG(app, "Tarvo main starting...");
      for (const std::string& other : arguments.others) {
         TARVO_LOG(app, "Argument \"{}\" is not the program's: left to Qt.", other);
      }
      const std::uint32_t t0 = common::GetTime();
      if (!common::GetRoot().empty()) {
         // Off the board the boot environment is a file below the root,
         // which fw_printenv -c <root>/etc/fw_env.config reads as well.
         zodarez::UBoot::CreateFileEnvironment(common::RootedPath("/etc/fw_env.config"),
                                               common::RootedPath("/boot/uboot.env"));
      }
      board.emplace();
      if (options->serial) {
         board->OverrideSerial(*options->serial);
      }
      QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, false);
      SetPlatformEnvironment(*board);
      UseOffscreenWithoutScreen(options->noScreen);
      QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);

      // SIGINT and SIGTERM are taken by the event loop only: block them
      // before any thread starts, so every thread inherits the mask.
      common::BlockStopSignals();
      // Only the board (no TARVO_ROOT) sets the real system clock and RTC; a
      // desktop run keeps its clock inside the process.
      if (common::GetRoot().empty()) {
         common::system::InstallTimeBackend(common::system::MakeKernelTimeBackend());
      }

      application = new TarvoApplication(argc, argv, *board, *options);
      const std::uint32_t t1 = common::GetTime();
      TARVO_LOG(app, "Tarvo application created in {} ms", t1 - t0);

      QApplication::setStyle(new TarvoProxyStyle);
      application->Initialize();
      if (installServices) {
         installServices(*application);
      }
      if (!options->noScreen && HasScreen() && makeMainWindow) {
         window = makeMainWindow(*application);
      }
      const std::uint32_t t2 = common::GetTime();
      TARVO_LOG(app, "Init completed in {} ms", t2 - t1);
      if (window) {
         application->SetMainWindow(window.get());
         window->show();
      } else {
         TARVO_LOG(app, "Running without a screen.");
      }
      TARVO_LOG(app, "Tarvo show called in {} ms", common::GetTime() - t2);
      std::remove(common::RootedPath("/tmp/tarvo-starting").c_str());

      QApplication::exec(); // ends when Poweroff, Reboot or Restart closes the window
      TARVO_LOG(app, "Tarvo exiting...");
      // The window goes first: it drives the model and holds its pop-up.
      application->SetMainWindow(nullptr);
      window.reset();
      application->StopThreads();
      return static_cast<int>(application->GetExitState());
   } catch (const std::exception& e) {
      TARVO_WARN(app, "Exception caught in main(): {}", e.what());
   } catch (...) {
      TARVO_WARN(app, "Unknown exception caught in main().");
   }
   if (application != nullptr) {
      application->SetMainWindow(nullptr);
      window.reset();
      application->StopThreads();
   }
   return -1;
}

} // namespace core
