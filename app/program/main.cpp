// The display program: the application's entry with the main window, its
// panels and the dialogs wired in. Without a screen (or
// with "--no-screen") it runs as before the window existed: the instruments
// as a status line once a second and messages on the console.

#include "app/ConsoleStatus.h"
#include "app/ProgramMain.h"
#include "app/TarvoApplication.h"
#include "app/TarvoModel.h"
#include "can/firmware/FirmwareUpdate.h"
#include "dialogs/base/MenuDialogs.h"
#include "gl/ShaderProgram.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/panels/PanelHost.h"
#include "panel/panels/PanelSet.h"
#include "ui/widget/Services.h"
// The QObject headers of the CAN link come after the state headers.
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/firmware/UnitProgrammerTarvo.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The shaders and the font texture: the data root's support folder, or the
// build's shader folder for a run from the build tree.
QString ShaderFolder(core::TarvoApplication& application)
{
   const QString support = QString::fromStdString(application.GetPaths().Get(core::Path::Support).string());
   if (QFileInfo::exists(QDir(support).filePath(QStringLiteral("SimpleVertex.vsh")))) {
      return support;
   }
   return QStringLiteral(TARVO_SHADER_DIR);
}

std::unique_ptr<QWidget> MakeMainWindow(core::TarvoApplication& application)
{
   const QSize size = application.GetScreenSize();
   panel::Commons::SetScreenSize(size);
   opengl::ShaderProgramCommon::SetPath(ShaderFolder(application));
   dialog::InstallMenuDialogs();

   tarvo::Model* model = application.GetModel();
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   panel::MainPanel::Environment env;
   env.model = model;
   env.displayUnit = unit;
   env.board = &application.GetModelData();
   env.filesystem = &application.GetPaths().GetFilesystem();
   env.imageFolder = QString::fromStdString(application.GetPaths().Get(core::Path::Images).string());
   env.poweroff = [&application] { application.Poweroff(); };
   env.isFirmwareUpdateAvailable = [unit] {
      return !core::MakeSerialsForUpdate(unit->GetProgrammer(), unit->GetUnitList()).empty();
   };
   env.updateFirmware = [unit] { core::UpdateFirmware(unit->GetProgrammer(), unit->GetUnitList()); };

   auto window = std::make_unique<panel::MainPanel>(size, std::move(env));
   panel::MainPanel* mainPanel = window.get();
   widget::Services::Get().mainWindow = [mainPanel] { return static_cast<QWidget*>(mainPanel); };
   // The panels' edit questions go to this library's value dialog.
   panel::PanelDialogs::Get().getValue = [](const QString& title, int value, int lower, int upper,
                                            int step) -> std::optional<int> {
      return dialog::GetValue(title, value, lower, upper, step);
   };
   panel::InitializePanels(*window, size, application.IsRouteEditPanelAvailable());
   window->ActivatePanel(static_cast<panel::Role>(model->GetLayout().startScreen));
   window->setWindowTitle(QStringLiteral("Tarvo"));
   return window;
}

} // namespace

int main(int argc, char** argv)
{
   return core::RunProgram(argc, argv, MakeMainWindow);
}
