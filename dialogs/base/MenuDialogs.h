#pragma once

#include <QString>

namespace dialog {

// Installs this library's value dialogs as the ones the menu rows open.
void InstallMenuDialogs();

// A one-call number prompt; returns the value the user confirmed, or the
// given value when the prompt was cancelled.
int GetValue(const QString& title, int value, int lower, int upper, int step);

} // namespace dialog
