#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "ui/menu/MenuItemBase.h"

#include <functional>

namespace tarvo {
class Model;
}
namespace vazu::waypoint {
struct User;
}

namespace dialog {

class Registry;

// One user waypoint's row; it points at its record in the model's list.
class MenuItemUserWaypoint final : public menu::MenuItemBase
{
public:
   explicit MenuItemUserWaypoint(const vazu::waypoint::User* record);
   const vazu::waypoint::User* GetRecord() const noexcept { return m_record; }
   void Refresh();

private:
   const vazu::waypoint::User* m_record;
};

// "User waypoints": every user waypoint, made at the aircraft's position,
// edited, removed, imported from a file of the USB stick, and sent to the
// other display. It changes the model's list directly; when it closes the
// list is stored and the searches see it.
class DialogUserWaypointList : public DialogMenuBase
{
public:
   // What it needs beyond the model; each may be empty (no stick, no other
   // display).
   struct Services
   {
      std::function<bool()> stickMounted;
      std::function<bool()> otherDisplay;
      // Sends the stored user waypoints to the other display.
      std::function<void()> push;
   };
   static constexpr std::size_t MaxRecords = 3000;
   static constexpr float ImportClearance = 926.0f; // m to any waypoint known

   DialogUserWaypointList(tarvo::Model& model, Services services, QWidget* parent = nullptr);
   ~DialogUserWaypointList() override;

   static void Install(Registry& registry, tarvo::Model& model, Services services);

   void Refresh();
   bool Confirm(const QString& text);
   void UserWptClicked(menu::MenuItemBase* row);
   void OnEdit(MenuItemUserWaypoint* row);
   void OnDelete(MenuItemUserWaypoint* row);
   void OnNew();
   void OnImport();
   // The waypoints of a file added to the list: (added, read).
   std::pair<int, int> Import(const std::string& path);
   void OnDeleteAll();
   void OnDeleteUnnamed();
   void OnTransfer();

protected:
   void OnClick(menu::MenuItemBase* row) override;

private:
   void Post(std::string&& text);

   tarvo::Model& m_model;
   Services m_services;
   menu::MenuItemBase* m_group = nullptr;
};

} // namespace dialog
