#pragma once

// A product model at the 800x600 screen with the program's dialogs
// installed over it, as the program starts them, and the end of all that
// installing: nothing installed may outlive the model.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/MenuDialogs.h"
#include "panel/Commons.h"
#include "program/InstallDialogs.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"

#include <QSize>

#include <memory>

namespace programtest {

inline std::unique_ptr<tarvo::Model> MakeDialogModel(can::DirectNOD& store)
{
   panel::Commons::SetScreenSize(QSize(800, 600));
   auto model = std::make_unique<tarvo::Model>(111, store);
   model->Initialize(nullptr);
   program::InstallDialogs(dialog::Registry::Get(), model.get());
   return model;
}

inline void UninstallDialogs()
{
   dialog::Registry::Get().Clear();
   menu::Dialogs::Install(nullptr);
   dialog::DialogSpinBoxQNH::SetParameters(nullptr);
   dialog::SetParameterPicker(nullptr);
}

} // namespace programtest
