/*
 * Lays out the route-plan page in its constructor, then turns keys, icon notifications and
 * dialogue choices into three outcomes: save, fly or leave. The map overlay, the profile and the
 * two lists are all built on the one m_view, which holds the route being edited. SaveToModel is
 * the single step from m_view to the model's routes. ActivateRoute goes through it first and
 * passes the window what was stored, while HandleCancel decides whether the pilot has to be asked
 * before the page is left.
 */
#include "panel/panels/PanelRouteEdit.h"

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/parallel/TaskPool.h"
#include "panel/BoxLayout.h"
#include "panel/Commons.h"
#include "panel/GroupVertical.h"
#include "panel/List.h"
#include "panel/Tab.h"
#include "panel/chart/items/Aircraft.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/route/ListMetar.h"
#include "panel/chart/route/ListRoute.h"
#include "panel/chart/route/RoutePlan.h"
#include "panel/chart/route/RouteProfile.h"
#include "panel/panels/ChartSources.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace panel::route_edit {

using chart::route::ListMetar;
using chart::route::ListRoute;

namespace {

constexpr int RouteEditIconMargin = 8;
// The map's height while the editor is opened: close enough for waypoints.
constexpr float RouteEditPanHeight = 0.01f;

} // namespace

PanelRouteEdit::PanelRouteEdit(QSize screen, PanelHost host, parallel::TaskPool* pool)
   : AbstractPanel(Role::RoutePlan, screen), m_host(host), m_view(static_cast<float>(screen.width()))
{
   // The profile below is given *pool, so a pool has to exist by then. Without one from the
   // caller, a pool with one thread is made and m_ownPool keeps it.
   if (pool == nullptr) {
      m_ownPool = std::make_unique<parallel::TaskPool>();
      m_ownPool->ConstructThreads(1);
      pool = m_ownPool.get();
   }
   const int w = GetWidth();
   tarvo::Model* model = m_host.model;

   // The map over the upper 70 %, the profile below it.
   auto column = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   column->SetGeometry(QRect(0, 0, w, GetHeight()));
   auto row = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
   auto map = std::make_unique<chart::PanelItemMap>(m_host);
   // Each raw pointer is taken before release(), which leaves the unique_ptr empty. The members
   // set this way are for later calls and do not own the items.
   m_map = map.get();
   row->AddItem(map.release());
   row->SetStrechable(m_map);
   auto profile = std::make_unique<RouteProfile>(
      m_view, model != nullptr ? std::make_unique<ModelProfileSource>(*model) : nullptr, *pool);
   m_profile = profile.get();
   LayoutHorizontal* rowItem = row.get();
   column->AddItem(row.release());
   column->SetStrechable(rowItem);
   column->AddItem(profile.release());
   column->SetItemRelativeSize(*m_profile, 0.3f);
   LayoutVertical* columnItem = column.get();
   AddItem(column.release());

   // The map is laid out first: the tab and the icons are placed by its
   // height.
   columnItem->Notify(AbstractBoxLayout::NotifyLayout);
   const int h = m_map->GetHeight();
   const int g = static_cast<int>(std::lround(h * 0.05));

   auto tab = std::make_unique<item::Tab>(QStringLiteral("LeftT"));
   m_tab = tab.get();
   // The tab gets plain pointers, so the panel stores the TabItem and its content in two vectors.
   // The content is moved last: after the move, content.get() would hand the TabItem a null
   // pointer.
   const auto addTab = [this](std::string_view title, std::unique_ptr<AbstractItem> content) {
      m_tabItems.push_back(std::make_unique<item::TabItem>(title, content.get()));
      m_tab->Add(m_tabItems.back().get());
      m_tabContents.push_back(std::move(content));
   };
   // Without a model the tab stays empty and m_routeList stays null, which is why HandleOk tests
   // it.
   if (model != nullptr) {
      ListRoute::Hooks hooks;
      hooks.activate = [this] { ActivateRoute(); };
      hooks.routeFull = [model] { model->PostRouteFullMsg(); };
      auto routeList = std::make_unique<ListRoute>(m_view, *model, std::move(hooks));
      m_routeList = routeList.get();
      addTab("Route", std::move(routeList));
      addTab("Metar", std::make_unique<ListMetar>(m_view, model->GetWaypoints(), model->GetMetar(), model->GetClock(),
                                                  model->GetOptions().units));
   }
   // The tab keeps g pixels free above and below itself within the map. A map 420 high gives g =
   // 21 and a tab from y 21 to 398, because a QRect made of two points includes both corners.
   m_tab->SetGeometry(QRect(QPoint(0, g), QPoint(Commons::GetPixel(220) - 1, h - g - 1)));
   AddItem(tab.release());

   auto icons = std::make_unique<GroupVertical>(GroupVertical::Align::Right);
   // The column is 80 pixels wide and ends 8 short of the right edge: at w = 1024 it covers x 936
   // to 1015.
   icons->SetGeometry(QRect(QPoint(w - 88, 0), QPoint(w - 9, h - 1)));
   icons->AddToCenter(std::make_unique<chart::items::ChartRouteActivateIcon>(this, RouteEditIconMargin));
   icons->AddToCenter(std::make_unique<chart::items::ChartLayerIcon>(m_map, RouteEditIconMargin));
   AddItem(icons.release());

   // The editor's map stays where the pilot puts it, north up.
   m_map->SetConfirmSelection(false);
   m_map->GetPan().SetActive(RouteEditPanHeight);
   m_map->SetVectorTextOrder(1);
   m_map->SetOrientationOverride(chart::MapOrientation::NorthUp);
   m_map->AddChartItem(new chart::items::Aircraft(*m_map), 3, 3, false);
   auto plan = std::make_unique<RoutePlan>(m_map, m_view);
   m_plan = plan.get();
   m_map->AddChartItem(plan.release(), 2, 3, false);
}

PanelRouteEdit::~PanelRouteEdit() = default;

void PanelRouteEdit::SetRoute(const vazu::navigation::Route& route)
{
   m_view.SetRoute(route);
}

void PanelRouteEdit::Draw(PainterGL* painter)
{
   // Sent on every draw before the items are painted. Notify has no case of its own for this code
   // and passes it to the base class.
   Notify(NotifyGeometry);
   AbstractPanel::Draw(painter);
}

void PanelRouteEdit::Notify(unsigned int code)
{
   // This code stops here and is not forwarded. The result can be dropped, since a failed save
   // simply leaves the editor open.
   if (code == NotifyActivateRoute) {
      ActivateRoute();
      return;
   }
   AbstractPanel::Notify(code);
}

bool PanelRouteEdit::HandleOk()
{
   // OK acts as a click on the route list. The key counts as handled even when there is no list.
   if (m_routeList != nullptr) {
      m_routeList->OnClick();
   }
   return true;
}

bool PanelRouteEdit::HandleCancel()
{
   const vazu::navigation::Route& route = m_view.GetRoute();
   // The question is put for a multi-point route alone; in any other mode the page closes at once
   // and the edited route is not stored.
   if (route.GetMode() != vazu::navigation::Route::Mode::MultiPoint) {
      ActivatePreviousPanel();
      return true;
   }
   dialog::DialogListSelect dialog(QString::fromStdString(route.name), m_host.GetParent());
   dialog.AddCallback([this] { ActivateRoute(); }, QStringLiteral("Save & fly"),
                      icon::Icons::GetIcon(icon::Id::Navigation2));
   // The empty callback is the whole action: no panel is activated, so the editor stays open with
   // its route unchanged.
   dialog.AddCallback([] {}, QStringLiteral("Don't close"), icon::Icons::GetIcon(icon::Id::Edit));
   dialog.AddCallback(
      [this] {
         SaveToModel();
         ActivatePreviousPanel();
      },
      QStringLiteral("Exit & save"), icon::Icons::GetIcon(icon::Id::ExitSave));
   dialog.AddCallback([this] { ActivatePreviousPanel(); }, QStringLiteral("Exit & don't save"),
                      icon::Icons::GetIcon(icon::Id::Exit));
   dialog.exec();
   return true;
}

bool PanelRouteEdit::HandleButtons(int button, bool longPress)
{
   // A short press of button 0 does the same as cancel. Long presses and other buttons are
   // reported as not handled.
   if (button == 0 && !longPress) {
      return HandleCancel();
   }
   return false;
}

std::vector<menu::MenuItemBase*> PanelRouteEdit::GetMenuItems()
{
   return AbstractPanel::GetMenuItems();
}

bool PanelRouteEdit::IsSwipeEnabled() const
{
   return false;
}

bool PanelRouteEdit::SaveToModel()
{
   tarvo::Model* model = m_host.model;
   if (model == nullptr) {
      return false;
   }
   // The route goes into a local copy of the list, and the model is given that list only once
   // AddToFront has accepted it. A refused route therefore leaves the stored routes as they were.
   // m_view keeps its own route too, because AddToFront receives a copy.
   vazu::navigation::Routes routes = model->GetRoutes();
   if (routes.AddToFront(vazu::navigation::Route(m_view.GetRoute())) == nullptr) {
      model->PostInfoMsg(std::string("Route is invalid. Command was ignored."), 6000, 5000,
                         vazu::message::Behavior::Popup);
      return false;
   }
   model->SetNavigationRoutes(std::move(routes));
   return true;
}

bool PanelRouteEdit::ActivateRoute()
{
   if (!SaveToModel()) {
      return false;
   }
   // Index 0 is the route SaveToModel has just put at the front. The model needs no null test
   // here, as SaveToModel returns false without one. The window is optional: if it is null the
   // route is still saved and the result is true.
   vazu::navigation::Route saved = m_host.model->GetRoutes().Get(0);
   if (m_host.window != nullptr) {
      m_host.window->SetRoute(std::move(saved));
      m_host.window->ActivatePanel(Role::Chart);
   }
   return true;
}

void PanelRouteEdit::ActivatePreviousPanel()
{
   if (m_host.window != nullptr) {
      m_host.window->ActivatePreviousPanel();
   }
}

} // namespace panel::route_edit
