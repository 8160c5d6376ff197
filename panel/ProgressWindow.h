#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace panel {

// The dialog library's progress window, as the main window drives it: shown
// and hidden by its owner, never closing itself. The dialog library makes it
// and installs its maker at start.
class ProgressWindow
{
public:
   virtual ~ProgressWindow() = default;

   virtual QWidget* GetWindow() = 0;
   virtual void SetProgress(int percent) = 0;
   virtual void SetString(const QString& text) = 0;
};

using ProgressWindowMaker =
   std::function<std::unique_ptr<ProgressWindow>(const QString& title, const QString& text, QWidget* parent)>;

// Installs the maker (empty: none) for the whole run.
void InstallProgressWindow(ProgressWindowMaker maker);
// The installed window, or null (with a warning) when none is installed.
std::unique_ptr<ProgressWindow> MakeProgressWindow(const QString& title, const QString& text, QWidget* parent);

} // namespace panel
