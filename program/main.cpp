// The display program: the application's entry with the main window, its
// panels and the dialogs wired in. Without a screen (or
// with "--no-screen") it runs as before the window existed: the instruments
// as a status line once a second and messages on the console.

#include "app/ConsoleStatus.h"
#include "app/ProgramMain.h"
#include "app/TarvoApplication.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "app/extdev/ExternalDevices.h"
#include "app/input/VirtualKeyboard.h"
#include "app/io/TarvoIO.h"
#include "can/firmware/FirmwareUpdate.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/unit/UnitInfoKinds.h"
#include "can/unit/UnitInfoRilo.h"
#include "devices/extdev/SerialTest.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/navigation/maps/Maps.h"
#include "dialogs/service/SettingsBackup.h"
#include "foundation/log/Log.h"
#include "gl/ShaderProgram.h"
#include "online/Installer.h"
#include "options/FikoGui.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/MainPanelKeys.h"
#include "panel/PanelHost.h"
#include "panel/PanelRole.h"
#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/PanelTest.h"
#include "panel/panels/options/OptionServices.h"
#include "program/CloudLink.h"
#include "program/InstallDialogs.h"
#include "services/audio/Player.h"
#include "services/update/ModelData.h"
#include "state/message/Message.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/widget/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// What the option icons need of the application and the unit list.
class OptionServices final : public panel::option::AbstractServices
{
public:
   OptionServices(core::TarvoApplication& application, TarvoUnitCAN& unit, panel::MainPanel& window)
      : m_application(application), m_model(*application.GetModel()), m_unit(unit), m_window(window)
   {
   }

   bool CheckServicePassword(QWidget*) override { return m_application.CheckServicePassword(); }
   void SetBrightness() override { m_window.OnSetBrightness(); }
   void Restart(const QString& message) override { m_application.Restart(message); }
   void Reboot() override { m_application.Reboot(); }
   // The boot loader looks for an update at the next boot ("boot-file"
   // empty); false when that could not be stored.
   bool ClearSkipUpdate() override { return m_application.GetModelData().SkipUpdate(false); }
   void Sleep(unsigned int ms) override { QThread::msleep(ms); }
   bool InFlight() override { return m_model.IsFlyingOrEngineRunning(); }
   bool IsSlave() override { return m_application.GetModelData().IsSlave(); }
   bool HasPemo() override { return m_unit.GetUnitList().GetPemo() != nullptr; }
   bool HasTeso() override { return m_unit.GetUnitList().GetTeso() != nullptr; }
   bool HasRemoteDisplay() override { return m_unit.GetUnitList().GetRemoteTarvoOrBrino() != nullptr; }
   // The engine unit: its hardware version first; the channels and tanks
   // are read (blocking) only from units the dialogs support.
   std::optional<EngineUnit> GetEngineUnit() override
   {
      can::UnitInfoBase* base = m_unit.GetUnitList().GetBaseRilo();
      if (base == nullptr) {
         return std::nullopt;
      }
      EngineUnit engine;
      engine.hardware = base->GetHardwareVersion();
      if (engine.hardware < 0x20) {
         return engine;
      }
      auto* rilo = dynamic_cast<can::UnitInfoRilo*>(m_unit.GetUnitList().GetUpdatedRilo());
      if (rilo == nullptr) {
         return std::nullopt;
      }
      engine.tanks = rilo->GetData().channels.GetTankCount();
      engine.softwareTank = rilo->IsSoftwareTank();
      return engine;
   }
   // The stick-grip units with a serial number.
   int FikoCount() override
   {
      return static_cast<int>(m_unit.GetUnitList().GetUnits(fiko::config::Gui::FikoHardwareId, true).size());
   }
   bool PushSettings() override { return m_model.PushSettings(); }
   // The settings database reports its own failures (a pop-up).
   bool SaveParameters() override { return m_model.SaveParameters(); }
   // The unit burns what the tank dialogs sent, then both tanks are read
   // back from it (the burn is not answered: its time is waited for).
   bool StoreTanks() override
   {
      auto* rilo = dynamic_cast<can::UnitInfoRilo*>(m_unit.GetUnitList().GetRilo(true));
      if (rilo == nullptr || !rilo->BurnFlash()) {
         return false;
      }
      can::UnitInfoBase::Wait(150);
      rilo = dynamic_cast<can::UnitInfoRilo*>(m_unit.GetUnitList().GetRilo(true));
      return rilo != nullptr && rilo->UploadTanks();
   }

private:
   core::TarvoApplication& m_application;
   tarvo::Model& m_model;
   TarvoUnitCAN& m_unit;
   panel::MainPanel& m_window;
};

// What the menus and widgets need: the icons, the on-screen keyboard and
// the main window.
class WidgetServices final : public widget::AbstractServices
{
public:
   explicit WidgetServices(core::TarvoApplication& application) : m_application(application) {}

   QIcon GetIcon(int iconId) override { return icon::Icons::GetIcon(static_cast<icon::Id>(iconId)); }
   void ShowKeyboard(QWidget* target, int layout) override { m_application.ShowKeyboard(target, layout); }
   void HideKeyboard() override { m_application.HideKeyboard(); }
   bool IsKeyboardVisible() override
   {
      return m_application.GetKeyboard() != nullptr && m_application.GetKeyboard()->isVisible();
   }
   QWidget* MainWindow() override { return m_application.GetMainWindow(); }

private:
   core::TarvoApplication& m_application;
};

// What the main window asks of the application.
class WindowServices final : public panel::AbstractApplication
{
public:
   WindowServices(core::TarvoApplication& application, TarvoUnitCAN& unit) : m_application(application), m_unit(unit) {}

   void Poweroff() override { m_application.Poweroff(); }
   std::vector<std::string> FirmwareUpdates() override
   {
      return core::DescribeUpdates(core::MakeSerialsForUpdate(m_unit.GetProgrammer(), m_unit.GetUnitList()));
   }
   std::vector<core::UnitUpdated> UpdateFirmware() override
   {
      return core::UpdateFirmware(m_unit.GetProgrammer(), m_unit.GetUnitList());
   }

private:
   core::TarvoApplication& m_application;
   TarvoUnitCAN& m_unit;
};

// What the production test panel needs: the serial test devices, the
// warning light, the CAN handler's result word and the restart.
class TestPanelServices final : public panel::PanelTest::AbstractHost
{
public:
   explicit TestPanelServices(core::TarvoApplication& application) : m_application(application) {}

   panel::PanelTest::Port GetPort(int index) override
   {
      const tarvo::ExternalDevices* devices = m_application.GetExternalDevices();
      return panel::PanelTest::PortOf(devices != nullptr ? devices->GetTestDevice(static_cast<std::size_t>(index))
                                                         : nullptr);
   }
   void SetWarnLight(bool on) override { m_application.SetWarnLight(on); }
   void PublishResult(std::uint32_t word) override
   {
      if (tarvo::CANHandler* handler = m_application.GetModel()->GetNCH()) {
         handler->SetInternalTestResult(word);
      }
   }
   void Restart(const QString& message) override { m_application.Restart(message); }
   void Play(std::string_view name) override { m_application.Play(name); }
   void SetVolume(int percent) override
   {
      if (core::audio::Player* player = m_application.GetAudio()) {
         player->SetVolume(percent);
      }
   }

private:
   core::TarvoApplication& m_application;
};

// The program's side of the seams, living as long as the main window (a
// child of it, so it outlives the panels); the widget services are
// installed while it lives.
class Wiring : public QObject
{
public:
   Wiring(core::TarvoApplication& application, TarvoUnitCAN& unit, panel::MainPanel& window)
      : QObject(&window), options(application, unit, window), widgets(application), test(application), keys(window)
   {
      widget::Services::Install(&widgets);
   }
   ~Wiring() override { widget::Services::Install(nullptr); }

   OptionServices options;
   WidgetServices widgets;
   TestPanelServices test;
   panel::MainPanelKeys keys;
};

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

// The panel "--panel" names, else the layout's start screen.
panel::Role StartRole(const std::string& name, tarvo::Model& model)
{
   const auto start = static_cast<panel::Role>(model.GetLayout().startScreen);
   if (name.empty()) {
      return start;
   }
   if (const std::optional<panel::Role> role = panel::FindRole(name)) {
      TARVO_LOG(app, "tarvo: starts on the panel \"{}\"", panel::GetText(*role));
      return *role;
   }
   TARVO_WARN(app, "tarvo: no panel \"{}\" (chart, classic, engine, modern-chart, ...); the start screen instead",
              name);
   return start;
}

std::unique_ptr<QWidget> MakeMainWindow(core::TarvoApplication& application)
{
   const QString imageFolder = ImageFolder(application);
   pixmap::Pixmaps::SetPath(imageFolder.toStdString());
   icon::Icons::SetPath(imageFolder.toStdString());
   const QDir images(imageFolder);
   panel::gauge::AbstractGauge::SetNeedleCenter(images.filePath(QStringLiteral("NeedleCenter.png")));
   panel::gauge::AbstractGauge::SetDefaultBackgrounds(images.filePath(QStringLiteral("InstrumentBaseRound-v02-A.png")),
                                                      images.filePath(QStringLiteral("InstrumentBaseRect-v02-A.png")));
   application.GetPasswordService().GetHooks().prompt = AskServicePassword;
   const QSize size = application.GetScreenSize();
   panel::Commons::SetScreenSize(size);
   if (panel::Commons::s_eScreen == panel::Screen::Other) {
      TARVO_WARN(app,
                 "tarvo: the screen {}x{} is none of the board's (1024x600, 1280x800, 800x600, 600x1024): it "
                 "gets the panels of the 600x1024 portrait screen",
                 size.width(), size.height());
   }
   // The keyboard's rows and height follow the screen's layout.
   application.MakeKeyboard(static_cast<int>(panel::Commons::s_eScreen),
                            [](int n) { return panel::Commons::GetPixel(n); });
   opengl::ShaderProgramCommon::SetPath(ShaderFolder(application));
   // Every dialog library, the menus' dialogs and the yes/no question.
   // The boot state as the boot loader left it: the update is confirmed
   // once the window is up.
   dialog::DialogStartupTarvo::Identity identity;
   identity.serial = application.GetModelData().GetSerial();
   identity.bootState = application.GetModelData().GetBootState();
   identity.databaseVersion = [folder = application.GetPaths().Get(core::Path::Database)] {
      return dialog::maps::GetDatabaseVersion(folder);
   };
   program::InstallDialogs(dialog::Registry::Get(), application.GetModel(), std::move(identity));

   tarvo::Model* model = application.GetModel();
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   panel::MainPanel::Environment env;
   env.model = model;
   env.displayUnit = unit;
   env.board = &application.GetModelData();
   env.filesystem = &application.GetPaths().GetFilesystem();
   env.imageFolder = imageFolder;
   // Lives as long as the program's run, as the window does.
   static WindowServices windowServices(application, *unit);
   env.application = &windowServices;

   auto window = std::make_unique<panel::MainPanel>(size, std::move(env));
   panel::MainPanel* mainPanel = window.get();
   auto* wiring = new Wiring(application, *unit, *mainPanel);
   // The key handlers act on this window from now on.
   application.SetKeyWindow(&wiring->keys);
   panel::InitializePanels(*window, size, application.IsRouteEditPanelAvailable(), wiring->options,
                           &application.GetTaskPool());
   // A route received from the cloud is flown as one the pilot activates.
   application.SetActivateRoute(
      [mainPanel](const vazu::navigation::Route& route) { mainPanel->SetRoute(vazu::navigation::Route(route)); });
   window->ActivatePanel(StartRole(application.GetStartOptions().panel, *model));
   // Test mode adds the production test panel (role 0) to this window.
   application.SetTestPanelHook([mainPanel, model, size, wiring, app = &application] {
      panel::PanelTest::Environment test;
      test.model = model;
      test.host = &wiring->test;
      test.video = app->GetVideo();
      mainPanel->AppendPanel(std::make_unique<panel::PanelTest>(size, test));
      mainPanel->ActivatePanel(static_cast<panel::Role>(0));
   });
   window->setWindowTitle(QStringLiteral("Tarvo"));
   return window;
}

// The services that run with a screen and without one.
void InstallServices(core::TarvoApplication& application)
{
   // What an install killed half-way left goes before anything else runs.
   core::Installer::Environment installer;
   installer.paths = &application.GetPaths();
   core::Installer::RemoveLeftovers(installer);
   // So does what a backup or restore killed half-way left: its staging
   // folder, and on the stick its unfinished archive (the stick goes back to
   // read-only).
   dialog::service::backup::RemoveLeftovers(application.GetPaths().GetFilesystem(),
                                            application.GetPaths().Get(core::Path::Temporary));
   program::InstallCloudLink(application);
}

} // namespace

int main(int argc, char** argv)
{
   return core::RunProgram(argc, argv, MakeMainWindow, InstallServices);
}
