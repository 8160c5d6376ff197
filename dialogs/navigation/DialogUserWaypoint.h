#pragma once

#include "dialogs/base/AbstractDialog.h"
#include "navigation/waypoint/UserWaypoints.h"

#include <span>
#include <string_view>

namespace option {
struct Units;
}

namespace menu {
class TreeMenu;
}

namespace dialog {

// "User waypoint": name, description, kind, latitude, longitude and
// elevation of one user waypoint. It edits a copy, which every row changes
// at once; the caller reads the copy after it closed and decides whether to
// keep it.
class DialogUserWaypoint : public AbstractDialog
{
public:
   struct Kind
   {
      std::string_view label;
      std::uint8_t value;
   };
   // The kinds offered, in their order.
   static std::span<const Kind> Kinds() noexcept;

   DialogUserWaypoint(const vazu::waypoint::User& record, const option::Units& units, QWidget* parent = nullptr);
   ~DialogUserWaypoint() override;

   const vazu::waypoint::User& GetRecord() const noexcept { return m_record; }
   menu::TreeMenu* GetTree() const noexcept { return m_tree; }

   // Whether a record may be stored: a valid position and a name.
   static bool IsStorable(const vazu::waypoint::User& record) noexcept;
   // A stored name or description as text: UTF-8 when it is valid UTF-8,
   // else Latin-1 (files written elsewhere).
   static QString Text(const std::string& bytes);

private:
   vazu::waypoint::User m_record;
   menu::TreeMenu* m_tree;
};

} // namespace dialog
