// The display program: the application's entry with the main window, its
// panels and the dialogs wired in. Without a screen (or
// with "--no-screen") it runs as before the window existed: the instruments
// as a status line once a second and messages on the console.

#include "app/ConsoleStatus.h"
#include "app/Icons.h"
#include "app/Pixmaps.h"
#include "app/ProgramMain.h"
#include "app/TarvoApplication.h"
#include "app/TarvoModel.h"
#include "app/io/TarvoIO.h"
#include "can/firmware/FirmwareUpdate.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogPending.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/service/DialogStartupTarvo.h"
#include "gl/ShaderProgram.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/MainPanelKeys.h"
#include "panel/options/OptionServices.h"
#include "services/update/ModelData.h"
#include "state/message/Message.h"
#include "panel/panels/PanelHost.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/PanelTest.h"
#include "app/extdev/ExternalDevices.h"
#include "devices/extdev/SerialTest.h"
#include "ui/widget/Services.h"
// The QObject headers of the CAN link come after the state headers.
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/unit/UnitInfoKinds.h"
#include "can/unit/UnitInfoRilo.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The input/output box's hardware id.
constexpr std::uint8_t UlvoHardwareId = 23;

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

// The option icons' dialogs and unit services. Dialogs whose content is
// not in this version open their least form under their own name.
void InstallOptionServices(panel::option::Services& options, tarvo::Model* model, TarvoUnitCAN* unit)
{
   using Services = panel::option::Services;
   options.runDialog = [](std::string_view name, QWidget* parent) { return dialog::DialogPending::Run(name, parent); };
   options.showLogbook = [] { dialog::DialogPending::Run("dialog::DialogLogbook2", nullptr); };
   options.maps = [](QWidget* parent) {
      dialog::DialogPending::Run("dialog::maps::Maps", parent);
      return false; // no files changed
   };
   options.selectRoute = [](QWidget* parent) {
      dialog::DialogPending::Run("dialog::DialogRouteOrganizer", parent);
      return Services::ChosenRoute{};
   };
   options.pushSettings = [model] { return model->PushSettings(); };
   // The engine unit: its hardware version first; the channels and tanks
   // are read (blocking) only from units the dialogs support.
   options.engineUnit = [unit]() -> std::optional<Services::EngineUnit> {
      can::UnitInfoBase* base = unit->GetUnitList().GetRilo();
      if (base == nullptr) {
         return std::nullopt;
      }
      Services::EngineUnit engine;
      engine.hardware = base->GetHardwareVersion();
      if (engine.hardware < 0x20) {
         return engine;
      }
      auto* rilo = dynamic_cast<can::UnitInfoRilo*>(unit->GetUnitList().GetUpdatedRilo());
      if (rilo == nullptr) {
         return std::nullopt;
      }
      engine.tanks = rilo->GetData().channels.GetTankCount();
      engine.softwareTank = rilo->IsSoftwareTank();
      return engine;
   };
   options.editSoftwareTank = [](QWidget* parent) {
      dialog::DialogPending::Run("dialog::DialogParamEdit", parent);
      return false; // not changed
   };
   options.editTank = [](int, QWidget* parent) {
      dialog::DialogPending::Run("dialog::DialogTank", parent);
      return false; // not changed
   };
   options.storeTanks = [unit] {
      auto* rilo = dynamic_cast<can::UnitInfoRilo*>(unit->GetUnitList().GetRilo(true));
      return rilo != nullptr && rilo->BurnFlash() && rilo->DownloadTanks();
   };
   // The offset dialog has rows for the engine unit's and the air-data
   // unit's sensors; without either there is nothing to offset.
   options.offset = [unit](QWidget* parent) {
      const TarvoUnitInfoContainer& list = unit->GetUnitList();
      if (list.GetRilo() == nullptr && list.GetPemo() == nullptr) {
         return false;
      }
      dialog::DialogPending::Run("dialog::DialogOffset", parent);
      return true;
   };
   options.ulvo = [unit, model](QWidget* parent) {
      if (unit->GetUnitList().GetFirstUnit(UlvoHardwareId) == nullptr) {
         model->PostInfoMsg("Input/output box is not detected.", 6000, 5000, vazu::message::Behavior::Popup);
         return;
      }
      dialog::DialogPending::Run("dialog::ulvo::EditConfig", parent);
   };
}

// The icons and pixmaps: the data root's images folder, or the build's for
// a run from the build tree.
QString ImageFolder(core::TarvoApplication& application)
{
   const QString images = QString::fromStdString(application.GetPaths().Get(core::Path::Images).string());
   if (QFileInfo::exists(QDir(images).filePath(QStringLiteral("Invalid.png")))) {
      return images;
   }
   return QStringLiteral(TARVO_IMAGE_DIR);
}

// The service password's entry dialog: the typed text, or nothing when
// cancelled.
std::optional<QString> AskServicePassword()
{
   dialog::DialogLineEdit d(QStringLiteral("Service options access"), QStringLiteral("Enter password"), QString(),
                            widget::EditBox::Default);
   if (d.exec() != QDialog::Accepted) {
      return std::nullopt;
   }
   return d.GetInputText();
}

std::unique_ptr<QWidget> MakeMainWindow(core::TarvoApplication& application)
{
   const QString imageFolder = ImageFolder(application);
   pixmap::Pixmaps::SetPath(imageFolder.toStdString());
   icon::Icons::SetPath(imageFolder.toStdString());
   application.GetPasswordService().GetHooks().prompt = AskServicePassword;
   const QSize size = application.GetScreenSize();
   panel::Commons::SetScreenSize(size);
   opengl::ShaderProgramCommon::SetPath(ShaderFolder(application));
   dialog::InstallMenuDialogs();
   // A unit configuration from a backup is written into the unit's flash
   // only when the pilot agrees.
   tarvo::IO::SetAskYesNo([](const std::string& question) {
      return panel::PanelDialogs::AskYesNo(QString::fromStdString(question), nullptr);
   });

   tarvo::Model* model = application.GetModel();
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   panel::MainPanel::Environment env;
   env.model = model;
   env.displayUnit = unit;
   env.board = &application.GetModelData();
   env.filesystem = &application.GetPaths().GetFilesystem();
   env.imageFolder = imageFolder;
   env.poweroff = [&application] { application.Poweroff(); };
   env.isFirmwareUpdateAvailable = [unit] {
      return !core::MakeSerialsForUpdate(unit->GetProgrammer(), unit->GetUnitList()).empty();
   };
   env.updateFirmware = [unit] { core::UpdateFirmware(unit->GetProgrammer(), unit->GetUnitList()); };
   env.startupNotice = [&application](const std::string& bootState, QWidget* parent) {
      dialog::DialogStartupTarvo notice(bootState, parent, application.GetModel(),
                                        application.GetModelData().GetSerial());
      notice.exec();
   };

   auto window = std::make_unique<panel::MainPanel>(size, std::move(env));
   panel::MainPanel* mainPanel = window.get();
   // The key handlers act on this window from now on.
   application.SetKeyTarget(panel::MakeKeyTarget(*mainPanel));
   widget::Services::Get().mainWindow = [mainPanel] { return static_cast<QWidget*>(mainPanel); };
   widget::Services::Get().getIcon = [](int id) { return icon::Icons::GetIcon(static_cast<icon::Id>(id)); };
   // What the option icons need of the application and the unit list.
   panel::option::Services& options = panel::option::Services::Get();
   options.isSlave = [&application] { return application.GetModelData().IsSlave(); };
   options.checkServicePassword = [&application](QWidget*) { return application.CheckServicePassword(); };
   options.restart = [&application](const QString& message) { application.Restart(message); };
   options.reboot = [&application] { application.Reboot(); };
   options.setBrightness = [mainPanel] { mainPanel->OnSetBrightness(); };
   options.hasPemo = [unit] { return unit->GetUnitList().GetPemo() != nullptr; };
   options.hasTeso = [unit] { return unit->GetUnitList().GetTeso() != nullptr; };
   options.hasRemoteDisplay = [unit] { return unit->GetUnitList().GetRemoteTarvoOrBrino() != nullptr; };
   InstallOptionServices(options, model, unit);
   // The panels' edit questions go to this library's value dialog.
   panel::PanelDialogs::Get().getValue = [](const QString& title, int value, int lower, int upper,
                                            int step) -> std::optional<int> {
      return dialog::GetValue(title, value, lower, upper, step);
   };
   panel::InitializePanels(*window, size, application.IsRouteEditPanelAvailable());
   window->ActivatePanel(static_cast<panel::Role>(model->GetLayout().startScreen));
   // Test mode adds the production test panel (role 0) to this window.
   application.SetTestPanelHook([&application, mainPanel, model, size] {
      panel::PanelTest::Environment test;
      test.model = model;
      test.port = [&application](int index) {
         panel::PanelTest::Port port;
         const tarvo::ExternalDevices* devices = application.GetExternalDevices();
         const auto* device = devices != nullptr ? dynamic_cast<const vazu::extdev::SerialTest*>(
                                 devices->GetTestDevice(static_cast<std::size_t>(index)))
                                                 : nullptr;
         if (device != nullptr) {
            port.exists = true;
            port.loopBack = true;
            port.alive = device->IsAlive();
         }
         return port;
      };
      test.setWarnLight = [&application](bool on) { application.SetWarnLight(on); };
      test.askYesNo = [](const QString& question) { return panel::PanelDialogs::AskYesNo(question, nullptr); };
      test.restart = [&application](const QString& message) { application.Restart(message); };
      mainPanel->AppendPanel(std::make_unique<panel::PanelTest>(size, std::move(test)));
      mainPanel->ActivatePanel(static_cast<panel::Role>(0));
   });
   window->setWindowTitle(QStringLiteral("Tarvo"));
   return window;
}

} // namespace

int main(int argc, char** argv)
{
   return core::RunProgram(argc, argv, MakeMainWindow);
}
