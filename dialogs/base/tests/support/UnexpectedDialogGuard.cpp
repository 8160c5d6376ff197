// In every dialog test program: a modal window that waits for an answer no
// step of the test expects fails that test at once and is closed.

#include "ui/tests/support/ExpectedDialogs.h"

#include <QCoreApplication>

namespace {

void InstallUnexpectedDialogGuard()
{
   uitest::UnexpectedDialogGuard::Install(*QCoreApplication::instance());
}

} // namespace

// Run as each application is made, whichever test makes it.
Q_COREAPP_STARTUP_FUNCTION(InstallUnexpectedDialogGuard)
