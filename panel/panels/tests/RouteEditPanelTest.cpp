// The route-plan page in the real window: leaving it with or without
// saving, flying the edited route, and the keys it takes for itself.

#include "panel/panels/PanelRouteEdit.h"

#include "app/ConsolePopup.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/base/ViewChange.h"
#include "app/base/Icons.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogListSelect.h"
#include "gl/FontRenderer.h"
#include "navigation/core/NavigationCore.h"
#include "panel/Commons.h"
#include "panel/GroupVertical.h"
#include "panel/MainPanel.h"
#include "panel/Tab.h"
#include "panel/chart/items/Aircraft.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/route/ListRoute.h"
#include "panel/chart/route/RoutePlan.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/tests/support/KeptImageFolders.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "services/update/ModelData.h"
#include "ui/widget/ListWidget.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace routeeditpaneltest {

namespace {

using panel::Role;
namespace nav = vazu::navigation;

constexpr float RouteEditDeg = 0.017453292f;

// Two waypoints the given distance (m) apart along the equator at 10 deg E.
nav::Route TwoPoints(const char* name, float metres)
{
   const float lon = 10 * RouteEditDeg;
   return nav::Route(name,
                     {nav::Waypoint("A", {lon, 0, 300}), nav::Waypoint("B", {lon + metres / 6371000.0f, 0, 300})});
}

class RouteEditPanelTest : public ::testing::Test
{
protected:
   static constexpr QSize Screen{1024, 600};

   static void SetUpTestSuite() { paneltest::StartWindowApp("routeeditpanel"); }

   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      // The pictures the program installs (the icons' images).
      pixmap::Pixmaps::SetPath(std::filesystem::path(TARVO_BINARY_DIR) / "images");
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      window = paneltest::MakeModelWindow(*model, Screen, unit, board, options);
      model->SetPopup(&popup);
      window->ActivatePanel(Role::Chart);
   }

   void TearDown() override
   {
      if (model != nullptr) {
         model->SetPopup(nullptr);
      }
   }

   panel::route_edit::PanelRouteEdit& Open(const nav::Route& route)
   {
      auto* p = dynamic_cast<panel::route_edit::PanelRouteEdit*>(window->ActivateRouteEditPanel(route));
      EXPECT_NE(p, nullptr);
      return *p;
   }

   // The rows of the leave question, answered with the row of that text
   // ("" closes it without a choice).
   std::vector<std::string> Leave(panel::route_edit::PanelRouteEdit& editor, const std::string& choice)
   {
      std::vector<std::string> rows;
      std::function<void()> answer = [&] {
         auto* dialog = dynamic_cast<dialog::DialogListSelect*>(QApplication::activeModalWidget());
         if (dialog == nullptr) {
            QTimer::singleShot(10, answer);
            return;
         }
         for (int i = 0; i < dialog->GetList()->count(); ++i) {
            rows.push_back(dialog->GetList()->item(i)->text().toStdString());
         }
         if (choice.empty()) {
            dialog->reject();
         } else {
            dialog->Select(QString::fromStdString(choice));
            dialog->accept();
         }
      };
      QTimer::singleShot(0, answer);
      EXPECT_TRUE(editor.HandleCancel());
      return rows;
   }

   // The messages the pop-up showed, one model tick each.
   std::vector<std::string> Said()
   {
      model->Update50ms();
      popup.Hide(tarvo::ConsolePopup::Event::Confirm);
      model->Update50ms();
      return lines;
   }

   paneltest::KeptImageFolders images; // set to the program's pictures for each case
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
   std::unique_ptr<panel::MainPanel> window;
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
};

// Opening the route plan ("Create on chart", "Edit route on chart") changes
// what is under the pilot's finger, also when the page shows already with
// another route: a second tap of a double tap does nothing on it.
TEST_F(RouteEditPanelTest, OpeningTheRoutePlanIsAChangeUnderTheFingerAlsoOnThePageItself)
{
   std::vector<QWidget*> changed;
   core::ViewChange::Listen([&changed](QWidget* w, const QRect& area) {
      EXPECT_TRUE(area.isEmpty());
      changed.push_back(w);
   });
   Open(nav::Route());
   ASSERT_FALSE(changed.empty());
   EXPECT_EQ(changed.back(), window.get());
   changed.clear();
   Open(TwoPoints("Second", 20000));
   core::ViewChange::Listen({});
   EXPECT_EQ(changed, std::vector<QWidget*>{window.get()});
}

TEST_F(RouteEditPanelTest, LeavingWithoutARouteAsksNothingAndStoresNothing)
{
   for (const nav::Route& route : {nav::Route(), nav::Route("One", {nav::Waypoint("A", {0.1f, 0.2f, 0})})}) {
      panel::route_edit::PanelRouteEdit& editor = Open(route);
      EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::RoutePlan);
      EXPECT_TRUE(editor.HandleCancel());
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::Chart) << route.waypoints.size();
   }
   EXPECT_TRUE(model->GetRoutes().IsEmpty());
   EXPECT_TRUE(Said().empty());
}

TEST_F(RouteEditPanelTest, TheLeaveQuestionKeepsDropsOrStoresTheEdit)
{
   panel::route_edit::PanelRouteEdit& editor = Open(TwoPoints("Long", 20000));
   const std::vector<std::string> choices{"Save & fly", "Don't close", "Exit & save", "Exit & don't save"};
   EXPECT_EQ(Leave(editor, "Don't close"), choices);
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::RoutePlan);
   EXPECT_EQ(editor.GetViewRoute().GetRoute(), TwoPoints("Long", 20000));
   // Closed without a choice: nothing changes either.
   EXPECT_EQ(Leave(editor, ""), choices);
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::RoutePlan);

   EXPECT_EQ(Leave(editor, "Exit & don't save"), choices);
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::Chart);
   EXPECT_TRUE(model->GetRoutes().IsEmpty());

   Open(TwoPoints("Long", 20000));
   Leave(editor, "Exit & save");
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::Chart);
   ASSERT_EQ(model->GetRoutes().GetCount(), 1u);
   EXPECT_EQ(model->GetRoutes().Get(0), TwoPoints("Long", 20000));
   // Stored, not flown.
   EXPECT_TRUE(model->GetNavigation().GetCoreGuard().GetCore().route.waypoints.empty());
}

TEST_F(RouteEditPanelTest, AnInvalidRouteIsNotSavedButExitAndSaveStillLeaves)
{
   model->SetNavigationRoutes(nav::Routes({TwoPoints("Kept", 20000)}));
   const nav::Routes before = model->GetRoutes();
   panel::route_edit::PanelRouteEdit& editor = Open(TwoPoints("Short", 500));
   Leave(editor, "Exit & save");
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::Chart);
   EXPECT_EQ(model->GetRoutes(), before);
   const std::vector<std::string> said = Said();
   ASSERT_EQ(said.size(), 1u);
   EXPECT_NE(said[0].find("Route is invalid. Command was ignored."), std::string::npos) << said[0];

   // "Save & fly" of the same route: the editor stays, nothing is flown.
   Open(TwoPoints("Short", 500));
   Leave(editor, "Save & fly");
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::RoutePlan);
   EXPECT_EQ(model->GetRoutes(), before);
   EXPECT_TRUE(model->GetNavigation().GetCoreGuard().GetCore().route.waypoints.empty());
}

TEST_F(RouteEditPanelTest, SaveAndFlyStoresInFrontFliesAndShowsTheChart)
{
   model->SetNavigationRoutes(nav::Routes({TwoPoints("Other", 30000), TwoPoints("Trip", 20000)}));
   panel::route_edit::PanelRouteEdit& editor = Open(TwoPoints("Trip", 20000));
   Leave(editor, "Save & fly");
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::Chart);
   // The equal route moved to the front; no second copy.
   ASSERT_EQ(model->GetRoutes().GetCount(), 2u);
   EXPECT_EQ(model->GetRoutes().Get(0).name, "Trip");
   EXPECT_EQ(model->GetRoutes().Get(1).name, "Other");
   const nav::Core core = model->GetNavigation().GetCoreGuard().GetCore();
   EXPECT_EQ(core.route, TwoPoints("Trip", 20000));
   EXPECT_EQ(core.lMode, nav::LMode::Navigation);
   const std::vector<std::string> said = Said();
   ASSERT_FALSE(said.empty());
   EXPECT_NE(said[0].find("Route Trip was activated."), std::string::npos) << said[0];

   // A touch on the fly icon does the same from the page.
   panel::route_edit::PanelRouteEdit& again = Open(TwoPoints("Other", 30000));
   const panel::chart::items::ChartRouteActivateIcon* fly = nullptr;
   for (const auto& item : again.GetChildren()) {
      if (auto* column = dynamic_cast<panel::Group*>(item.get())) {
         column->Layout(); // as its first drawing does
         for (const auto& icon : column->GetChildren()) {
            if (fly == nullptr) {
               fly = dynamic_cast<const panel::chart::items::ChartRouteActivateIcon*>(icon.get());
            }
         }
      }
   }
   ASSERT_NE(fly, nullptr);
   const QPoint at = again.MapToScreen(fly->GetGeometry().center(), fly);
   EXPECT_GT(at.x(), Screen.width() - 88);
   EXPECT_TRUE(again.OnTouch(at));
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::Chart);
   EXPECT_EQ(model->GetRoutes().Get(0).name, "Other");
   EXPECT_EQ(model->GetNavigation().GetCoreGuard().GetCore().route.name, "Other");
}

TEST_F(RouteEditPanelTest, TheFirstKeyAsksToLeaveOtherKeysAndLongPressesDoTheirUsual)
{
   panel::route_edit::PanelRouteEdit& editor = Open(TwoPoints("Long", 20000));
   EXPECT_FALSE(editor.IsSwipeEnabled());
   EXPECT_FALSE(editor.HandleButtons(0, true));
   EXPECT_FALSE(editor.HandleButtons(1, false));
   EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
   bool asked = false;
   QTimer::singleShot(0, [&] {
      if (auto* dialog = dynamic_cast<dialog::DialogListSelect*>(QApplication::activeModalWidget())) {
         asked = true;
         dialog->reject();
      }
   });
   EXPECT_TRUE(editor.HandleButtons(0, false));
   EXPECT_TRUE(asked);
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), Role::RoutePlan);

   // OK with no entry of the route list selected: nothing opens, the key is
   // still the editor's (no application menu).
   bool opened = false;
   QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
         opened = true;
         modal->close();
      }
   });
   EXPECT_TRUE(editor.HandleOk());
   QApplication::processEvents();
   EXPECT_FALSE(opened);
   EXPECT_EQ(editor.GetViewRoute().GetRoute(), TwoPoints("Long", 20000));
}

TEST_F(RouteEditPanelTest, TheMapAndProfileShareThePageAndTheTabSitsBesideTheMap)
{
   panel::route_edit::PanelRouteEdit& editor = Open(TwoPoints("Long", 20000));
   const QRect map = editor.GetMap()->GetGeometry();
   EXPECT_EQ(map.width(), Screen.width());
   EXPECT_NEAR(map.height(), 0.7 * Screen.height(), 2);
   const int g = qRound(map.height() * 0.05);
   EXPECT_EQ(editor.GetTab()->GetGeometry(),
             QRect(QPoint(0, g), QPoint(panel::Commons::GetPixel(220) - 1, map.height() - g - 1)));
   // North up, panned, not following the aircraft.
   EXPECT_EQ(editor.GetMap()->GetOrientation(), panel::chart::MapOrientation::NorthUp);
   EXPECT_TRUE(editor.GetMap()->GetPan().IsActive());
   // The own aircraft under the route plan, neither hidden while panning.
   const auto& items = editor.GetMap()->GetChartEntries();
   ASSERT_EQ(items.size(), 2u);
   EXPECT_NE(dynamic_cast<panel::chart::items::Aircraft*>(items[0].item), nullptr);
   EXPECT_EQ(items[0].lowerKey, 3);
   EXPECT_EQ(items[1].item, static_cast<panel::AbstractItem*>(editor.GetRoutePlan()));
   EXPECT_EQ(items[1].lowerKey, 2);
   // Entering again replaces the route and keeps the window; the map stays
   // where it is, even for a route far from it.
   panel::chart::route::View view{0.2f, 0.5f};
   editor.GetViewRoute().SetView(view);
   const map::Coordinate3D camera = editor.GetMap()->GetTargetCamera();
   const nav::Route far("Again", {nav::Waypoint("C", {40 * RouteEditDeg, 0.5f, 300}),
                                  nav::Waypoint("D", {41 * RouteEditDeg, 0.5f, 300})});
   Open(far);
   EXPECT_EQ(editor.GetViewRoute().GetRoute().name, "Again");
   EXPECT_EQ(editor.GetViewRoute().GetView(), view);
   EXPECT_FLOAT_EQ(editor.GetMap()->GetTargetCamera().longitude, camera.longitude);
   EXPECT_FLOAT_EQ(editor.GetMap()->GetTargetCamera().latitude, camera.latitude);
}

// The route list beside the map at every screen of the board: the texts of
// the waypoint rows and of "Set departure." / "Set destination." lie inside
// their row, off the row's icon and apart from each other, at a font that
// can be read (measured with the display's own font).
TEST_F(RouteEditPanelTest, TheRouteListsTextsStayOffTheIconsAndApartAtEveryScreen)
{
   opengl::FontRenderer font;
   font.SetFont(opengl::LoadFontTexture(TARVO_BINARY_DIR "/shaders/Orvelant.ftx"));
   const panel::item::TextWidth measure = [&font](std::string_view text, float size) {
      font.SetPixelSize(size);
      return font.GetStringSize(text).width();
   };
   ASSERT_GT(measure("00:00 [00:00]", 14), 0);

   // Long legs: three-figure distances and hours in both times.
   const float lon = 10 * RouteEditDeg;
   const nav::Route far("Far", {nav::Waypoint("DEPARTURE", {lon, 0, 300}),
                                nav::Waypoint("MIDPOINTX", {lon + 0.03f, 0.02f, 300}),
                                nav::Waypoint("DESTINATION", {lon + 0.07f, 0.05f, 300})});
   const nav::Route one("", {nav::Waypoint("DEPARTURE", {lon, 0, 300})});
   for (const QSize screen : {QSize(1024, 600), QSize(1280, 800), QSize(800, 600), QSize(600, 1024)}) {
      window = paneltest::MakeModelWindow(*model, screen, unit, board, options);
      window->ActivatePanel(Role::Chart);
      std::vector<std::string> seen;
      for (const nav::Route& route : {nav::Route(), one, far}) {
         panel::route_edit::PanelRouteEdit& editor = Open(route);
         editor.GetTab()->LayOut();
         auto* list = dynamic_cast<panel::chart::route::ListRoute*>(editor.GetRouteList());
         ASSERT_NE(list, nullptr);
         list->RebuildIfChanged();
         ASSERT_GT(list->GetWidth(), 0);
         // The longest texts a leg row gets: a three-figure distance with
         // its unit, a bearing with its degree sign and hours in both times.
         list->Append(std::make_unique<panel::chart::route::RouteEntry>(
            "WAYPOINT", static_cast<std::uint32_t>(icon::Id::Waypoint2), 9, "359\u00b0M", "888.8 km", "88:88 [88:88]"));
         for (const auto& entry : list->GetEntries()) {
            if (dynamic_cast<const panel::chart::route::RouteEntry*>(entry.get()) == nullptr
                && dynamic_cast<const panel::chart::route::RouteAddEntry*>(entry.get()) == nullptr)
               continue; // the summary card lays out its own columns
            const panel::item::EntryLayout layout = entry->GetLayout(measure);
            const QRectF row(0, 0, list->GetWidth(), entry->GetHeight());
            const std::string where = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " "
                                    + entry->GetText();
            EXPECT_FALSE(layout.icon.isEmpty()) << where;
            EXPECT_TRUE(row.contains(layout.icon)) << where;
            for (std::size_t i = 0; i < layout.texts.size(); ++i) {
               const panel::item::EntryText& t = layout.texts[i];
               seen.push_back(t.text);
               EXPECT_TRUE(row.contains(t.box)) << where << ": " << t.text;
               EXPECT_FALSE(t.box.intersects(layout.icon)) << where << ": " << t.text;
               EXPECT_GE(t.size, 10.0f) << where << ": " << t.text;
               for (std::size_t j = i + 1; j < layout.texts.size(); ++j) {
                  EXPECT_FALSE(t.box.intersects(layout.texts[j].box))
                     << where << ": " << t.text << " and " << layout.texts[j].text;
               }
            }
         }
      }
      // Every text of the rows was laid out, the long ones whole.
      const auto has = [&seen](const std::string& part) {
         return std::any_of(seen.begin(), seen.end(),
                            [&part](const std::string& t) { return t.find(part) != std::string::npos; });
      };
      EXPECT_TRUE(has("Set departure.") || (has("Set") && has("departure."))) << screen.width();
      EXPECT_TRUE(has("destination.")) << screen.width();
      EXPECT_TRUE(has("DESTINA")) << screen.width();
      EXPECT_TRUE(has("]")) << screen.width();
      EXPECT_TRUE(has("03:02 [01:46]")) << screen.width();
      EXPECT_TRUE(has("888.8 km") && has("88:88 [88:88]")) << screen.width();
   }
}

} // namespace

} // namespace routeeditpaneltest
