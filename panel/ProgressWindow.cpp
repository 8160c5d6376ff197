/*
 * Holds the one maker of progress windows for the program; installing replaces it and making a
 * window calls it.
 */
#include "panel/ProgressWindow.h"

#include "foundation/log/Log.h"

namespace panel {

namespace {

ProgressWindowMaker& ProgressMaker()
{
   // Constructed on first use, so an install during static initialisation works.
   static ProgressWindowMaker maker;
   return maker;
}

} // namespace

void InstallProgressWindow(ProgressWindowMaker maker)
{
   ProgressMaker() = std::move(maker);
}

std::unique_ptr<ProgressWindow> MakeProgressWindow(const QString& title, const QString& text, QWidget* parent)
{
   if (!ProgressMaker()) {
      TARVO_WARN(panel, "No progress window installed: \"{}\" is not shown.", title.toStdString());
      return nullptr;
   }
   return ProgressMaker()(title, text, parent);
}

} // namespace panel
