#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace core {

class TarvoApplication;

// Builds the main window once the application is initialised; the window
// is shown by the caller. Called only when the run has a screen.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(TarvoApplication& application)>;

// The display program's entry: reads the board description and the command
// line, prepares the platform environment, builds the application object in
// its two stages, makes the main window (when there is a screen and it was
// not declined with "--no-screen") and runs the event loop. Returns the
// exit state chosen during the run (0 power off, 1 restart, 2 reboot), 2 for
// a command line it does not understand, or -1 when the start failed.
//
// Without the aircraft (TARVO_ROOT set) and without a screen the program
// runs on Qt's offscreen platform, printing the instruments once a second.
//
// installServices, when given, runs once the application is initialised,
// with or without a screen, before the window is made (the program's
// services that need no window: the cloud link).
using ServicesInstaller = std::function<void(TarvoApplication& application)>;
int RunProgram(int argc, char** argv, const MainWindowFactory& makeMainWindow,
               const ServicesInstaller& installServices = {});

} // namespace core
