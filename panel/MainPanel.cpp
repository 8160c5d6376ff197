#include "panel/MainPanel.h"

#include "app/GuiWait.h"
#include "app/TarvoCanHandler.h"
#include "app/base/ViewChange.h"
#include "app/TarvoModel.h"
#include "app/TarvoSwipeRecognizer.h"
#include "app/TarvoUnitCAN.h"
#include "app/base/Icons.h"
#include "can/DirectNOD.h"
#include "can/ReadRecord.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/MenuItems.h"
#include "panel/PainterGL.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/SlideMenu.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/Popup.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGestureRecognizer>
#include <QGuiApplication>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTimerEvent>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace panel {

namespace {

constexpr int IconSelect = icon::Number(icon::Id::Select);
constexpr int IconChecked = icon::Number(icon::Id::ItemChecked);
constexpr int IconUnchecked = icon::Number(icon::Id::ItemUnchecked);

// One recognizer for the process: Qt keeps it once registered.
Qt::GestureType SwipeGestureType()
{
   static const Qt::GestureType type = QGestureRecognizer::registerRecognizer(new TarvoSwipeRecognizer);
   return type;
}

} // namespace

// Panel container ----------------------------------------------------------

MainPanel::PanelContainer::PanelContainer(std::function<bool(Role)> isHidden) : m_isHidden(std::move(isHidden))
{
   m_panels.reserve(12);
}

void MainPanel::PanelContainer::Append(std::unique_ptr<AbstractPanel>&& panel)
{
   if (panel) {
      m_panels.push_back(std::move(panel));
   }
}

MainPanel::PanelContainer::Panels::const_iterator MainPanel::PanelContainer::Find(Role role) const
{
   return std::find_if(m_panels.begin(), m_panels.end(), [role](const auto& p) { return p->GetRole() == role; });
}

bool MainPanel::PanelContainer::Contains(Role role) const
{
   return Find(role) != m_panels.end();
}

AbstractPanel* MainPanel::PanelContainer::GetCurrent() const
{
   const auto it = Find(m_current);
   if (it != m_panels.end()) {
      return it->get();
   }
   TARVO_WARN(panel, "Panel for current role ({}) not found.", static_cast<int>(m_current));
   return m_panels.empty() ? nullptr : m_panels.front().get();
}

AbstractPanel* MainPanel::PanelContainer::Activate(Role role)
{
   if (!Contains(role)) {
      TARVO_WARN(panel, "Can't find panel with role: {} ({})", GetText(role), static_cast<int>(role));
      return nullptr;
   }
   if (!IsDeactivatable(role)) {
      m_previous = m_current;
      m_current = role;
      return GetCurrent();
   }
   const AbstractPanel* current = GetCurrent();
   if (current != nullptr && current->IsEditMode()) {
      TARVO_WARN(panel, "Can't change to other role while in Edit mode.");
      return GetCurrent();
   }
   m_current = role;
   return GetCurrent();
}

AbstractPanel* MainPanel::PanelContainer::MoveCurrent(int step)
{
   if (step == 0) {
      return GetCurrent();
   }
   std::vector<Role> roles;
   for (const auto& p : m_panels) {
      if (IsDeactivatable(p->GetRole()) && !(m_isHidden && m_isHidden(p->GetRole()))) {
         roles.push_back(p->GetRole());
      }
   }
   // Every instrument page hidden: there is nothing to move to.
   if (roles.empty()) {
      return GetCurrent();
   }
   const auto it = std::find(roles.begin(), roles.end(), m_current);
   std::size_t next = 0;
   if (it != roles.end() && roles.size() > 1) {
      const auto i = static_cast<std::size_t>(it - roles.begin());
      next = step > 0 ? (i + 1) % roles.size() : (i + roles.size() - 1) % roles.size();
   }
   return Activate(roles[next]);
}

void MainPanel::PanelContainer::Unprepare()
{
   for (const auto& p : m_panels) {
      p->Unprepare();
   }
}

void MainPanel::PanelContainer::Notify(unsigned int code)
{
   for (const auto& p : m_panels) {
      p->Notify(code);
   }
}

std::vector<std::pair<QString, Role>> MainPanel::PanelContainer::GetList() const
{
   std::vector<std::pair<QString, Role>> list;
   for (const auto& p : m_panels) {
      if (IsDeactivatable(p->GetRole())) {
         list.emplace_back(p->GetName(), p->GetRole());
      }
   }
   return list;
}

// Construction ---------------------------------------------------------------

MainPanel::MainPanel(QSize size, Environment environment)
   : m_env(std::move(environment)), m_panels([model = m_env.model](Role role) {
        return model->GetLayout().IsPanelRoleHidden(static_cast<std::uint16_t>(role));
     })
{
   setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
   setFont(QApplication::font());
   setFixedSize(size);

   widget::DoubleSpinBox::SetIcon(widget::Services::Icon(IconSelect));
   menu::MenuItemToggle::SetToggleIcon(widget::Services::Icon(IconChecked), widget::Services::Icon(IconUnchecked));

   const float w = static_cast<float>(size.width());
   m_applicationMenu = new menu::ApplicationMenu(static_cast<int>(w / 800.0f * 300.0f), this);
   m_applicationMenu->fill = [this](menu::TreeMenu* tree) { FillMenuItems(tree); };
   tarvo::Model* model = m_env.model;
   m_autopilotMenu = new menu::MenuAutopilot(static_cast<int>(w / 800.0f * 200.0f), this, *model);
   m_autopilotMenu->makeAltitudeRow = [model] {
      return MakeAltitudeBugMenuItem(model, vazu::ActivateAP::Yes).release();
   };
   m_autopilotMenu->makeVerticalSpeedRow = [model] { return MakeVerticalSpeedBugMenuItem(model).release(); };

   m_popup = std::make_unique<widget::Popup>(this);
   model->SetPopup(m_popup.get());

   connect(&m_env.displayUnit->GetProgrammer(), &can::UnitProgrammerTarvo::ApsProgress, this,
           &MainPanel::OnApsProgress);

   const QRect screen(QPoint(0, 0), size);
   m_commonItems = std::make_unique<GroupVerticalDynamic>(GroupVertical::Align::Centre);
   m_commonItems->SetGeometry(screen);
   m_simpleGroup = std::make_unique<SimpleGroup>(QStringLiteral("simple group"));
   m_simpleGroup->SetGeometry(screen);

   InitializeTimers();

   m_swipeType = SwipeGestureType();
   grabGesture(m_swipeType);
   grabGesture(Qt::PinchGesture);

   setAttribute(Qt::WA_AcceptTouchEvents);
   setFocusPolicy(Qt::StrongFocus);
   setFocus(Qt::OtherFocusReason);
}

MainPanel::~MainPanel()
{
   TARVO_LOG(panel, "MainPanel destructor called.");
   m_tick.stop();
   m_env.model->SetPopup(nullptr);
   // The GL objects of the painter and the shared map layers go with the
   // context current. The panels go first: their maps wait for a running
   // map pass, which still uses the shared layers.
   if (m_painter) {
      makeCurrent();
      m_panels = PanelContainer();
      m_chartGlobal.reset();
      m_painter.reset();
      doneCurrent();
   }
   m_panels = PanelContainer();
   m_chartGlobal.reset();
   m_touchPoints.clear();
   m_simpleGroup.reset();
   m_commonItems.reset();
   m_popup.reset();
}

void MainPanel::InitializeTimers()
{
   m_programmingTimer.setInterval(ProgrammingHideMs);
   m_programmingTimer.setSingleShot(true);
   connect(&m_programmingTimer, &QTimer::timeout, this, &MainPanel::OnApsFinished);
   m_longPressTimer.setInterval(LongPressMs);
   m_longPressTimer.setSingleShot(true);
   // A coarse timer may fire up to 5 % early; a press judged long before it
   // has lasted the long-press time by its stamps would disagree with the
   // release's judgement.
   m_longPressTimer.setTimerType(Qt::PreciseTimer);
   m_frameTimer.setSingleShot(true);
   connect(&m_frameTimer, &QTimer::timeout, this, [this] {
      m_frameRequested = true;
      update();
   });
   m_frameTimer.setTimerType(Qt::PreciseTimer);
   if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      m_pacer = FramePacer(screen->refreshRate());
   }
   connect(&m_longPressTimer, &QTimer::timeout, this, &MainPanel::OnLongPressDue);
   m_tick.start(TickMs, this);
}

// Panels -------------------------------------------------------------------

AbstractPanel* MainPanel::GetActivePanel() const
{
   return m_panels.GetCurrent();
}

AbstractPanel* MainPanel::ActivatePanel(Role role)
{
   const AbstractPanel* before = m_panels.GetCurrent();
   AbstractPanel* panel = m_panels.Activate(role);
   if (panel != before) {
      core::ViewChange::Notify(this);
   }
   RequestFrame();
   return panel;
}

AbstractPanel* MainPanel::ActivatePreviousPanel()
{
   const Role previous = m_panels.GetPreviousRole();
   if (IsDeactivatable(previous)) {
      return ActivatePanel(previous);
   }
   return ActivatePanel(static_cast<Role>(m_env.model->GetLayout().startScreen));
}

void MainPanel::MovePanel(int step)
{
   const AbstractPanel* before = m_panels.GetCurrent();
   if (m_panels.MoveCurrent(step) != before) {
      core::ViewChange::Notify(this);
   }
}

void MainPanel::AppendPanel(std::unique_ptr<AbstractPanel>&& panel)
{
   m_panels.Append(std::move(panel));
}

std::vector<std::pair<QString, Role>> MainPanel::GetPanelList() const
{
   return m_panels.GetList();
}

void MainPanel::NotifyPanels(unsigned int code)
{
   if (code == NotifyMapStorageFormatted && m_env.model != nullptr) {
      m_env.model->OnMapFilesChanged();
   }
   m_panels.Notify(code);
}

void MainPanel::RequestTerrainChange()
{
   NotifyPanels(1);
}

void MainPanel::RequestVectorMapRepaint()
{
   NotifyPanels(6);
}

PanelHost MainPanel::MakeHost()
{
   return PanelHost{m_env.model, this};
}

void MainPanel::UnpreparePanels()
{
   m_panels.Unprepare();
   m_commonItems->Unprepare();
   m_simpleGroup->Unprepare();
   if (m_painter) {
      m_painter->ClearAll();
   }
}

QPoint MainPanel::MapToScreen(const QPoint& p, const AbstractItem* item) const
{
   const AbstractPanel* active = GetActivePanel();
   if (active == nullptr || item == nullptr) {
      return {-1, -1};
   }
   return active->MapToScreen(p + item->GetGeometry().topLeft(), item);
}

// Tick -----------------------------------------------------------------------

void MainPanel::SetTicking(bool on)
{
   if (on) {
      m_tick.start(TickMs, this);
   } else {
      m_tick.stop();
   }
}

void MainPanel::timerEvent(QTimerEvent* e)
{
   if (e->timerId() != m_tick.timerId()) {
      QOpenGLWidget::timerEvent(e);
      return;
   }
   e->accept();
   Tick();
}

void MainPanel::Tick()
{
   const std::uint32_t n = ++m_tickCount;
   OnEvery50MiliSeconds();
   if (n % 20 == 1) {
      OnEverySecond();
   }
   if (n % 100 == 2) {
      OnEveryFiveSeconds();
   }
   if (n % 1200 == 3) {
      OnEveryMin();
   }
   if (n == 39) {
      OnForceParametersDelay();
   }
   if (n == 301) {
      OnStartupWindowDelay();
   }
   // Only a value the last frame showed asks for the next one: the bus
   // carries many the active panel does not show. One shown with room to
   // move asks once it has moved beyond it. The sources outside the store
   // the frame read (traffic, the GNSS fix, the navigation result) sign
   // their change counts with the store's values.
   const can::DirectNOD& store = m_env.model->GetStore();
   if (store.Sign(m_shownKeys) != m_drawnValues || !store.IsWithin(m_toleratedValues) || ItemsNeedFrame()) {
      RequestFrame();
   }
}

bool MainPanel::ItemsNeedFrame() const
{
   // An item that eases (the moving map) may want its next frame only once
   // its step has grown visible: asked at the end of each frame and again
   // on each tick.
   const AbstractPanel* active = GetActivePanel();
   return (active != nullptr && active->NeedsFrame()) || m_commonItems->NeedsFrame() || m_simpleGroup->NeedsFrame();
}

void MainPanel::RequestFrame()
{
   if (m_frameRequested) {
      return;
   }
   m_frameRequested = true;
   // Replaces a keep-alive frame further off.
   const int delay = m_pacer.GetDemandDelayMs(common::GetTime());
   if (delay > 0) {
      m_frameTimer.start(delay);
   } else {
      m_frameTimer.stop();
      update();
   }
}

void MainPanel::OnEvery50MiliSeconds()
{
   m_env.model->Update50ms();
}

void MainPanel::OnEverySecond()
{
   // With -debug: what drawing costs can be told from outside.
   TARVO_DEBUG(panel, "MainPanel: {} frames", m_frameCount);
   m_env.model->Update1s();
   SendReports();
   if (tarvo::CANHandler* handler = m_env.model->GetNCH()) {
      handler->GetServiceHandler().PostSignOfLife();
   }
}

void MainPanel::OnEveryFiveSeconds()
{
   AdjustSystemTime();
}

void MainPanel::OnEveryMin()
{
   OnReportFreeMemory();
}

void MainPanel::OnForceParametersDelay()
{
   m_env.model->GetParameters().GetFuelLevel().ForceValue();
}

void MainPanel::OnStartupWindowDelay()
{
   QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(StartupWindowEvent)));
}

void MainPanel::customEvent(QEvent* e)
{
   switch (static_cast<int>(e->type())) {
   case StartupWindowEvent: ShowStartupWindow(); break;
   case ShutdownWindowEvent:
      // Asked inside a read (the power key at its notice, the supply lost):
      // the read is left as by Cancel, and the countdown comes once it has
      // ended, at the next poll, its keys on their road as ever. Inside a
      // step that names nothing (a settings or partition copy), which only
      // the end cuts short, the countdown opens at once over it.
      if (tarvo::GuiWait::Get().IsWaiting() && tarvo::GuiWait::Get().GetNotice().IsRunning()) {
         tarvo::GuiWait::Get().LeaveRunning();
         QCoreApplication::postEvent(this, new QEvent(e->type()));
         break;
      }
      ShowShutdownWindow();
      break;
   default: QOpenGLWidget::customEvent(e);
   }
}

void MainPanel::closeEvent(QCloseEvent* e)
{
   m_popup->close();
   m_tick.stop();
   e->accept();
}

// Frame ----------------------------------------------------------------------

void MainPanel::initializeGL()
{
   if (m_painter) {
      // A new context: the GL objects of the old one are gone with it.
      m_painter.reset();
      UnpreparePanels();
   }
   m_painter = std::make_unique<PainterGL>(this, m_env.imageFolder);
   m_painter->SetScreenHeight(height());
   if (!m_painter->GetFontRenderer().HasGlyphs()) {
      // The instruments draw every number with that font: the pilot is told
      // on the pop-up, which draws with the widgets' own font, until he
      // acknowledges it.
      m_env.model->PostCautionMsg(std::string(FontMissingCaution), std::numeric_limits<int>::max(), 5000,
                                  vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
   }
   if (m_chartGlobal) {
      m_chartGlobal->Initialize(m_painter.get());
   }
   TARVO_LOG(panel, "initializeGL complete.");
}

void MainPanel::SetChartGlobal(std::unique_ptr<AbstractChartGlobal> chartGlobal)
{
   if (m_painter && m_chartGlobal) {
      makeCurrent();
      m_chartGlobal.reset();
      doneCurrent();
   }
   m_chartGlobal = std::move(chartGlobal);
   if (m_painter && m_chartGlobal) {
      makeCurrent();
      m_chartGlobal->Initialize(m_painter.get());
      doneCurrent();
   }
}

void MainPanel::resizeGL(int w, int h)
{
   QOpenGLWidget::resizeGL(w, h);
   context()->functions()->glViewport(0, 0, w, h);
}

void MainPanel::paintGL()
{
   // Every value the frame reads on this thread is noted with what the
   // reader got: the bus thread may change it before the frame ends.
   can::ReadRecord shown;
   const std::size_t keyCount = m_env.model->GetStore().GetUsedCount();
   const std::uint32_t now = common::GetTime();
   if (m_firstFrame) {
      m_frameTime = now;
      m_firstFrame = false;
      TARVO_LOG(panel, "MainPanel: first frame.");
   }
   const std::uint32_t dt = now - m_frameTime;
   m_frameTime = now;
   m_pacer.FrameStarted(now);
   m_frameRequested = false;
   if (dt >= 1) {
      const float fdt = static_cast<float>(dt);
      m_fps += fdt / (fdt + 1000.0f) * (1000.0f / fdt - m_fps);
   }
   ++m_frameCount;

   const QList<QScreen*> screens = QGuiApplication::screens();
   PainterGL::s_fRetina = screens.isEmpty() ? 1.0 : screens.front()->devicePixelRatio();
   const int vw = static_cast<int>(width() * PainterGL::s_fRetina);
   const int vh = static_cast<int>(height() * PainterGL::s_fRetina);
   resizeGL(vw, vh);

   QOpenGLFunctions* gl = context()->functions();
   gl->glClearColor(0.1f, 0.1f, 0.1f, 0.0f);
   gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

   PainterGL& painter = *m_painter;
   painter.Begin();
   painter.SetFont(16, Qt::black, 1.2f, Qt::white, 0.2f);
   AbstractPanel* active = GetActivePanel();
   if (painter.TakeFullAtlas(active)) {
      UnpreparePanels();
   }
   if (active != nullptr) {
      active->Draw(&painter);
      active->RenderLocal(&painter, PainterGL::Local::BeforeGlobal);
   }
   resizeGL(vw, vh);
   QMatrix4x4 projection;
   projection.ortho(0, static_cast<float>(width()), 0, static_cast<float>(height()), -1, 1);
   painter.RenderGlobal(projection);
   if (active != nullptr) {
      active->RenderLocal(&painter, PainterGL::Local::AfterGlobal);
   }

   painter.Begin();
   painter.GetMatrix().translate(static_cast<float>(m_commonItems->GetGeometry().left()),
                                 static_cast<float>(m_commonItems->GetGeometry().top()));
   m_commonItems->Draw(&painter);
   painter.Begin();
   painter.GetMatrix().translate(static_cast<float>(m_simpleGroup->GetGeometry().left()),
                                 static_cast<float>(m_simpleGroup->GetGeometry().top()));
   if (m_env.model->IsDebugDisplay()) {
      painter.SetFont(16, Qt::white, 1.0f, Qt::darkGray, 0.25f);
      painter.AddText(fmt::format("FPS: {:.1f}", m_fps), QPointF(50, 50), 0.5f, 0.5f);
      if (!m_touchPoints.isEmpty()) {
         painter.Begin();
         for (const QTouchEvent::TouchPoint& t : m_touchPoints) {
            painter.AddEllipse(t.pos(), 25, 25, 0, 8, 0);
         }
      }
   }
   m_simpleGroup->Draw(&painter);
   painter.RenderGlobal(projection);
   can::ReadRecord::Shown drawn = shown.Take(keyCount);
   m_shownKeys = std::move(drawn.keys);
   m_drawnValues = drawn.signature;
   m_toleratedValues = std::move(drawn.tolerated);
   // The next frame at once only while something moves on its own; values
   // that arrive ask for theirs from the tick.
   const std::uint32_t end = common::GetTime();
   if (m_pacer.IsAfterInput(end) || ItemsNeedFrame()) {
      RequestFrame();
   } else if (!m_frameRequested) {
      // Clock texts, blinking and values going stale change with time
      // alone: a frame at the next keep-alive slot, ticking or not.
      m_frameTimer.start(FramePacer::GetKeepAliveDelayMs(end));
   }
}

} // namespace panel
