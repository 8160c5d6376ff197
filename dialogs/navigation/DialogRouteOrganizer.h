#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "navigation/core/Route.h"
#include "ui/dialog/DialogTypes.h"

#include <optional>

namespace tarvo {
class Model;
}

namespace dialog {

class Registry;

// "Routes": the stored routes, created, imported from GPX files on the USB
// stick, edited, renamed, reversed, removed, or activated. It works on a
// copy of the model's list and hands the copy back when it closes (saved
// only when it differs); the route chosen with "Activate" goes to the
// caller, which flies it.
class DialogRouteOrganizer : public DialogMenuBase
{
public:
   using Choice = Result<Id::RouteOrganizer>;
   // chartAvailable: whether the route-plan panel exists (touch screens).
   DialogRouteOrganizer(tarvo::Model& model, bool chartAvailable, QWidget* parent = nullptr);
   ~DialogRouteOrganizer() override;

   static Choice Execute(tarvo::Model& model, bool chartAvailable, QWidget* parent);
   static void Install(Registry& registry, tarvo::Model& model, std::function<bool()> chartAvailable);

   const vazu::navigation::Routes& GetRoutes() const noexcept { return m_routes; }
   void Update();
   void CreateRouteAsk();
   void CreateOnChart();
   void CreateAsList();
   void EditRouteAsk(unsigned index);
   void EditRouteChart(unsigned index);
   void EditRouteList(unsigned index);
   void RenameRoute(unsigned index);
   void ReverseRoute(unsigned index);
   void DeleteRoute(unsigned index);
   void ImportRoute();

   // A route name as the pilot typed it, cut to the characters a route keeps.
   static std::string CutName(const QString& text);

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   void ToFront(unsigned index);

   tarvo::Model& m_model;
   bool m_chart;
   vazu::navigation::Routes m_routes;
   vazu::navigation::Route m_chosen;
   std::optional<vazu::navigation::Route> m_editOnChart;
   menu::MenuItemBase* m_group = nullptr;
};

} // namespace dialog
