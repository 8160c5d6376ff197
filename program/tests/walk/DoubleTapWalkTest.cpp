// A double tap whose first tap changes what shows under the finger acts
// once, through the X server at each screen size:
// - "Service" on the options page switches to the service icons, and "CAN
//   Devices", the icon under the finger there, does not open;
// - "Create on chart" in the route organizer opens the route plan, and the
//   second tap does nothing on it;
// - "m/s", a choice that closes its list (Units > Vertical speed), is
//   chosen, and the units dialog uncovered beneath ("Airspeed" under the
//   finger) opens nothing.
// The second tap comes at once (both taps made before the display took in
// the first), or the moment what the first changed shows, within the
// double-click time.

#include "dialogs/base/DialogListSelect.h"
#include "dialogs/navigation/DialogRouteOrganizer.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/AbstractPanel.h"
#include "panel/PanelRole.h"
#include "panel/panels/options/PanelIcons.h"
#include "panel/panels/options/PanelOptions.h"
#include "program/tests/walk/PilotWalk.h"
#include "ui/widget/ListWidget.h"

#include <QApplication>
#include <QDialog>
#include <QStyleHints>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace walktest;

// When the last press reached its window (before the input road judges
// it), the presses a widget got (past the road), and the dialogs shown.
class TapLog final : public QObject
{
public:
   bool eventFilter(QObject* watched, QEvent* e) override
   {
      if (e->type() == QEvent::MouseButtonPress && e->spontaneous()) {
         if (watched->isWindowType()) {
            last = std::chrono::steady_clock::now().time_since_epoch().count();
            m_unreached = true;
         } else if (watched->isWidgetType() && std::exchange(m_unreached, false)) {
            ++reached; // once, not again for each parent it goes on to
         }
      } else if (e->type() == QEvent::Show) {
         if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            shown.push_back(dialog->windowTitle());
         }
      }
      if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && watched->isWindowType()) {
         const auto* window = static_cast<QWindow*>(watched);
         windows += QStringLiteral(" %1 %2 \"%3\" at %4")
                       .arg(e->type() == QEvent::Show ? "show" : "hide", window->objectName(), window->title())
                       .arg(common::GetTime());
      }
      return false;
   }

   // The display's thread only.
   void Clear()
   {
      shown.clear();
      windows.clear();
      reached = 0;
      m_unreached = false;
   }

   std::vector<QString> shown;
   QString windows; // what showed and hid, to tell of a failure
   std::atomic<int> reached{0};
   std::atomic<std::chrono::steady_clock::rep> last{0}; // when the last press arrived

private:
   bool m_unreached = false; // a press at its window, not yet at a widget
};

enum class Second
{
   AtOnce,      // both taps made before the display took in the first
   AfterChange, // made once what the first changed shows
};

class DoubleTapWalk : public PilotWalk
{
protected:
   void SetUp() override
   {
      PilotWalk::SetUp();
      if (!IsSkipped()) {
         s_log = &log;
         style.Begin(&log);
         // A second tap made once the first one's change shows must come
         // within the double-click time also on a busy machine, where that
         // change takes longer than Qt's 400 ms to show: the gate follows
         // the setting, whatever it is.
         m_savedInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
         QGuiApplication::styleHints()->setMouseDoubleClickInterval(BusyMachineDoubleClickMs);
      }
   }
   void TearDown() override
   {
      if (m_savedInterval > 0) {
         QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_savedInterval);
      }
      style.End();
      s_log = nullptr;
   }

   static constexpr int BusyMachineDoubleClickMs = 1000;
   int m_savedInterval = 0;

   // The options page, on the pilot's icons.
   static panel::option::PanelOptions* Options()
   {
      return dynamic_cast<panel::option::PanelOptions*>(Window().GetActivePanel());
   }
   static void ShowOptions()
   {
      Gui([] {
         Window().ActivatePanel(panel::Role::Options);
         if (Options() != nullptr) {
            Options()->ChangeToUserOptions();
         }
      });
   }
   // The centre of an icon of the options page on the screen, by its title;
   // (-1, -1) when the page does not show it.
   static QPoint IconPoint(const std::string& title)
   {
      return Gui([&title] {
         panel::option::PanelOptions* options = Options();
         if (options == nullptr) {
            return QPoint(-1, -1);
         }
         const bool service = options->GetTitle() == "Service Options";
         const auto& icons = service ? options->GetServiceIcons() : options->GetUserIcons();
         panel::option::PanelIcons* grid = options->GetGrid();
         for (std::size_t i = 0; i < icons.size(); ++i) {
            if (icons[i].GetTitle() == title) {
               const QRect r = grid->GetIconRect(static_cast<unsigned>(i));
               return Window().mapToGlobal(options->MapToScreen(grid->GetGeometry().topLeft() + r.center(), grid));
            }
         }
         return QPoint(-1, -1);
      });
   }

   // The centre of a row of the open list dialog on the screen, by its
   // text; (-1, -1) when there is none.
   static QPoint ListPoint(const QString& text)
   {
      return Gui([&text] {
         auto* list = dynamic_cast<dialog::DialogListSelect*>(TopModal());
         if (list == nullptr) {
            return QPoint(-1, -1);
         }
         widget::ListWidget* rows = list->GetList();
         for (int i = 0; i < rows->count(); ++i) {
            if (rows->item(i)->text() == text) {
               rows->scrollToItem(rows->item(i));
               return rows->viewport()->mapToGlobal(rows->visualItemRect(rows->item(i)).center());
            }
         }
         return QPoint(-1, -1);
      });
   }
   static QString TopTitle()
   {
      return Gui([] { return TopModal() != nullptr ? TopModal()->windowTitle() : QString(); });
   }
   // Once the last press is well past the double-click time: a tap then is
   // no second tap of the one before (the hand's way to what it tries). The
   // server's stamps may fall a few milliseconds short of the hand's clock.
   static void Pause()
   {
      const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
      Poll([interval] {
         const std::chrono::steady_clock::time_point last{std::chrono::steady_clock::duration(s_log->last.load())};
         return std::chrono::steady_clock::now() - last > 2 * interval;
      });
   }
   static void Tap(const QPoint& at)
   {
      Pause();
      TapAndWait(at);
   }

   // A tap on a row of the open menu dialog, and the dialog it opens.
   static void OpenRow(const QString& row, const QString& opens)
   {
      const QPoint at = RowPoint(row);
      ASSERT_GE(at.x(), 0) << "no row " << row.toStdString();
      Tap(at);
      ASSERT_TRUE(WaitFor([&opens] { return TopModal() != nullptr && TopModal()->windowTitle() == opens; }))
         << "no " << opens.toStdString() << " over " << TopTitle().toStdString()
         << "; windows:" << Gui([] { return s_log->windows; }).toStdString();
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << opens.toStdString() << " opened without the keys";
   }

   // A double tap at a screen point; the first changes what shows (changed
   // holds then). False when the hand was too slow for a double tap (the
   // case is made again): the server stamps each press as it makes it, in
   // the hand's time between the first tap's start and the second's end.
   bool DoubleTap(const QPoint& at, Second second, const std::function<bool()>& changed)
   {
      Pause();
      const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
      Gui([this] { log.Clear(); });
      const int before = W().presses->presses;
      const auto start = std::chrono::steady_clock::now();
      W().x->Tap(at.x(), at.y());
      if (second == Second::AfterChange) {
         EXPECT_TRUE(WaitFor(changed)) << "the first tap changed nothing";
      }
      W().x->Tap(at.x(), at.y());
      const bool quick = std::chrono::steady_clock::now() - start < interval;
      // Both taps taken in by the display (the second may go to a window
      // that has gone since), and what they did done.
      EXPECT_TRUE(Poll([before] { return W().presses->presses >= before + 2; }))
         << "the taps never reached the display";
      Gui([] {});
      Gui([] {});
      return quick;
   }

   // Runs a case at each screen size, with both timings of the second tap:
   // start brings the display to the tap and gives its point, changed says
   // the first tap's change shows, check judges what came of both.
   void AtEachSize(const std::function<QPoint()>& start, const std::function<bool()>& changed,
                   const std::function<void()>& check)
   {
      Pilot([&] {
         for (const QSize& size : ScreenSizes) {
            for (const Second second : {Second::AtOnce, Second::AfterChange}) {
               SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height()
                                               << (second == Second::AtOnce ? " at once" : " after the change"));
               if (testing::Test::HasFatalFailure()) {
                  return; // the display is quiet: each round ends so
               }
               UseSize(size);
               bool made = false;
               for (int attempt = 0; attempt < 5 && !made; ++attempt) {
                  Quiet();
                  const QPoint at = start();
                  if (testing::Test::HasFatalFailure() || at.x() < 0) {
                     ADD_FAILURE() << "the hand never reached the tap";
                     break;
                  }
                  made = DoubleTap(at, second, changed);
                  if (made) {
                     check();
                  }
               }
               EXPECT_TRUE(made) << "the hand never made a double tap";
               Quiet(); // also after a failure: an open dialog would hold the display
               Gui([] { Window().ActivatePanel(panel::Role::Classic); });
            }
         }
      });
   }

   std::vector<QString> Shown()
   {
      return Gui([this] { return log.shown; });
   }

   TapLog log;
   TapStyle style;
   inline static TapLog* s_log = nullptr;
};

TEST_F(DoubleTapWalk, ADoubleTapOnServiceSwitchesTheIconsAndOpensNothing)
{
   AtEachSize(
      [] {
         ShowOptions();
         return IconPoint("Service");
      },
      [] { return Options() != nullptr && Options()->GetTitle() == "Service Options"; },
      [this] {
         EXPECT_EQ(Gui([] { return Options() != nullptr ? Options()->GetTitle() : std::string(); }), "Service Options");
         EXPECT_EQ(Shown(), std::vector<QString>()) << "the second tap opened an icon of the service set";
         EXPECT_EQ(log.reached.load(), 1) << "presses past the road";
      });
}

TEST_F(DoubleTapWalk, ADoubleTapOnCreateOnChartOpensTheRoutePlanOnly)
{
   // The route plan is there (the walk's window is a touch screen's).
   dialog::DialogRouteOrganizer::Install(dialog::Registry::Get(), *W().model, [] { return true; });
   AtEachSize(
      [] {
         ShowOptions();
         const QPoint routes = IconPoint("Routes");
         if (routes.x() < 0) {
            return routes;
         }
         Tap(routes);
         EXPECT_TRUE(WaitFor([] { return MenuDialog() != nullptr && MenuDialogRow() >= 0; })) << "no routes";
         OpenRow(QStringLiteral("New"), QStringLiteral("Create new route"));
         return ListPoint(QStringLiteral("Create on chart"));
      },
      [] { return TopModal() == nullptr && Window().GetPanels().GetCurrentRole() == panel::Role::RoutePlan; },
      [this] {
         EXPECT_TRUE(WaitFor([] { return Window().GetPanels().GetCurrentRole() == panel::Role::RoutePlan; }))
            << "windows:" << Gui([this] { return log.windows; }).toStdString();
         EXPECT_EQ(Shown(), std::vector<QString>()) << "the second tap opened something";
         EXPECT_EQ(log.reached.load(), 1) << "the second tap reached the route plan";
      });
   dialog::DialogRouteOrganizer::Install(dialog::Registry::Get(), *W().model, {});
}

TEST_F(DoubleTapWalk, ADoubleTapOnAChoiceThatClosesItsListActsOnNothingBeneath)
{
   QWidget* units = nullptr;
   AtEachSize(
      [&units] {
         // Already the unit: the choice changes nothing, and closing the
         // settings asks for no restart (a message that would come up at a
         // later tap).
         Gui([] { W().model->GetOptions().units.SetKey(parameter::UnitGroup::VerticalSpeed, unit::key::mps); });
         OpenSettings();
         OpenRow(QStringLiteral("Units"), QStringLiteral("Units"));
         units = Gui(TopModal);
         OpenRow(QStringLiteral("Vertical speed"), QStringLiteral("Vertical speed"));
         return ListPoint(QStringLiteral("m/s"));
      },
      [&units] { return TopModal() == units; },
      [this, &units] {
         EXPECT_TRUE(WaitFor([&units] { return TopModal() == units; }))
            << "over the units: " << TopTitle().toStdString();
         EXPECT_EQ(Shown(), std::vector<QString>()) << "the second tap opened a row beneath";
         EXPECT_EQ(log.reached.load(), 1) << "presses past the road";
         EXPECT_EQ(Gui([] {
                      dialog::DialogMenuBase* dialog = MenuDialog();
                      const menu::MenuItemBase* row = dialog != nullptr
                                                       ? menu::MenuItemBase::FromItem(dialog->GetTree()->currentItem())
                                                       : nullptr;
                      return row != nullptr ? row->GetTitle() : QString();
                   }),
                   QStringLiteral("Vertical speed"));
      });
}

} // namespace
