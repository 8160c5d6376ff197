#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QWidget;

namespace panel {

// The shut-down countdown the main window runs: a modal dialog over the
// parent that counts the seconds down and is accepted when they ran out;
// any key rejects it, and so does a second shut-down request. The dialog
// library makes it and installs its maker at start.
using ShutdownCountdownMaker = std::function<std::unique_ptr<QDialog>(QWidget* parent, int seconds)>;

// Installs the maker (empty: none) for the whole run.
void InstallShutdownCountdown(ShutdownCountdownMaker maker);
// The installed countdown, or null (with a warning) when none is installed.
std::unique_ptr<QDialog> MakeShutdownCountdown(QWidget* parent, int seconds);

} // namespace panel
