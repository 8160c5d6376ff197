#pragma once

#include "dialogs/base/AbstractDialog.h"

namespace dialog {

// The restart notice: the message and "Instrument will restart.", accepted
// by itself that many seconds after it was built.
class DialogReboot : public AbstractDialog
{
public:
   DialogReboot(const QString& message, int seconds, QWidget* parent = nullptr);
};

} // namespace dialog
