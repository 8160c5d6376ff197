/*
 * Forwards the restart message to the callback installed last, or logs it when there is none.
 */
#include "app/RestartNotice.h"

#include "foundation/log/Log.h"

namespace core {

namespace {

RestartNotice& Notice()
{
   // A function-local static is constructed at its first use, whatever the order of static
   // initialisation.
   static RestartNotice notice;
   return notice;
}

} // namespace

void InstallRestartNotice(RestartNotice notice)
{
   Notice() = std::move(notice);
}

void ShowRestartNotice(const QString& message, int seconds, QWidget* parent)
{
   if (!Notice()) {
      TARVO_LOG(app, "Restart: {}", message.toStdString());
      return;
   }
   Notice()(message, seconds, parent);
}

} // namespace core
