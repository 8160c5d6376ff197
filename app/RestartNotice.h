#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace core {

// The notice the application shows before it restarts: the message and that
// the instrument restarts, over the parent for some seconds, returning when
// it closed. The dialog library implements it and installs it at start.
using RestartNotice = std::function<void(const QString& message, int seconds, QWidget* parent)>;

// Installs the notice (empty: none) for the whole run.
void InstallRestartNotice(RestartNotice notice);
// Shows the installed notice; with none the message is only logged.
void ShowRestartNotice(const QString& message, int seconds, QWidget* parent);

} // namespace core
