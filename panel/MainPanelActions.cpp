// The main window's start-up, shut-down and screenshot actions.

#include "panel/MainPanel.h"

#include "app/Question.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/base/FocusRequest.h"
#include "app/base/Icons.h"
#include "foundation/log/Log.h"
#include "panel/ShutdownCountdown.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ListItem.h"
#include "ui/menu/SlideMenu.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QWindow>

#include <array>
#include <memory>
#include <vector>

namespace panel {

namespace {

constexpr int IconPilot = icon::Number(icon::Id::Pilot);
constexpr int IconCopilot = icon::Number(icon::Id::Copilot);
constexpr int IconClear = icon::Number(icon::Id::Clear);
constexpr unsigned int InfoDisplayMs = 6000;
constexpr unsigned int InfoSuppressMs = 5000;

QString ToQString(const std::string& s)
{
   return QString::fromStdString(s);
}

// One line each.
std::string Joined(const std::vector<std::string>& lines)
{
   std::string text;
   for (const std::string& line : lines) {
      text += (text.empty() ? "" : "\n") + line;
   }
   return text;
}

} // namespace

void MainPanel::PostInfo(std::string&& text)
{
   m_env.model->PostInfoMsg(std::move(text), InfoDisplayMs, InfoSuppressMs, vazu::message::Behavior::Popup);
}

bool MainPanel::IsSomeDialogActive() const
{
   return !isActiveWindow() || QApplication::activePopupWidget() != nullptr;
}

void MainPanel::ShowTrafficErrors()
{
   vazu::traffic::ErrorContainer& errors = m_env.model->GetTraffic().GetErrors();
   if (errors.GetCount() == 0) {
      return;
   }
   // Acknowledged only when the pilot says so; each then stays away until
   // the program restarts.
   if (dialog::Registry::Get().Run(dialog::Id::TrafficError, this) == QDialog::Accepted) {
      errors.Acknowledge();
   }
}

void MainPanel::ShowStartupWindow()
{
   tarvo::Model& model = *m_env.model;
   const bool slave = m_env.board != nullptr && m_env.board->IsSlave();
   // Nothing is asked in flight.
   if (model.IsFlying()) {
      return;
   }
   // The engine unit counts as invalid, and so is passed over, until its
   // channels and tanks are read, which the start-up does with the fuel
   // level below: its check waits for that read.
   const TarvoUnitInfoContainer& units = m_env.displayUnit->GetUnitList();
   const bool engineUnread = units.GetRilo(true) == nullptr;
   const bool updateDone = !slave && OfferFirmwareUpdate();
   if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
   }
   // The start-up notice only once it exists; its pending form would stop
   // every start.
   if (dialog::Registry::Get().GetKind(dialog::Id::StartupTarvo) == dialog::Registry::Kind::Dialog) {
      dialog::Registry::Get().Run(dialog::Id::StartupTarvo, this);
      TakeKeysBack();
   }
   if (slave) {
      return;
   }
   auto [pilot, copilot] = SelectCrewOnStartup();
   model.GetCrew().SetPilot(std::move(pilot));
   model.GetCrew().SetCopilot(std::move(copilot));
   model.SaveCrew(); // the next start offers this crew first
   SetQNH();
   SetFuelLevel();
   // Not asked again when the pilot declined or an engine runs.
   if (updateDone && engineUnread && units.GetRilo(true) != nullptr) {
      OfferFirmwareUpdate();
   }
   TakeKeysBack();
}

bool MainPanel::OfferFirmwareUpdate()
{
   // Unit firmware is programmed only on the ground with every engine
   // stopped, and only when the pilot agrees: a unit being programmed stops
   // publishing its values.
   AbstractApplication* application = m_env.application;
   const std::vector<std::string> offers = application != nullptr ? application->FirmwareUpdates()
                                                                  : std::vector<std::string>();
   if (offers.empty()) {
      return true;
   }
   if (m_env.model->IsEngineRunning()) {
      TARVO_LOG(panel, "Unit firmware update skipped: an engine runs.");
      PostInfo("Unit firmware update postponed: an engine is running.");
      return false;
   }
   if (!core::AskYesNo(QStringLiteral("New unit firmware is available:\n%1\nProgram the units now?")
                          .arg(QString::fromStdString(Joined(offers))),
                       this, false)) {
      return false;
   }
   // What became of each unit is told; a unit not programmed as a caution.
   std::vector<std::string> results;
   bool allSent = true;
   for (const core::UnitUpdated& unit : application->UpdateFirmware()) {
      results.push_back(unit.text);
      allSent = allSent && unit.sent;
   }
   if (results.empty()) {
      return true;
   }
   if (allSent) {
      PostInfo(Joined(results));
   } else {
      m_env.model->PostCautionMsg(Joined(results), tarvo::Model::ErrorDisplayMs, tarvo::Model::ErrorSuppressMs,
                                  vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
   }
   return true;
}

void MainPanel::TakeKeysBack()
{
   // Where no window manager hands the focus back once a dialog closed, the
   // keys would reach nobody: this window takes them again, for the menu
   // that is still open over it or for itself.
   // The focus rule decides: while a dialog or a message is open they stay
   // there.
   QWidget* to = this;
   if (m_applicationMenu != nullptr && m_applicationMenu->isVisible()) {
      to = m_applicationMenu;
   } else if (m_autopilotMenu != nullptr && m_autopilotMenu->isVisible()) {
      to = m_autopilotMenu;
   }
   core::FocusRequest::Keys(to, Qt::OtherFocusReason);
}

void MainPanel::showEvent(QShowEvent* e)
{
   QOpenGLWidget::showEvent(e);
   if (QWindow* handle = windowHandle()) {
      handle->installEventFilter(this); // once: a second install moves it only
   }
   // Qt asks the X server once the window is mapped; the rule gives them
   // to a dialog open meanwhile.
   core::FocusRequest::Keys(this, Qt::ActiveWindowFocusReason);
}

std::pair<std::string, std::string> MainPanel::SelectCrewOnStartup()
{
   const vazu::crew::Crew& crew = m_env.model->GetCrew();
   const std::vector<vazu::crew::CrewMember>& members = crew.GetMembers();
   if (members.empty()) {
      return {};
   }
   if (members.size() == 1) {
      return {members.front().name, std::string()};
   }
   menu::AbstractDialogs& dialogs = menu::Dialogs::Get();
   std::vector<menu::ListItem> rows;
   for (const vazu::crew::CrewMember& m : members) {
      rows.push_back({ToQString(m.name), 0, widget::Services::Icon(IconPilot)});
   }
   std::string pilot;
   std::string copilot;
   // The list dialog hands back the row's data: the rows carry their index.
   for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i].data = static_cast<int>(i);
   }
   const menu::Dialogs::ListResult p = dialogs.ListSelect(QStringLiteral("Pilot"), rows, ToQString(crew.GetPilot()),
                                                          this);
   if (p.code == QDialog::Accepted && p.data.isValid()) {
      const int i = p.data.toInt();
      if (i >= 0 && static_cast<std::size_t>(i) < rows.size()) {
         pilot = rows[static_cast<std::size_t>(i)].text.toStdString();
      }
   }
   if (!crew.IsCopilotInUse()) {
      return {pilot, copilot};
   }
   std::vector<menu::ListItem> seats;
   seats.push_back({QStringLiteral("None"), -1, widget::Services::Icon(IconClear)});
   for (const menu::ListItem& r : rows) {
      if (r.text.toStdString() != pilot) {
         seats.push_back({r.text, static_cast<int>(seats.size()), widget::Services::Icon(IconCopilot)});
      }
   }
   const menu::Dialogs::ListResult c = dialogs.ListSelect(QStringLiteral("Copilot/passenger"), seats,
                                                          ToQString(crew.GetCopilot()), this);
   if (c.code == QDialog::Accepted && c.data.isValid() && c.data.toInt() != -1) {
      const int i = c.data.toInt();
      if (i > 0 && static_cast<std::size_t>(i) < seats.size()) {
         copilot = seats[static_cast<std::size_t>(i)].text.toStdString();
      }
   }
   return {pilot, copilot};
}

void MainPanel::Shutdown(int seconds)
{
   TARVO_LOG(panel, "Shutdown {}.", seconds);
   if (m_shutdownSeconds > 0) {
      // Any call while a shut-down is pending cancels it, by the countdown's
      // own handle: whatever has the focus (the pop-up takes it while a
      // message shows), power coming back must never be missed.
      m_shutdownSeconds = 0;
      if (m_shutdownDialog) {
         m_shutdownDialog->reject();
      }
      return;
   }
   m_shutdownSeconds = seconds;
   if (seconds != 0) {
      QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(ShutdownWindowEvent)));
   }
}

void MainPanel::ShowShutdownWindow()
{
   TARVO_LOG(panel, "Shutdown SHOW.");
   // Cancelled before the countdown came up.
   if (m_shutdownSeconds <= 0) {
      m_shutdownSeconds = 0;
      return;
   }
   const std::unique_ptr<QDialog> countdown = MakeShutdownCountdown(this, m_shutdownSeconds);
   if (!countdown) {
      m_shutdownSeconds = 0;
      return;
   }
   m_shutdownDialog = countdown.get();
   const int result = countdown->exec();
   m_shutdownDialog = nullptr;
   m_shutdownSeconds = 0;
   if (result != QDialog::Accepted) {
      return;
   }
   // Modal dialogs first; a modal widget that is no dialog ends the wait.
   for (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr;
        modal = QApplication::activeModalWidget()) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (dialog == nullptr) {
         break;
      }
      TARVO_DEBUG(panel, "An active dialog is detected. Trying to close it down.");
      dialog->reject();
      // Half a second at most for it to go, the instruments drawing
      // meanwhile; no key acts before the power goes off.
      QElapsedTimer elapsed;
      elapsed.start();
      while (QApplication::activeModalWidget() == modal && elapsed.elapsed() < 500) {
         m_env.model->GetWait().Poll();
         QThread::msleep(1);
      }
      if (QApplication::activeModalWidget() == modal) {
         break; // it does not close: power off all the same
      }
   }
   if (m_env.application != nullptr) {
      m_env.application->Poweroff();
   }
}

QString MainPanel::SaveScreenshot()
{
   // Another action on the stick (a backup waiting for the bus) keeps it:
   // told once, nothing else.
   core::StickAction stick(m_env.filesystem);
   if (!stick) {
      return {};
   }
   QScreen* screen = this->screen();
   if (screen == nullptr) {
      screen = QGuiApplication::primaryScreen();
   }
   if (screen == nullptr) {
      PostInfo("Screenshot failed: no screen.");
      return {};
   }
   // What the pilot sees: the window with the pop-up and the menus over it.
   const QPoint origin = mapToGlobal(QPoint(0, 0));
   const QPixmap pixmap = screen->grabWindow(0, origin.x(), origin.y(), width(), height());
   QImage image(pixmap.size(), QImage::Format_ARGB32);
   image.fill(Qt::darkGray);
   {
      QPainter p(&image);
      p.drawPixmap(0, 0, pixmap);
   }
   switch (stick.MountRW()) {
   case core::Filesystem::StepResult::Busy: return {};
   case core::Filesystem::StepResult::Failed:
      TARVO_WARN(panel, "Screenshot not saved: the USB stick cannot be written.");
      PostInfo("Screenshot not saved: no USB stick.");
      return {};
   case core::Filesystem::StepResult::Done: break;
   }
   if (!stick.StillMounted()) {
      return {}; // told
   }
   const std::filesystem::path folder = stick.Folder();
   const QString file = QDir(QString::fromStdString(folder.string()))
                           .filePath(QStringLiteral("Screen-")
                                     + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))
                                     + QStringLiteral(".png"));
   const bool saved = !pixmap.isNull() && image.save(file);
   if (!saved) {
      TARVO_WARN(panel, "Screenshot {} could not be written.", file.toStdString());
      PostInfo("Screenshot not saved: writing to the USB stick failed.");
      return {};
   }
   TARVO_DEBUG(panel, "Screenshot {}", file.toStdString());
   return file;
}

} // namespace panel
