#include "app/TarvoApplication.h"

#include "app/ApplicationServices.h"
#include "app/CanLosses.h"
#include "app/CloudOffers.h"
#include "app/ConsolePopup.h"
#include "app/ConsoleStatus.h"
#include "app/GuiWait.h"
#include "app/ProductionReportPush.h"
#include "app/Question.h"
#include "app/RestartNotice.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "app/extdev/ExternalDevices.h"
#include "app/input/DesktopKeys.h"
#include "app/input/FikoKeyHandler.h"
#include "app/input/KeyFocus.h"
#include "app/input/KeyHandlerEvdev.h"
#include "app/input/InputRoad.h"
#include "app/input/VirtualKeyboard.h"
#include "app/io/TarvoIO.h"
#include "app/system/Brightness.h"
#include "app/system/SystemManagement.h"
#include "can/oldservice/ApsRequester.h"
#include "can/port/PortFactory.h"
#include "can/service/AbstractService.h"
#include "devices/gnss/ExtendedReceiverNMEA.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/folder/StagingFolder.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "foundation/text/Format.h"
#include "foundation/time/MonotonicClock.h"
#include "logger/TarvoLogger2.h"
#include "options/OptionFiko.h"
#include "options/database/Database.h"
#include "services/audio/Player.h"
#include "services/cloud/CloudEvents.h"
#include "services/report/ProductionReport.h"
#include "services/update/ModelData.h"
#include "state/format/ValueFormat.h"

#include <QDate>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPalette>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QTouchDevice>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <stdexcept>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace core {

namespace {

// This program as a unit of the bus: software 1.0 on hardware 1.0.
constexpr std::uint32_t SharedMemSize = 10u * 1024u * 1024u;
constexpr int TickMs = 50;

bool HasArgument(int argc, char** argv, const char* flag)
{
   for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) == flag) {
         return true;
      }
   }
   return false;
}

common::JulianDay ParseBuildDate(const char* text)
{
   const QDate date = QLocale::c().toDate(QString::fromLatin1(text).simplified(), QStringLiteral("MMM d yyyy"));
   return date.isValid() ? common::JulianDay(date.year(), date.month(), date.day()) : common::JulianDay();
}

} // namespace

TarvoApplication::TarvoApplication(int& argc, char** argv, update::ModelData& board, StartOptions options)
   : QApplication(argc, argv), m_board(board), m_options(std::move(options)), m_paths(board)
{
   m_taskPool.ConstructThreads(2);
   tarvo::GuiWait::Get().Resume(); // the waits of a run that ended before are no more left
   m_touch = HasArgument(argc, argv, "-touch") || m_options.touch;

   m_buildDate = ParseBuildDate(__DATE__);
   TARVO_LOG(app, "TarvoApplication compilation date: {}",
             common::FormatDate(m_buildDate, common::DateFormat::FourDigitYear, common::DateSeparator::Dot));
   vazu::format::SetUnitFormatter(&m_unitFormatter);
   // The icon and pixmap tables read the images folder.
   pixmap::Pixmaps::SetPath(m_paths.Get(Path::Images));
   icon::Icons::SetPath(m_paths.Get(Path::Images));

   const std::uint32_t start = common::GetTime();
   // The audio thread "TarvoAudio" runs until the application goes.
   m_audio = std::make_unique<audio::Player>(m_board.GetCPU());
   ConstructScreenSize();
   ConstructPallete();
   ConstructFont();
   ConstructUserEvents();
   ConstructNetwork();
   m_cloudOffers = std::make_unique<CloudOffers>(
      [this] { return IsParked(); },
      [this](const vazu::navigation::Route& route, const std::function<bool()>& keepAsking) {
         return AskNewRoute(route, keepAsking);
      },
      [this](const QString& title, const QByteArray& json, const std::function<bool()>& keepAsking) {
         return AskNewChecklist(title, json, keepAsking);
      },
      [this](const CloudOffers::Message& message) {
         if (m_model) {
            m_model->PostInfoMsg(std::string(message.text), message.displayMs, message.suppressMs,
                                 vazu::message::Behavior::Popup);
         }
      });
   const std::uint32_t constructed = common::GetTime();
   TARVO_OUT(app, "Construct duration {} ms", constructed - start);

   file::SharedMemFile::CreateInstance(SharedMemSize);
   SetExitState(ExitState::Restart);
   m_keyFocus = std::make_unique<KeyFocus>([this] { return m_mainPanel; });
   m_road = std::make_unique<InputRoad>(m_keyFocus.get(), [this](QObject* watched, QKeyEvent& key, InputSource source) {
      return HandleKey(watched, key, source);
   });
   m_road->SetWithdraw([this](int key) {
      if (m_keyHandler) {
         m_keyHandler->Withdraw(key);
      }
   });
   m_road->SetHeldOn([this](int key) { return m_keyHandler && m_keyHandler->HoldOn(key); });
   m_road->Install();
   TARVO_OUT(app, "Construct exit duration {} ms", common::GetTime() - constructed);
   std::fflush(stdout);
}

TarvoApplication::~TarvoApplication()
{
   TARVO_OUT(app, "TarvoApplication destructor called.");
   StopThreads();
   if (m_model) {
      m_model->SetExternalNMEAReceiver(nullptr);
      m_model->SetDeviceFronts(nullptr, nullptr);
      ConnectBoard(*m_model, nullptr); // the system management goes first
   }
}

void TarvoApplication::ConnectBoard(tarvo::Model& model, SystemManagement* system)
{
   if (system == nullptr) {
      model.SetBrightnessControl(nullptr);
      model.SetExternalPowerReport(nullptr);
      return;
   }
   model.SetBrightnessControl(&system->GetBrightness());
   model.SetExternalPowerReport([system] { return system->IsExternalPresent(); });
}

void TarvoApplication::ConstructScreenSize()
{
   const QScreen* screen = primaryScreen();
   QSize size = screen != nullptr ? screen->size() : QSize(1024, 600);
   if (m_options.screenWidth > 0 && m_options.screenHeight > 0) {
      size = QSize(m_options.screenWidth, m_options.screenHeight); // the board's screen asked for
   }
   m_screenWidth = size.width();
   m_screenHeight = size.height();
}

void TarvoApplication::ConstructPallete()
{
   QPalette p = palette();
   const auto set = [&p](QPalette::ColorRole role, const QColor& colour) { p.setBrush(role, QBrush(colour)); };
   set(QPalette::Window, Qt::black);
   set(QPalette::Base, Qt::black);
   set(QPalette::WindowText, Qt::white);
   set(QPalette::AlternateBase, Qt::darkGray);
   set(QPalette::Text, Qt::white);
   set(QPalette::BrightText, Qt::white);
   set(QPalette::Button, QColor(Qt::darkGray).darker(200));
   set(QPalette::ButtonText, Qt::white);
   set(QPalette::Highlight, Qt::darkGreen);
   set(QPalette::HighlightedText, Qt::white);
   setPalette(p);
}

void TarvoApplication::ConstructFont()
{
   // The folder text ends in a separator; the name is joined to it as text.
   const QString file = QString::fromStdString(m_paths.Get(Path::Support).string()) + QStringLiteral("Orvelant.ttf");
   QFontDatabase::addApplicationFont(file);
   // The panel font of design size 22 at this screen's pixel scale.
   const double scale = std::min(std::min(m_screenWidth, m_screenHeight) / 600.0,
                                 std::max(m_screenWidth, m_screenHeight) / 800.0);
   QFont font(QStringLiteral("Orvelant"));
   font.setWeight(57);
   font.setPixelSize(static_cast<int>(std::floor(22 * scale + 0.5)));
   setFont(font);
   const QFontInfo used(font);
   TARVO_LOG(app, "System font used: {}, pix size {}", used.family().toStdString(), used.pixelSize());
}

void TarvoApplication::ConstructUserEvents()
{
   for (int type = StartupWindowEvent; type <= NewRouteEvent; ++type) {
      QEvent::registerEventType(type);
   }
}

void TarvoApplication::ConstructNetwork()
{
   m_network = new QNetworkAccessManager(this);
   // The first look at the routes comes 10 s after construction.
   m_networkCheck = std::make_unique<NetworkCheck>(common::RootedPath("/proc/net/route"), common::GetTime());
}

std::uint16_t TarvoApplication::GetSwHwVersions() const noexcept
{
   return static_cast<std::uint16_t>(0x4100 | m_board.GetHardwareVersion());
}

namespace {

// What the model asks of the application.
class ApplicationModelHost final : public tarvo::AbstractModelHost
{
public:
   explicit ApplicationModelHost(TarvoApplication& application) : m_application(application) {}

   void Play(std::string_view file) override { m_application.Play(file); }
   void SetWarnLight(bool on) override { m_application.SetWarnLight(on); }
   // Through the event loop: the test panel is made on the GUI thread.
   void EnterTestMode() override
   {
      QCoreApplication::postEvent(&m_application,
                                  new QEvent(static_cast<QEvent::Type>(TarvoApplication::TestModeEvent)));
   }
   void MakeReport() override { m_application.MakeReport(); }
   void SuspendFikoEvents(std::uint8_t suspend) override
   {
      if (FikoKeyHandler* keys = m_application.GetFikoKeyHandler()) {
         keys->SuspendRemote(suspend != 0 ? fiko::Suspend::Suspended : fiko::Suspend::Active);
      }
   }
   void SettingsReceived() override { m_application.Restart(QStringLiteral("Synchronized from remote.")); }
   bool IsNetworkAvailable() override { return m_application.IsNetworkAvailable(); }

private:
   TarvoApplication& m_application;
};

} // namespace

void TarvoApplication::Initialize()
{
   const QList<const QTouchDevice*> touches = QTouchDevice::devices();
   if (touches.isEmpty()) {
      TARVO_LOG(app, "No touchscreen detected.");
   } else {
      m_touch = true;
      TARVO_DEBUG(app, "Touchscreen detected:");
      for (const QTouchDevice* d : touches) {
         TARVO_DEBUG(app, "  Name: {}", d->name().toStdString());
         TARVO_DEBUG(app, "  Type: {}", static_cast<int>(d->type()));
         TARVO_DEBUG(app, "  Maximum Touch Points: {}", d->maximumTouchPoints());
      }
   }

   const std::uint32_t t0 = common::GetTime();
   Filesystem& fs = m_paths.GetFilesystem();
   fs.TryMountRO(Filesystem::Type::Maps);
   fs.TryMountRW(Filesystem::Type::Database);

   // The product model on the settings database, with its stored state.
   m_popup = std::make_unique<tarvo::ConsolePopup>();
   m_model = std::make_unique<tarvo::Model>(m_board.GetSerial(), m_nod, m_paths.Get(Path::Database) / "Tarvo.sqlite");
   m_model->SetSlave(m_board.IsSlave());
   m_modelHost = std::make_unique<ApplicationModelHost>(*this);
   m_model->SetHost(m_modelHost.get());
   // Write-access failures of the partitions reach the pilot.
   fs.SetMessageSink([this](const std::string& text) {
      if (m_model) {
         m_model->PostInfoMsg(std::string(text), 6000, 5000, vazu::message::Behavior::Popup);
      } else {
         TARVO_WARN(app, "{}", text);
      }
   });
   // Never below 10 %, as the option is kept: the alarms stay audible.
   m_audio->SetVolume(
      std::clamp(static_cast<int>(std::lround(m_model->GetOptions().tarvoMisc.audioVolume * 100.0f)), 10, 100));
   // The checklist items' recordings: MP3 decoded here, on the GUI thread.
   m_model->GetChecklist().GetActive().SetVoiceCallback([this](std::span<const std::uint8_t> clip) {
      if (m_audio) {
         m_audio->PushMP3(clip);
      }
   });

   const std::string firstTime = common::RootedPath("/tmp/firsttime");
   const bool firstStart = ::access(firstTime.c_str(), F_OK) != 0;
   if (firstStart) {
      if (std::FILE* f = std::fopen(firstTime.c_str(), "w")) {
         std::fputs("YES", f);
         std::fclose(f);
      }
   }

   InitCAN();
   InitDebug();
   tarvo::Model::DataFolders folders;
   folders.airspace = m_paths.Get(Path::Airspace);
   folders.waypoint = m_paths.Get(Path::Waypoint);
   folders.approach = m_paths.Get(Path::Approach);
   folders.mapRoot = m_paths.Get(Path::Map);
   folders.raster = m_paths.Get(Path::Raster);
   folders.checklist = m_paths.Get(Path::Checklist);
   // The raw flight-log partition: on the board its device (never a file
   // made in its place), elsewhere a file below the root folder.
   const Filesystem::Partition& log = fs.GetPartition(Filesystem::Type::Data);
   folders.flightLogIsDevice = tarvo::logger2::Storage::GetDefaultMedium()
                            == tarvo::logger2::Storage::Medium::BlockDevice;
   folders.flightLog = folders.flightLogIsDevice ? log.mountPoint
                                                 : std::filesystem::path(common::RootedPath("/tmp/flightlog.raw"));
   m_model->Initialize(m_canHandler.get(), folders);
   if (m_options.engine && !m_model->LoadPredefinedParameters(*m_options.engine)) {
      throw std::runtime_error("no predefined parameters for engine type "
                               + std::to_string(static_cast<unsigned>(*m_options.engine)));
   }
   m_model->SetPopup(m_popup.get());
   m_passwordService.GetHooks().misc = [this] { return m_model ? &m_model->GetOptions().tarvoMisc : nullptr; };
   m_passwordService.GetHooks().save = [this] {
      if (m_model) {
         m_model->SaveOptions();
      }
   };
   m_video = MakeVideo(m_model->GetOptions().tarvoMisc.videoInput);
   TARVO_LOG(app, "Model created in {} ms", common::GetTime() - t0);

   {
      tarvo::Options& options = m_model->GetOptions();
      SystemManagement::Environment board;
      board.store = &m_nod;
      board.sender = m_model->GetSender();
      board.co = &options.co;
      board.misc = &options.tarvoMisc;
      board.isFlying = [this] { return m_model->IsFlying(); };
      board.isEngineRunning = [this] { return m_model->IsEngineRunning(); };
      board.shutdown = [this](int seconds) {
         if (m_keyWindow != nullptr) {
            m_keyWindow->Shutdown(seconds);
         }
      };
      m_system = std::make_unique<SystemManagement>(std::move(board), m_board, m_screenWidth == 1024);
      ConnectBoard(*m_model, m_system.get());
      if (firstStart) {
         m_system->GetBrightness().Set(1.0f, false);
      }
      tarvo::ExternalDevices::Environment environment{m_model->GetSender(), &m_nod};
      environment.gnss = &m_model->GetGNSS();
      environment.constellations = &m_model->GetConstellations();
      m_devices = std::make_unique<tarvo::ExternalDevices>(environment, options.serialPort, options.co, options.traffic,
                                                           m_board);
      // The external navigator's route, direct-to and COM frequency reach
      // the model through its "NMEA in" device, the radio and transponder
      // through their fronts.
      const auto bind = [this] {
         m_model->SetExternalNMEAReceiver(m_devices->GetExternalNMEAReceiver());
         m_model->SetDeviceFronts(m_devices->GetRadio(), m_devices->GetTransponder());
         m_model->SetGdl90Device(m_devices->GetGdl90Device());
      };
      bind();
      m_devices->SetOnDevicesReplaced(bind);
   }
   InitInput();

   const std::uint32_t t1 = common::GetTime();
   InitPort();
   TARVO_LOG(app, "INIT port {}", common::GetTime() - t1);
   InitTick();
}

void TarvoApplication::InitCAN()
{
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   const std::uint32_t serial = m_board.GetSerial();
   // The same identity the display answers module-information requests with;
   // its hardware version names the model in the unit lists ("Tarvo III").
   unit->GetUnitList().SetOwnIdentity({TarvoUnitCAN::BuildNumber, GetSwHwVersions(), serial, m_buildDate});
   unit->SetHardwareId(m_board.GetModel() == 5 ? 28 : 10);
   if (m_canLinked) {
      tarvo::ExitCAN(*m_canHandler, *unit, m_board);
      m_canLinked = false;
   }
   m_canHandler.reset();
   if (!m_aps) {
      m_aps = std::make_unique<can::oldservice::APS_A>(unit);
   }
   m_canHandler = std::make_unique<tarvo::CANHandler>(unit, m_nod, serial);
   // A stick's mount or unmount that waits keeps the screen alive with the
   // handler's wait, as a blocking bus transfer does.
   m_paths.GetFilesystem().SetWait(m_canHandler->GetServiceHandler().GetWait());
   m_canHandler->SetFikoSink([this](std::uint32_t word0, std::uint32_t word1) { PushFikoMessage(word0, word1); });
   tarvo::InitCAN(*m_canHandler, *unit, *m_aps, m_board);
   m_canLinked = true;
}

void TarvoApplication::InitDebug()
{
   // The command line first; failing that, the debug mode kept in the
   // settings (switched in the service menu, in force from the next start).
   const bool debug = arguments().contains(QStringLiteral("-debug")) || m_options.debug
                   || (m_model && m_model->GetOptions().tarvoMisc.debugMode);
   common::log::SetDebug(debug);
   QLoggingCategory::defaultCategory()->setEnabled(QtDebugMsg, debug);
}

void TarvoApplication::InitPort()
{
   std::string error;
   tarvo::CANHandler* handler = m_canHandler.get();
   m_port = can::CreatePort(
      m_options.can, [handler](const can::Message& m) { handler->Receive(m); }, &error);
   if (!m_port) {
      throw std::runtime_error(error);
   }
   m_portOpen = m_port->IsOpen();
   if (m_portOpen) {
      TARVO_OUT(app, "tarvo: CAN port {}", m_port->GetName());
   } else {
      // Reported, shown in the status line and tried again by the port's
      // receive thread until it opens.
      TARVO_WARN(app, "tarvo: CAN port {} failed to open; trying again every second", m_port->GetName());
   }
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   unit->SetPort(m_port.get());
   m_canHandler->GetServiceHandler().GetAutoId().Reset(); // the listening time starts with the bus
   m_port->StartLoopProcess();
   m_canHandler->StartUpdateLoop();
   if (m_devices) {
      m_devices->StartProcessLoop();
   }
}

void TarvoApplication::InitTick()
{
   // The main window's 50 ms tick, until the main window exists.
   m_tick = new QTimer(this);
   m_tick->setTimerType(Qt::PreciseTimer);
   connect(m_tick, &QTimer::timeout, this, &TarvoApplication::OnTick);
   m_tick->start(TickMs);

   // SIGINT and SIGTERM are blocked in every thread (the entry point blocks
   // them first); the event loop takes them from a signalfd.
   sigset_t stop;
   sigemptyset(&stop);
   sigaddset(&stop, SIGINT);
   sigaddset(&stop, SIGTERM);
   m_stopFd = ::signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
   if (m_stopFd >= 0) {
      m_stopNotifier = new QSocketNotifier(m_stopFd, QSocketNotifier::Read, this);
      connect(m_stopNotifier, &QSocketNotifier::activated, this, &TarvoApplication::OnStopSignal);
   }
   if (m_options.seconds > 0) {
      QTimer::singleShot(static_cast<int>(std::min<std::uint32_t>(m_options.seconds, 2000000u) * 1000u), this,
                         &TarvoApplication::Poweroff);
   }
}

// The image an update installed is confirmed once the main window is up:
// the boot loader then stops trying it and keeps the revert script.
void TarvoApplication::ConfirmUpdate()
{
   TARVO_LOG(app, "Boot state {}", m_board.GetBootState());
   if (m_board.IsUpdated() && !m_board.ConfirmUpdate()) {
      TARVO_WARN(app, "The updated image could not be confirmed.");
   }
}

void TarvoApplication::SetMainWindow(QWidget* window)
{
   m_mainPanel = window;
   if (window != nullptr) {
      ConfirmUpdate();
   }
   if (window == nullptr && m_model) {
      SetKeyWindow(nullptr); // nothing may act on a window that goes
   }
}

void TarvoApplication::OnTick()
{
   ++m_tickCount;
   CheckPort();
   ProcessNodeRequests();
   if (m_reportAsked && !m_model->GetWait().IsPolling()) {
      MakeReport();
   }
   // During a wait (this tick then fires inside it) the stick grip's keys
   // and actions are held by the GUI wait, but for the autopilot's
   // disconnect (FikoKeyHandler::Action).
   for (const FikoFrame& frame : TakeFikoMessages()) {
      if (m_fikoHandler) {
         m_fikoHandler(frame);
      }
   }
   // The main window's tick drives the model once the window exists.
   if (m_mainPanel == nullptr) {
      m_model->Update50ms();
   }
   if (m_tickCount % 20 == 1) {
      if (m_mainPanel == nullptr) {
         m_model->Update1s();
         m_canHandler->GetServiceHandler().PostSignOfLife();
      }
      if (m_system) {
         m_system->Update();
      }
      PrintStatus();
   }
}

void TarvoApplication::OnStopSignal()
{
   signalfd_siginfo info{};
   if (::read(m_stopFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
      return;
   }
   TARVO_OUT(app, "tarvo: {}, ending", info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM");
   Poweroff();
}

void TarvoApplication::PrintStatus() const
{
   const TarvoUnitCAN& unit = *TarvoUnitCAN::GetInstance();
   const auto& autoId = m_canHandler->GetServiceHandler().GetAutoId();
   const char* state = "listening";
   switch (autoId.GetState()) {
   case can::SOLAutoId::State::Init: state = "listening"; break;
   case can::SOLAutoId::State::Test: state = "testing"; break;
   case can::SOLAutoId::State::Fixed: state = "fixed"; break;
   }
   TARVO_OUT(app, "tarvo: {}node {} {} | units {} | {} | values {}{}{}",
             m_port && !m_port->IsOpen() ? "CAN port not open | " : "", static_cast<unsigned>(unit.GetNodeId()), state,
             tarvo::FormatUnits(unit.GetUnitList(), unit.GetNodeId()),
             tarvo::FormatInstruments(*m_model) + tarvo::FormatNearest(*m_model, m_model->GetNearestAirfields()),
             static_cast<unsigned long long>(m_canHandler->GetValuesStored()),
             tarvo::FormatCanLosses(tarvo::CollectCanLosses(*m_canHandler, m_port.get(), &unit.GetUnitList())),
             m_model->GetWeather().FormatFailures());
}

void TarvoApplication::CheckPort()
{
   if (!m_port || m_portOpen || !m_port->IsOpen()) {
      return;
   }
   m_portOpen = true;
   TARVO_OUT(app, "tarvo: CAN port {} open", m_port->GetName());
   // The node id was chosen without a bus: listen again now that there is one.
   m_canHandler->GetServiceHandler().GetAutoId().Reset();
}

void TarvoApplication::ProcessNodeRequests()
{
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   unit->SetFlightState(m_model->IsFlying(), m_model->IsEngineRunning());
   using Kind = TarvoUnitCAN::NodeRequest::Kind;
   for (TarvoUnitCAN::NodeRequest& request : unit->TakeNodeRequests()) {
      switch (request.kind) {
      case Kind::StoreSerialAndReboot:
         // Asked again here: the state may have changed since the request.
         if (m_model->IsFlyingOrEngineRunning()) {
            TARVO_WARN(app, "tarvo: serial number {} and reboot refused while flying or while an engine runs",
                       request.value);
         } else if (!m_board.SetSerial(request.value)) {
            TARVO_WARN(app, "tarvo: serial number {} could not be stored; no reboot", request.value);
         } else {
            TARVO_OUT(app, "tarvo: serial number {} stored, rebooting", request.value);
            Reboot();
         }
         break;
      case Kind::SetEngineHours: m_model->SetLoggerHours(0, request.hours); break;
      case Kind::StartupFuel: m_model->RequestStartupFuel(); break;
      case Kind::StickGripKeyMap: m_model->ApplyFikoKeyMap(request.bytes); break;
      }
   }
}

void TarvoApplication::StopThreads()
{
   if (m_tick != nullptr) {
      m_tick->stop();
   }
   // The receive thread first (it enters the handler), then the update
   // loop; the port goes only when nothing can send through it any more.
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   if (m_port) {
      m_port->StopLoopProcess();
   }
   if (m_devices && m_devices->IsRunning()) {
      m_devices->StopProcessLoop();
   }
   if (m_canHandler) {
      m_canHandler->StopUpdateLoop();
   }
   if (m_model) {
      m_model->SetPopup(nullptr);
   }
   if (m_port) {
      unit->SetPort(nullptr);
      m_port.reset();
   }
   if (m_canLinked) {
      tarvo::ExitCAN(*m_canHandler, *unit, m_board);
      m_canLinked = false;
      TARVO_OUT(app, "tarvo: ended");
   }
   // The audio thread ends with the run: joined here.
   m_audio.reset();
}

void TarvoApplication::SetExitState(ExitState state)
{
   m_exitState = state;
   const char text = static_cast<char>('0' + static_cast<int>(state));
   const std::string file = common::RootedPath("/tmp/tarvo.exit");
   const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   const bool written = fd >= 0 && ::write(fd, &text, 1) == 1;
   const bool closed = fd < 0 || ::close(fd) == 0;
   // The stored state still counts: the exit code carries it.
   if (!written || !closed) {
      TARVO_WARN(app, "Error writing exit code.");
   }
}

void TarvoApplication::CloseMainWindow()
{
   // A read of a unit that runs now (the program ends from inside it: the
   // power-off countdown, a signal) is left, so that the loop ends soon.
   tarvo::GuiWait::Get().LeaveAll();
   if (m_mainPanel != nullptr) {
      m_mainPanel->close();
   }
   // The exit state is written: the loop ends whatever other top-level
   // window (a dialog, the pop-up) is still open.
   quit();
}

void TarvoApplication::Restart(const QString& message)
{
   if (KeepsPoweroff("restart")) {
      return;
   }
   if (!message.isEmpty()) {
      TARVO_LOG(app, "{}", message.toStdString());
      ShowRestartNotice(message, RestartNoticeSeconds, m_mainPanel);
   }
   SetExitState(ExitState::Restart);
   CloseMainWindow();
}

bool TarvoApplication::KeepsPoweroff(const char* asked)
{
   // The power key, the supply's loss or SIGTERM came first: what a step
   // left by it asks for at its end (a restore's restart) does not turn the
   // power-off into a restart of the display.
   if (m_exitState != ExitState::Poweroff) {
      return false;
   }
   TARVO_LOG(app, "A {} asked while powering off: the display powers off", asked);
   CloseMainWindow();
   return true;
}

void TarvoApplication::Reboot()
{
   if (KeepsPoweroff("reboot")) {
      return;
   }
   SetExitState(ExitState::Reboot);
   CloseMainWindow();
}

void TarvoApplication::Poweroff()
{
   SetExitState(ExitState::Poweroff);
   CloseMainWindow();
}

bool TarvoApplication::HandleKey(QObject* watched, QKeyEvent& key, InputSource source)
{
   return InputRoad::ToKeys(m_keyHandler.get(), watched, key, source);
}

void TarvoApplication::InitInput()
{
   m_fikoKeys = std::make_unique<FikoKeyHandler>(this);
   m_fikoKeys->SetKeyMap(&m_model->GetOptions().fiko);
   const std::uint32_t serial = m_board.GetSerial();
   SetFikoHandler([this, serial](const FikoFrame& frame) {
      m_fikoKeys->PushMessage(frame.word0, frame.word1, frame.arrivedAt);
      m_fikoKeys->ProcessMessages(serial);
   });
   InitKeyHandler();
   SetKeyWindow(nullptr);
   InitTouchScreen();
}

void TarvoApplication::InitKeyHandler()
{
   const std::uint8_t model = m_board.GetModel();
   if (model < 3 || model > 5) {
      return;
   }
   if (m_board.GetHardwareVersion() < 0x3A) {
      m_keyHandler = std::make_unique<KeyHandlerV3A20>(KeyTarget{});
   } else {
      auto evdev = std::make_unique<KeyHandlerV3A20_evdev>(KeyTarget{}, this);
      evdev->Start();
      m_keyHandler = std::move(evdev);
   }
   // A long press seen by the tick is judged in the order of the keys made
   // around its moment: a release on its way comes first.
   m_keyHandler->SetJudge([](std::uint32_t at, std::function<void()> judgement) {
      tarvo::GuiWait::Get().At(at, std::move(judgement));
   });
   m_keyTimer = new QTimer(this);
   connect(m_keyTimer, &QTimer::timeout, this, [this] { m_keyHandler->Tick(); });
   m_keyTimer->start(KeyHandlerV3A20::UpdatePeriodMs);
}

void TarvoApplication::InitTouchScreen()
{
   if (m_touch) {
      m_keyboard = std::make_unique<VirtualKeyboard>(nullptr, QRect(0, 0, m_screenWidth, m_screenHeight));
   }
}

void TarvoApplication::MakeKeyboard(int screenCode, std::function<int(int)> pixel)
{
   if (m_keyboard && !m_keyboard->isVisible()) {
      m_keyboard = std::make_unique<VirtualKeyboard>(nullptr, QRect(0, 0, m_screenWidth, m_screenHeight), screenCode,
                                                     std::move(pixel));
   }
}

namespace {

// The model's side of the keys.
class ModelKeyCommands final : public AbstractKeyCommands
{
public:
   explicit ModelKeyCommands(tarvo::Model& model) : m_model(model) {}

   void DisconnectAutopilot() override { m_model.DisconnectAutopilot(); }
   void SetBugLevel() override { m_model.CommandLevel(vazu::navigation::Action::Local, vazu::ActivateAP::Yes); }
   std::uint8_t UserCommand(int id) override
   {
      const auto& commands = m_model.GetOptions().userCommand.commands;
      return id >= 0 && static_cast<std::size_t>(id) < commands.size() ? commands[static_cast<std::size_t>(id)] : 0;
   }
   int StartRole() override { return static_cast<int>(m_model.GetLayout().startScreen); }

private:
   tarvo::Model& m_model;
};

} // namespace

void TarvoApplication::SetKeyWindow(AbstractKeyWindow* window)
{
   if (!m_keyCommands) {
      m_keyCommands = std::make_unique<ModelKeyCommands>(*m_model);
   }
   m_keyWindow = window;
   const KeyTarget target{window, m_keyCommands.get()};
   if (m_fikoKeys) {
      m_fikoKeys->SetTarget(target);
   }
   if (m_keyHandler) {
      m_keyHandler->SetTarget(std::move(target));
   }
}

void TarvoApplication::ShowKeyboard(QObject* target, int page)
{
   if (!m_keyboard) {
      return;
   }
   m_keyboard->ShowFor(target, page);
}

void TarvoApplication::HideKeyboard()
{
   if (m_keyboard) {
      m_keyboard->Close();
   }
}

void TarvoApplication::SetWarnLight(bool on) const
{
   if (m_system) {
      m_system->SetWarning(on);
   }
}

void TarvoApplication::customEvent(QEvent* event)
{
   switch (static_cast<int>(event->type())) {
   case core::NewRouteEvent::EventType:
      m_cloudOffers->Offer(static_cast<core::NewRouteEvent*>(event)->GetRoute());
      break;
   case core::NewChecklistEvent::EventType: {
      const auto* checklist = static_cast<core::NewChecklistEvent*>(event);
      m_cloudOffers->Offer(checklist->GetTitle(), checklist->GetJSON());
      break;
   }
   case TestModeEvent: EnterTestMode(); break;
   default: TARVO_DEBUG(app, "User event {}.", static_cast<int>(event->type())); break;
   }
}

void TarvoApplication::EnterTestMode()
{
   TARVO_LOG(app, "Entering test mode.");
   if (m_devices) {
      m_devices->CreateTest(m_board.GetCPU());
   }
   if (m_testPanel) {
      m_testPanel();
   } else {
      TARVO_WARN(app, "Test mode: no window to show the test panel.");
   }
}

vazu::database::Database* TarvoApplication::GetDatabase() const noexcept
{
   return m_model ? m_model->GetDatabase() : nullptr;
}

QNetworkReply* TarvoApplication::Download(const QUrl& url, bool headOnly)
{
   return core::Download(*m_network, url, headOnly);
}

QNetworkReply* TarvoApplication::Download(const QUrl& url, bool headOnly, const QSslConfiguration& tls)
{
   return core::Download(*m_network, url, headOnly, tls);
}

bool TarvoApplication::IsNetworkAvailable()
{
   return m_networkCheck->IsAvailable(common::GetTime(), m_networkListener);
}

void TarvoApplication::Play(std::string_view name)
{
   if (!name.empty()) {
      if (m_audio) {
         m_audio->Push(m_paths.Get(Path::Audio) / std::string(name));
      }
   }
}

void TarvoApplication::MakeReport()
{
   if (!m_model) {
      return;
   }
   if (m_reportRunning) {
      TARVO_WARN(app, "Production report: one is still being made, request dropped");
      return;
   }
   if (m_model->GetWait().IsPolling()) {
      if (!m_reportAsked) {
         TARVO_LOG(app, "Production report asked during a wait: made after it");
      }
      m_reportAsked = true;
      return;
   }
   m_reportAsked = false;
   if (m_reportPausedMs && common::MsSince(*m_reportPausedMs, common::GetTime()) < ReportPauseMs) {
      TARVO_LOG(app, "Production report not made again: the last was too large to push or could not be packed");
      return;
   }
   m_reportPausedMs.reset();
   // The settings leave the display only for the station on the bus, and
   // never in flight.
   if (m_model->IsFlyingOrEngineRunning()) {
      TARVO_WARN(app, "Production report refused: the aircraft is flying or its engine runs");
      return;
   }
   TarvoUnitCAN* unit = TarvoUnitCAN::GetInstance();
   if (unit == nullptr || unit->GetUnitList().FindSerial(ReportStationSerial) == nullptr) {
      TARVO_WARN(app, "Production report refused: no station with serial {} on the bus", ReportStationSerial);
      return;
   }
   m_reportRunning = true;
   // The settings copy lives in a staging folder of the backup's kind, gone
   // once the archive is packed (or with the job, when it never runs).
   auto staging = std::make_shared<const file::StagingFolder>(m_paths.Get(Path::Temporary));
   if (!*staging) {
      m_reportRunning = false;
      return;
   }
   const std::filesystem::path folder = staging->Get() / "Backup";
   report::Inputs inputs;
   inputs.slave = m_board.IsSlave();
   inputs.logoFile = m_paths.Get(Path::Writable) / "Logo.img";
   inputs.versionFile = common::RootedPath("/etc/zuk_version");
   inputs.width = m_screenWidth;
   inputs.height = m_screenHeight;
   inputs.screenCode = report::ScreenCode(m_screenWidth, m_screenHeight);
   inputs.timeZoneSeconds = m_model->GetOptions().units.timeZoneOffset;
   inputs.infoFolder = m_paths.Get(Path::MapInfo);
   inputs.rasterFolder = m_paths.Get(Path::Raster);
   inputs.approachFolder = m_paths.Get(Path::Approach);
   const report::Report lines = report::MakeReport(inputs);
   if (!report::PrepareFolder(folder)) {
      m_reportRunning = false;
      return;
   }
   TARVO_DEBUG(app, "Backup to {}", folder.string());
   // The backup reports its own errors; the report goes all the same.
   tarvo::IO::Backup(*m_model, folder);
   report::WriteReport(lines, folder / "Report.txt");
   m_taskPool.Execute([this, folder, staging]() mutable {
      const QByteArray archive = report::PackFolder(folder);
      staging.reset();
      QMetaObject::invokeMethod(
         this, [this, archive] { FinishReport(archive); }, Qt::QueuedConnection);
   });
}

void TarvoApplication::FinishReport(const QByteArray& archive)
{
   if (archive.isEmpty() || !m_model) {
      // The packing failed (why is logged): the next would fail alike.
      m_reportPausedMs = common::GetTime();
      m_reportRunning = false;
      return;
   }
   // A station that left the bus meanwhile gets nothing; a failed push
   // tells the pilot itself. The report is being made until it is pushed:
   // the station's requests during the push (it asks again until the
   // archive has come) start no second one.
   // One push carries no more, and the station has no answer for an archive
   // that is larger: the log says so, the pilot's screen stays quiet.
   if (static_cast<std::size_t>(archive.size()) > can::service::MaxTransferBytes) {
      TARVO_WARN(app, "Production report of {} bytes not sent: a push carries at most {}", archive.size(),
                 can::service::MaxTransferBytes);
      m_reportPausedMs = common::GetTime();
      m_reportRunning = false;
      return;
   }
   const auto* bytes = reinterpret_cast<const unsigned char*>(archive.constData());
   PushProductionReport(*m_model, std::span<const unsigned char>(bytes, static_cast<std::size_t>(archive.size())));
   m_reportRunning = false;
}

bool TarvoApplication::IsParked() const
{
   return m_model && m_model->IsParked();
}

Answer TarvoApplication::AskNewRoute(const vazu::navigation::Route& route, const std::function<bool()>& keepAsking)
{
   const QString question = QStringLiteral("New route %1 received.\nDo you want to install and activate it?")
                               .arg(QString::fromStdString(route.name));
   const Answer answer = core::AskYesNoWhile(question, m_mainPanel, true, keepAsking);
   if (answer != Answer::Yes || !m_model) {
      return answer;
   }
   vazu::navigation::Routes routes = m_model->GetRoutes();
   const std::optional<vazu::navigation::Route> first = AddRouteToFront(routes, route);
   m_model->SetNavigationRoutes(std::move(routes));
   if (first && m_activateRoute) {
      m_activateRoute(*first);
   }
   return answer;
}

Answer TarvoApplication::AskNewChecklist(const QString& title, const QByteArray& json,
                                         const std::function<bool()>& keepAsking)
{
   const QString question = QStringLiteral("New checklist %1 received.\nDo you want to install it?").arg(title);
   const Answer answer = core::AskYesNoWhile(question, m_mainPanel, true, keepAsking);
   if (answer != Answer::Yes || !m_model) {
      return answer;
   }
   const ChecklistInstall result = InstallChecklist(m_paths.Get(Path::Checklist), json);
   if (!result.installed) {
      TARVO_WARN(app, "Checklist import failed: {}", result.message);
   }
   m_model->PostInfoMsg(result.installed ? std::string("Checklist installed successfuly!")
                                         : std::string("Checklist import failed!"),
                        6000, 5000, vazu::message::Behavior::Popup);
   // The old file stays in place on failure; either way the model reads
   // what is there now.
   m_model->GetChecklist().Load((m_paths.Get(Path::Checklist) / "Checklist.ckl").string());
   return answer;
}

void TarvoApplication::PushFikoMessage(std::uint32_t word0, std::uint32_t word1)
{
   std::lock_guard lock(m_fikoMutex);
   if (m_fikoQueue.size() >= FikoQueueSize) {
      m_fikoQueue.pop_front();
      ++m_fikoDropped;
   }
   // Stamped here, on arrival: a key is timed by when it was made, not by
   // when the GUI thread gets round to it.
   m_fikoQueue.push_back({word0, word1, common::GetTime()});
}

std::vector<TarvoApplication::FikoFrame> TarvoApplication::TakeFikoMessages()
{
   std::lock_guard lock(m_fikoMutex);
   std::vector<FikoFrame> taken(m_fikoQueue.begin(), m_fikoQueue.end());
   m_fikoQueue.clear();
   return taken;
}

} // namespace core
