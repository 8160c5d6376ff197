#pragma once

#include "navigation/core/Route.h"
#include "panel/AbstractPanel.h"
#include "panel/PanelHost.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/route/ViewRoute.h"

#include <QSize>

#include <memory>
#include <vector>

namespace parallel {
class TaskPool;
}

namespace panel {
namespace item {
class List;
class Tab;
class TabItem;
} // namespace item
} // namespace panel

namespace panel::chart::route {
class RoutePlan;
class RouteProfile;
} // namespace panel::chart::route

namespace panel::route_edit {

using chart::route::RoutePlan;
using chart::route::RouteProfile;
using chart::route::ViewRoute;

// The route-plan page: a north-up map with the edited route over it, its
// profile below, the route list and the METARs along it in a tab at the
// left and the fly and layer icons at the right. It edits a private copy of
// the route; nothing reaches the stored routes or the navigation before
// the pilot saves or flies it. GUI thread only.
class PanelRouteEdit : public AbstractPanel, public AbstractRouteEditor
{
public:
   // The route editor's own codes.
   static constexpr unsigned int NotifyActivateRoute = chart::items::ChartRouteActivateIcon::NotifyActivateRoute;
   static constexpr unsigned int NotifyGeometry = 11;

   // pool: the workers of the profile images; null: the panel keeps one of
   // its own.
   PanelRouteEdit(QSize screen, PanelHost host, parallel::TaskPool* pool = nullptr);
   ~PanelRouteEdit() override;

   void SetRoute(const vazu::navigation::Route& route) override;

   void Draw(PainterGL* painter) override;
   void Notify(unsigned int code) override;
   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleButtons(int button, bool longPress) override;
   std::vector<menu::MenuItemBase*> GetMenuItems() override;
   bool IsSwipeEnabled() const override;

   // Stores the edited route at the front of the route list; false (and
   // the pilot told) when the list refuses it.
   bool SaveToModel();
   // Saves, flies the saved route and shows the chart; false when the save
   // failed (the editor stays).
   bool ActivateRoute();
   void ActivatePreviousPanel();

   ViewRoute& GetViewRoute() noexcept { return m_view; }
   chart::PanelItemMap* GetMap() const noexcept { return m_map; }
   RoutePlan* GetRoutePlan() const noexcept { return m_plan; }
   RouteProfile* GetRouteProfile() const noexcept { return m_profile; }
   item::Tab* GetTab() const noexcept { return m_tab; }
   // The route's own list (null without a model).
   item::List* GetRouteList() const noexcept { return m_routeList; }

private:
   PanelHost m_host;
   std::unique_ptr<parallel::TaskPool> m_ownPool;
   ViewRoute m_view;
   chart::PanelItemMap* m_map = nullptr;
   RoutePlan* m_plan = nullptr;
   RouteProfile* m_profile = nullptr;
   item::Tab* m_tab = nullptr;
   // The tab container owns neither its tabs nor their contents.
   std::vector<std::unique_ptr<item::TabItem>> m_tabItems;
   std::vector<std::unique_ptr<AbstractItem>> m_tabContents;
   item::List* m_routeList = nullptr;
};

} // namespace panel::route_edit
