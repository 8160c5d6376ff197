#pragma once

#include "navigation/core/Route.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vazu::navigation {

// The pilot's stored routes with what the settings database holds of them.
// A damaged stored list is never written over: the routes in it may still
// be recovered, so changes are flown but not stored until the database is
// cleared. A list too large for its BLOB leaves the stored one as it was.
// GUI thread only.
class RouteList
{
public:
   // The stored BLOB's routes; false (no routes) when it is damaged.
   bool Load(std::span<const std::uint8_t> blob);

   // What to store: the list's BLOB, or nothing and the pilot's message why.
   struct Save
   {
      std::optional<std::vector<std::uint8_t>> blob;
      std::string message;
   };
   Save MakeSave() const;
   // The BLOB was written: the list is clean.
   void Saved() noexcept { m_routes.SetModified(false); }
   // The database was emptied: nothing damaged is left to keep.
   void Forget() noexcept { m_storedDamaged = false; }

   bool IsStoredDamaged() const noexcept { return m_storedDamaged; }
   // True once after a damaged list was found: time to tell the pilot.
   bool TakeDamageNotice() noexcept { return std::exchange(m_damageNotice, false); }
   Routes& Get() noexcept { return m_routes; }
   const Routes& Get() const noexcept { return m_routes; }
   void Set(Routes&& routes) { m_routes = std::move(routes); }

private:
   Routes m_routes;
   bool m_storedDamaged = false;
   bool m_damageNotice = false;
};

} // namespace vazu::navigation
