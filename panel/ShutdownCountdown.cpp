/*
 * Holds the one maker of shut-down countdowns for the program; a later install replaces the
 * earlier one.
 */
#include "panel/ShutdownCountdown.h"

#include "foundation/log/Log.h"

namespace panel {

namespace {

ShutdownCountdownMaker& Maker()
{
   static ShutdownCountdownMaker maker;
   return maker;
}

} // namespace

void InstallShutdownCountdown(ShutdownCountdownMaker maker)
{
   Maker() = std::move(maker);
}

std::unique_ptr<QDialog> MakeShutdownCountdown(QWidget* parent, int seconds)
{
   // Tested first because calling an empty std::function throws std::bad_function_call.
   if (!Maker()) {
      TARVO_WARN(panel, "No shut-down countdown installed: the request of {} s is not carried out.", seconds);
      return nullptr;
   }
   return Maker()(parent, seconds);
}

} // namespace panel
