// The main window's input: keys and knob from the key handler, the mouse
// wheel, touches (as the mouse events Qt makes of them), touch events and
// gestures, offered to the simple group, the common panel items and the
// active panel in that order.

#include "panel/MainPanel.h"
#include "panel/MainPanelKeys.h"

#include "app/GuiWait.h"
#include "app/TarvoModel.h"
#include "app/base/EventTime.h"
#include "app/input/InputStamp.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "navigation/waypoint/WaypointStream.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/SlideMenu.h"

#include <QApplication>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QPointer>
#include <QSwipeGesture>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace panel {

template <typename Offer>
bool MainPanel::OfferToAll(const QPoint& overlayPoint, const QPoint& panelPoint, Offer&& offer)
{
   if (offer(*m_simpleGroup, overlayPoint - m_simpleGroup->GetGeometry().topLeft())) {
      return true;
   }
   if (offer(*m_commonItems, overlayPoint - m_commonItems->GetGeometry().topLeft())) {
      return true;
   }
   AbstractPanel* active = GetActivePanel();
   return active != nullptr && offer(*active, panelPoint);
}

namespace {

// No other window of the display is in front of the main window.
bool HasTheKeys(const QWidget* main)
{
   // Another of the display's windows in front has them. With no window
   // active, or a window active that has gone, the X focus is on its way (a
   // window over this one has just gone, and nothing hands the focus on but
   // the display itself): the keys are this window's, and a key given back
   // after a wait then acts here.
   const QWidget* active = QApplication::activeWindow();
   return QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr
       && (active == nullptr || active == main || !active->isVisible());
}

} // namespace

bool MainPanel::HandleOk()
{
   NoteInput();
   // The OK key accepts the start-up notice even though it is modal.
   if (QWidget* modal = QApplication::activeModalWidget()) {
      if (modal->property("startupNotice").toBool()) {
         if (auto* input = dynamic_cast<core::AbstractInput*>(modal)) {
            return input->HandleOk();
         }
      }
   }
   if (!HasTheKeys(this)) {
      return false;
   }
   return OfferOk();
}

bool MainPanel::OfferOk()
{
   if (m_commonItems->OnOk()) {
      return true;
   }
   AbstractPanel* active = GetActivePanel();
   if (active != nullptr && active->HandleOk()) {
      return true;
   }
   ShowMenu();
   return true;
}

bool MainPanel::HandleCancel()
{
   NoteInput();
   if (m_commonItems->OnCancel()) {
      return true;
   }
   AbstractPanel* active = GetActivePanel();
   if (active != nullptr && active->HandleCancel()) {
      return true;
   }
   TARVO_DEBUG(panel, "MainPanel::HandleCancel()");
   // Cancel with no other taker dismisses the engine cool-down advice.
   if (m_env.model != nullptr) {
      vazu::engine::EngineShutOff& advice = m_env.model->GetEngineShutOff();
      if (advice.GetState() == vazu::engine::EngineShutOff::CoolingDown)
         advice.Dismiss();
   }
   return true;
}

bool MainPanel::HandleKnob(bool up)
{
   NoteInput();
   const int step = up ? 1 : -1;
   if (m_commonItems->OnKnob(QPoint(0, 0), step)) {
      return true;
   }
   AbstractPanel* active = GetActivePanel();
   return active != nullptr && active->OnKnob(QPoint(0, 0), step);
}

bool MainPanelKeys::PanelButtons(int index, bool longPress)
{
   AbstractPanel* active = m_window.GetActivePanel();
   return active != nullptr && active->HandleButtons(index, longPress);
}

bool MainPanelKeys::Ok()
{
   return m_window.HandleOk();
}

bool MainPanelKeys::Cancel()
{
   return m_window.HandleCancel();
}

bool MainPanelKeys::Knob(bool forward)
{
   return m_window.HandleKnob(forward);
}

void MainPanelKeys::Shutdown(int seconds)
{
   m_window.Shutdown(seconds);
}

void MainPanelKeys::MovePanel(int step)
{
   m_window.MovePanel(step);
}

void MainPanelKeys::ActivatePanel(int role)
{
   m_window.ActivatePanel(static_cast<Role>(role));
}

void MainPanelKeys::ToggleAutopilotMenu()
{
   m_window.ToggleAutopilotMenu();
}

// The dialogs the user keys open, by id (their least form until they exist).
void MainPanelKeys::ShowLogbook()
{
   if (m_window.IsSomeDialogActive()) {
      return; // never stacked over another dialog
   }
   dialog::Registry::Get().Run(dialog::Id::Logbook, &m_window);
}

void MainPanelKeys::SelectNearestAirfield(int index)
{
   m_window.SelectNearestAirfield(index);
}

void MainPanelKeys::SelectWaypoint()
{
   m_window.SelectWaypoint();
}

void MainPanelKeys::SelectUserWaypoint()
{
   m_window.SelectUserWaypoint();
}

bool MainPanelKeys::IsSomeDialogActive()
{
   return m_window.IsSomeDialogActive();
}

void MainPanelKeys::SetMarker()
{
   const tarvo::Model* model = m_window.GetModel();
   if (model == nullptr) {
      return;
   }
   const auto [position, valid] = model->GetCoordinate();
   if (valid) {
      m_window.SetMarker(position);
   }
}

void MainPanel::SetMarker(const map::Coordinate3D& coordinate)
{
   if (tarvo::Model* model = GetModel()) {
      model->SetMarker(coordinate);
      RequestVectorMapRepaint();
   }
}

void MainPanel::SelectNearestAirfield(int index)
{
   tarvo::Model* model = GetModel();
   const vazu::waypoint::AbstractWaypoint* airfield = model != nullptr ? model->GetNearestAirfields().GetAirfield(index)
                                                                       : nullptr;
   if (airfield != nullptr) {
      model->SetNavigationDirectTo(vazu::waypoint::MakeWaypoint(airfield), vazu::navigation::Action::Local,
                                   vazu::ActivateAP::No);
      return;
   }
   if (IsSomeDialogActive()) {
      return;
   }
   // The list of the airfields around the aircraft, not the general search.
   dialog::Request<dialog::Id::Waypoint> request;
   if (model != nullptr) {
      request.point = model->GetCoordinate().first;
   }
   request.mask = vazu::waypoint::class_type::Airfield;
   request.radius = 200000.0f;
   request.title = QStringLiteral("Nearest airfields");
   dialog::Result<dialog::Id::Waypoint> chosen = dialog::Registry::Get().Open<dialog::Id::Waypoint>(request, this);
   if (chosen.waypoint && model != nullptr) {
      model->SetNavigationDirectTo(std::move(*chosen.waypoint), vazu::navigation::Action::Local, vazu::ActivateAP::No);
   }
}

void MainPanel::SelectWaypoint()
{
   tarvo::Model* model = GetModel();
   dialog::Request<dialog::Id::Waypoint> request;
   if (model != nullptr) {
      request.point = model->GetCoordinate().first;
   }
   // An airfield is confirmed at the screen centre: its details fly nowhere.
   request.confirmAt = mapToGlobal(QPoint((width() - 1) / 2, (height() - 1) / 2));
   dialog::Result<dialog::Id::Waypoint> chosen = dialog::Registry::Get().Open<dialog::Id::Waypoint>(request, this);
   if (chosen.waypoint && model != nullptr) {
      model->SetNavigationDirectTo(std::move(*chosen.waypoint), vazu::navigation::Action::Local, vazu::ActivateAP::No);
   }
}

void MainPanel::SelectUserWaypoint()
{
   tarvo::Model* model = GetModel();
   if (model == nullptr || IsSomeDialogActive()) {
      return;
   }
   if (model->GetUserWaypoints().GetCount() == 0) {
      PostInfo("No user waypoints available.");
      return;
   }
   dialog::Request<dialog::Id::Waypoint> request;
   request.point = model->GetCoordinate().first;
   request.mask = vazu::waypoint::class_type::User;
   request.radius = 2500000.0f;
   dialog::Result<dialog::Id::Waypoint> chosen = dialog::Registry::Get().Open<dialog::Id::Waypoint>(request, this);
   if (chosen.waypoint) {
      model->SetNavigationDirectTo(std::move(*chosen.waypoint), vazu::navigation::Action::Local, vazu::ActivateAP::No);
   }
}

void MainPanel::ShowChartLayersDialog()
{
   dialog::Registry::Get().Run(dialog::Id::ChartLayers, this);
}

void MainPanelKeys::ShowAlarms()
{
   TARVO_LOG(panel, "Alarm list: not in this version");
}

void MainPanelKeys::ActivateChecklist()
{
   m_window.ActivateChecklist();
}

void MainPanel::ActivateChecklist()
{
   if (IsSomeDialogActive()) {
      return; // never stacked over another dialog
   }
   dialog::Registry::Get().Run(dialog::Id::ChecklistSelect, this);
}

void MainPanelKeys::SaveScreenshot()
{
   m_window.SaveScreenshot();
}

void MainPanelKeys::NotifyActivePanel(unsigned int code)
{
   if (AbstractPanel* active = m_window.GetActivePanel()) {
      active->Notify(code);
   }
}

void MainPanel::keyPressEvent(QKeyEvent* e)
{
   // On units with keys the key handler takes OK, Cancel and the knob
   // before they reach any widget (MainPanelKeys). What arrives here is a
   // desktop keyboard on a unit without that handler, taken the same way.
   switch (e->key()) {
   case Qt::Key_Return:
   case Qt::Key_Enter:
      // The key reached this window, so it is the keyboard's window even
      // where no window manager made it the active one.
      if (!HandleOk() && QApplication::activeModalWidget() == nullptr) {
         OfferOk();
      }
      break;
   case Qt::Key_Escape: HandleCancel(); break;
   case Qt::Key_Up:
   case Qt::Key_Right: HandleKnob(true); break;
   case Qt::Key_Down:
   case Qt::Key_Left: HandleKnob(false); break;
   case Qt::Key_Tab:
      MovePanel(1); // the panel key
      break;
   case Qt::Key_C: ActivateChecklist(); break;
   default: QOpenGLWidget::keyPressEvent(e); return;
   }
   e->accept();
}

void MainPanel::wheelEvent(QWheelEvent* e)
{
   const int steps = std::clamp(e->angleDelta().y() / 20, -1, 1);
   AbstractPanel* active = GetActivePanel();
   if (active != nullptr) {
      active->OnKnob(e->position().toPoint(), steps);
   }
   e->accept();
}

bool MainPanel::IsLongPress(unsigned long pressStamp, unsigned long at) noexcept
{
   return core::EventMs(pressStamp, at) >= static_cast<std::uint32_t>(LongPressMs);
}

// A touch is timed by its events' own stamps, never by when this thread got
// round to them: a tap released within the long-press time stays a tap
// however late its release is handled. The long-press timer runs on this
// thread's time, so when it fires it only says that a long press may be
// due; the release decides wherever it has arrived first (OnLongPressDue).

void MainPanel::mousePressEvent(QMouseEvent* e)
{
   if (e->buttons() != Qt::LeftButton) {
      return;
   }
   m_pressPoint = e->pos();
   m_pressStamp = e->timestamp();
   m_touch = Touch::Held;
   ++m_touchCount;
   m_touchDown = true;
   m_touchPanel = GetActivePanel();
   m_longPressTimer.start();
   TARVO_DEBUG(panel, "Touch start");
   OfferToAll(m_pressPoint, m_pressPoint, [](AbstractItem& item, const QPoint& p) { return item.OnTouchStart(p); });
}

void MainPanel::mouseMoveEvent(QMouseEvent* e)
{
   if (e->buttons() != Qt::LeftButton) {
      return;
   }
   const QPoint now = e->pos();
   const QPoint start = m_pressPoint;
   // Pans are offered in each receiver's own coordinates.
   OfferToAll(start, start, [&](AbstractItem& item, const QPoint& s) { return item.OnPan(s, now - start + s); });
   if (m_touch == Touch::Held && std::abs(now.x() - start.x()) + std::abs(now.y() - start.y()) > TapDistance) {
      if (IsLongPress(m_pressStamp, e->timestamp())) {
         LongPress(); // held still long enough before it moved
      } else {
         m_touch = Touch::Moved; // no longer a tap or a long press
         m_longPressTimer.stop();
      }
   }
}

void MainPanel::mouseReleaseEvent(QMouseEvent* e)
{
   if (m_touch == Touch::Held) {
      if (IsLongPress(m_pressStamp, e->timestamp())) {
         // Held long enough, though this thread has not yet run the timer.
         LongPress();
      } else {
         m_touch = Touch::None;
         m_longPressTimer.stop();
         const QPoint release = e->pos();
         m_inTap = true;
         OfferToAll(m_pressPoint, release, [](AbstractItem& item, const QPoint& p) { return item.OnTouch(p); });
         m_inTap = false;
      }
   }
   m_touch = Touch::None;
   m_longPressTimer.stop();
   m_touchDown = false;
   m_touchPanel = nullptr;
   TARVO_LOG(panel, "Touch ended!");
   if (AbstractPanel* active = GetActivePanel()) {
      active->Notify(AbstractItem::NotifyTouchEnded);
   }
}

void MainPanel::OnLongPressDue()
{
   // The timer runs on this thread's time: a release made before the
   // long-press time may still be on its way. The judgement takes its place
   // in the order of the pilot's input at the moment the press became long,
   // so such a release comes first and leaves the tap it was.
   const std::uint32_t touch = m_touchCount;
   const QPointer<MainPanel> self(this);
   const std::uint32_t due = core::input_stamp::WindowSystemToMonotonic(m_pressStamp) + LongPressMs;
   tarvo::GuiWait::Get().At(due, [self, touch] {
      if (self != nullptr && touch == self->m_touchCount && self->m_touch == Touch::Held) {
         self->LongPress();
      }
   });
}

void MainPanel::CancelTouch()
{
   // The window no longer gets the pointer, or what was under the finger
   // changed: the touch ends here, acting on nothing, and no long press
   // comes from a release that will never arrive or is dropped.
   m_touch = Touch::None;
   m_longPressTimer.stop();
   ++m_touchCount;
   m_touchPoints.clear();
   if (!std::exchange(m_touchDown, false)) {
      return;
   }
   // Its items are left as a release leaves them. A release un-presses an
   // overlay by its tap, pan or long press, none of which comes now: the
   // overlays are told the touch ended, and so is the page it began on
   // (the page shown now may be another).
   AbstractPanel* began = std::exchange(m_touchPanel, nullptr);
   m_simpleGroup->Notify(AbstractItem::NotifyTouchEnded);
   m_commonItems->Notify(AbstractItem::NotifyTouchEnded);
   if (began != nullptr) {
      began->Notify(AbstractItem::NotifyTouchEnded);
   }
   RequestFrame();
}

void MainPanel::LongPress()
{
   m_touch = Touch::None;
   m_longPressTimer.stop();
   TARVO_DEBUG(panel, "Long Tap");
   OfferToAll(m_pressPoint, m_pressPoint, [](AbstractItem& item, const QPoint& p) { return item.OnLongTouch(p); });
}

void MainPanel::NoteInput()
{
   // What the pilot does shows at once and keeps frames coming a while
   // (slides, item moves).
   m_pacer.NoteInput(common::GetTime());
   RequestFrame();
}

bool MainPanel::eventFilter(QObject* watched, QEvent* e)
{
   // The window's presses reach its window before Qt gives the pressed
   // widget the focus (a touch's at its begin; the press made of it comes
   // after): what they find open is noted here.
   if (watched == windowHandle()) {
      const bool fromTouch = e->type() == QEvent::MouseButtonPress
                          && static_cast<QMouseEvent*>(e)->source() == Qt::MouseEventSynthesizedByQt;
      if (e->type() == QEvent::TouchBegin || (e->type() == QEvent::MouseButtonPress && !fromTouch)) {
         m_autopilotMenuOpenAtPress = m_autopilotMenu != nullptr && m_autopilotMenu->isVisible();
      }
   }
   return QOpenGLWidget::eventFilter(watched, e);
}

bool MainPanel::event(QEvent* e)
{
   switch (e->type()) {
   case QEvent::TouchBegin:
   case QEvent::TouchUpdate:
   case QEvent::TouchEnd:
   case QEvent::MouseButtonPress:
   case QEvent::MouseButtonRelease:
   case QEvent::MouseMove:
   case QEvent::Wheel:
   case QEvent::KeyPress:
   case QEvent::KeyRelease:
   case QEvent::Gesture: NoteInput(); break;
   default: break;
   }
   switch (e->type()) {
   case QEvent::TouchBegin: {
      const auto* t = static_cast<QTouchEvent*>(e);
      m_touchPoints = t->touchPoints().toVector();
      if (!m_touchPoints.isEmpty()) {
         m_pressPoint = m_touchPoints.front().pos().toPoint();
         TARVO_DEBUG(panel, "Touch begin {},{}", m_pressPoint.x(), m_pressPoint.y());
      }
      break;
   }
   case QEvent::TouchUpdate: m_touchPoints = static_cast<QTouchEvent*>(e)->touchPoints().toVector(); break;
   case QEvent::TouchEnd:
      if (AbstractPanel* active = GetActivePanel()) {
         active->Notify(AbstractItem::NotifyTouchEnded);
      }
      m_touchPoints.clear();
      break;
   case QEvent::TouchCancel:
      if (!e->spontaneous()) {
         CancelTouch();
      }
      break;
   case QEvent::Gesture: return gestureEvent(static_cast<QGestureEvent*>(e));
   default: break;
   }
   return QOpenGLWidget::event(e);
}

bool MainPanel::gestureEvent(QGestureEvent* e)
{
   // By kind: the recognizer's swipes carry its own gesture type.
   for (QGesture* g : e->gestures()) {
      if (auto* pinch = qobject_cast<QPinchGesture*>(g)) {
         OnPinch(pinch);
         e->accept(g);
      }
   }
   for (QGesture* g : e->gestures()) {
      if (auto* swipe = qobject_cast<QSwipeGesture*>(g)) {
         OnSwipe(swipe);
         e->accept(g);
      }
   }
   return true;
}

void MainPanel::OnPinch(QPinchGesture* g)
{
   if (AbstractPanel* active = GetActivePanel()) {
      active->OnPinch(g->centerPoint().toPoint(), static_cast<float>(g->scaleFactor()));
   }
}

int MainPanel::GetSwipeAction(double a) noexcept
{
   if (a < 30.0 || a >= 330.0) {
      return -1; // towards the right: the previous panel
   }
   if (a > 150.0 && a < 210.0) {
      return 1; // towards the left: the next panel
   }
   if (a > 70.0 && a < 110.0) {
      return 2; // upwards: the application menu
   }
   return 0;
}

void MainPanel::OnSwipe(QSwipeGesture* g)
{
   TARVO_LOG(panel, "OnSwipe");
   // Qt hands a swipe recognised at release over twice, started and then
   // finished: only the finished one acts, so no unpaired event can turn
   // the swipes round for the rest of the run.
   if (g->state() != Qt::GestureFinished) {
      return;
   }
   AbstractPanel* active = GetActivePanel();
   if (m_env.model->GetLayout().screenSwipe != static_cast<std::uint8_t>(option::layout::ScreenSwipe::Yes)
       || active == nullptr || !active->IsSwipeEnabled()) {
      return;
   }
   const double angle = g->swipeAngle();
   TARVO_DEBUG(panel, "Swipe {}", angle);
   m_touch = Touch::None;
   m_longPressTimer.stop();
   switch (GetSwipeAction(angle)) {
   case -1: MovePanel(-1); break;
   case 1: MovePanel(1); break;
   case 2: ShowMenu(); break;
   default: break;
   }
}

} // namespace panel
