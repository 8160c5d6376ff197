/*
 * Drives menus that rise from the bottom edge of the parent window. Show empties and refills the
 * list through the virtual Fill, then a timeline turns its frame number into the menu's height
 * above the edge. Hide stops the timeline, remembers the current row and gives the keyboard focus
 * back. The list's TarvoCancel signal leads to Hide, whether it comes from cancel, a choice or a
 * lost focus. ApplicationMenu delegates its rows to a callback, while MenuAutopilot builds its own
 * from the model's state at that moment.
 */
#include "ui/menu/SlideMenu.h"

#include "app/base/Icons.h"
#include "app/base/ViewChange.h"
#include "foundation/log/Log.h"
#include "state/model/ModelVisible.h"
#include "ui/menu/MenuItemAzimuthBug.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"

#include <QApplication>
#include <QEasingCurve>
#include <QTimeLine>
#include <QVBoxLayout>

#include <tuple>

namespace menu {

namespace {
constexpr int IconLevel = icon::Number(icon::Id::APRoll);
constexpr int IconActivateLnav = icon::Number(icon::Id::Navigation3);
constexpr int IconDisconnect = icon::Number(icon::Id::APDisconnect);
} // namespace

SlideMenu::SlideMenu(int x, QWidget* parent)
   : QWidget(parent), m_tree(nullptr), m_timeLine(new QTimeLine(SlideMs, this)), m_x(x)
{
   m_timeLine->setEasingCurve(QEasingCurve::OutQuad);
   m_timeLine->setUpdateInterval(10);
   m_tree = new TreeMenu(nullptr, this);
   m_tree->closeOnChoice = true;
   // The menu's focus is its list's.
   setFocusProxy(m_tree);
   auto* layout = new QVBoxLayout(this);
   layout->setContentsMargins(0, 0, 0, 0);
   layout->addWidget(m_tree);
   hide();
   connect(m_tree, &TreeMenu::TarvoCancel, this, &SlideMenu::Hide);
   connect(m_timeLine, &QTimeLine::finished, this, &SlideMenu::OnTimelineFinished);
   connect(m_timeLine, &QTimeLine::frameChanged, this, &SlideMenu::OnTimeline);
}

SlideMenu::~SlideMenu()
{
   // The list loses the focus while the widgets go: its cancel must not
   // reach a menu half destroyed.
   disconnect(m_tree, nullptr, this, nullptr);
}

int SlideMenu::WindowHeight() const
{
   return parentWidget() != nullptr ? parentWidget()->height() : 0;
}

void SlideMenu::Show()
{
   TARVO_LOG(ui, "SlideMenu::Show");
   if (isVisible())
      return;
   // The old rows go here and not in Hide: the list emits TarvoCancel before it runs the chosen
   // row, so that row must outlive the hiding.
   m_tree->Clear();
   Fill(m_tree);
   show();
   adjustSize();
   move(m_x, WindowHeight() - 1);
   NoteChange();
   raise();
   m_tree->setFocus(Qt::OtherFocusReason);
   m_timeLine->stop();
   // One frame is one pixel of height. With a window 600 high and a list of 240, OnTimeline moves
   // the top edge from 600 to 360.
   m_timeLine->setFrameRange(0, m_tree->frameGeometry().height());
   m_timeLine->setDirection(QTimeLine::Forward);
   m_timeLine->start();
}

void SlideMenu::InsertRow(MenuItemBase* row, QTreeWidgetItem* before)
{
   if (row == nullptr)
      return;
   m_tree->InsertItem(row, before);
   m_tree->updateGeometry();
   if (!isVisible())
      return;
   adjustSize();
   const int height = m_tree->frameGeometry().height();
   if (m_timeLine->state() == QTimeLine::Running) {
      // A slide under way keeps running and just ends higher; moving the menu here would be undone
      // by the next frame.
      m_timeLine->setEndFrame(height);
   } else {
      move(x(), WindowHeight() - height);
   }
   NoteChange();
}

void SlideMenu::OnTimeline(int frame)
{
   move(x(), WindowHeight() - frame);
}

void SlideMenu::OnTimelineFinished()
{
   if (m_timeLine->direction() == QTimeLine::Backward) {
      move(m_x, WindowHeight() - 1);
      HandFocusBack();
      hide();
   }
}

void SlideMenu::HandFocusBack()
{
   // A hidden menu keeping the keyboard focus would leave the keys to
   // nobody: the window under it takes them again.
   QWidget* focus = QApplication::focusWidget();
   // No focus at all counts as the menu's own; focus that already went to another widget is left
   // there.
   if (parentWidget() != nullptr && (focus == nullptr || focus == this || isAncestorOf(focus))) {
      parentWidget()->setFocus(Qt::OtherFocusReason);
   }
}

void SlideMenu::Hide()
{
   TARVO_LOG(ui, "SlideMenu::Hide");
   if (!isVisible())
      return;
   QTreeWidgetItem* current = m_tree->currentItem();
   // Only a top-level row has an index to remember; a row inside a group, or no current row, gives
   // -1.
   m_lastIndex = current != nullptr && current->parent() == nullptr ? m_tree->indexOfTopLevelItem(current) : -1;
   m_timeLine->stop();
   HandFocusBack();
   hide();
   NoteChange();
}

void SlideMenu::NoteChange()
{
   // What it covers as it slides: its column of the window.
   const QPoint at = mapTo(window(), QPoint(0, 0));
   core::ViewChange::Notify(this, QRect(at.x(), 0, width(), window()->height()));
}

void ApplicationMenu::Fill(TreeMenu* tree) const
{
   if (fill)
      fill(tree);
}

MenuAutopilot::MenuAutopilot(int x, QWidget* parent, vazu::ModelVisible& model) : SlideMenu(x, parent), m_model(model)
{
}

void MenuAutopilot::Fill(TreeMenu* tree) const
{
   using vazu::ActivateAP;
   using vazu::navigation::Action;
   // The row callbacks capture this reference, which binds them to the model itself and not to the
   // local name, so they stay valid after Fill returns but need the model to outlive the rows.
   vazu::ModelVisible& model = m_model;
   const vazu::autopilot::Status& status = model.GetAutopilotDisplayData().GetStatus();
   // One engaged axis is enough to offer the disconnect. The choice is made at filling time and
   // does not follow later mode changes while the menu is open.
   if (status.GetLateralMode() != 0 || status.GetVerticalMode() != 0) {
      tree->AddRow(new MenuItemCallback("Disconnect", IconDisconnect, [&model] { model.DisconnectAutopilot(); }));
   } else {
      tree->AddRow(new MenuItemCallback("Level", IconLevel,
                                        [&model] { model.CommandLevel(Action::Local, ActivateAP::Yes); }));
   }
   // Starts from the track flown: the target's bearing while lateral
   // navigation is on, else the azimuth bug.
   const float desired = std::get<0>(model.GetNavigation().GetResult().GetDesiredAzimuthDistanceTime());
   MenuItemBase* track = tree->AddRow(new MenuItemAzimuthBug(QStringLiteral("Set track"), desired, model));
   MenuItemBase* altitude = makeAltitudeRow ? tree->AddRow(makeAltitudeRow()) : nullptr;
   tree->AddRow(new MenuItemCallback("Activate LNAV", IconActivateLnav, [&model] {
      model.SetNavigationLMode(vazu::navigation::LMode::Navigation, Action::Local, ActivateAP::Yes);
   }));
   if (makeVerticalSpeedRow)
      tree->AddRow(makeVerticalSpeedRow());
   // The first row is present in both cases, so the track row has index 1. Index 2 is the altitude
   // row only if one was made; otherwise it is LNAV, and the selection stays on the first row.
   if (GetLastIndex() == 1)
      tree->SetCurrentItem(track);
   else if (GetLastIndex() == 2 && altitude != nullptr)
      tree->SetCurrentItem(altitude);
}

} // namespace menu
