#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "navigation/core/Route.h"

namespace tarvo {
class Model;
}

namespace dialog {

class Registry;

// The list form of route editing: take-off, the waypoints with their legs,
// "Insert waypoint", landing and the summary of length, time and fuel. It
// edits a copy and always hands back the copy as edited, cleaned of
// waypoints too close together; the caller decides whether to keep it.
class DialogRouteEdit : public DialogMenuBase
{
public:
   // Row ids besides the waypoint index.
   static constexpr int InsertId = 1999;
   static constexpr int LandingId = 2000;
   static constexpr int SummaryId = 2001;
   // Waypoints closer than this (m) to the one before are dropped on return.
   static constexpr float CleanupDistance = 1000.0f;

   DialogRouteEdit(tarvo::Model& model, const vazu::navigation::Route& route, QWidget* parent = nullptr);

   // Runs the editor modally; the route as edited, cleaned.
   static vazu::navigation::Route Execute(tarvo::Model& model, const vazu::navigation::Route& route, QWidget* parent);
   // Registers the editor for its opener (the route organizer).
   static void Install(Registry& registry, tarvo::Model& model);

   const vazu::navigation::Route& GetRoute() const noexcept { return m_route; }
   void Update();
   void InsertWaypoint(unsigned index);
   void ReplaceWaypoint(unsigned index);
   void DeleteWaypoint(unsigned index);

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   menu::MenuItemBase* AddWaypointRow(const QString& title, const QString& infoTop, int id, icon::Id icon);

   tarvo::Model& m_model;
   vazu::navigation::Route m_route;
};

} // namespace dialog
