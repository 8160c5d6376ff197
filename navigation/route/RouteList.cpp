/*
 * Decodes the stored routes into the working list and encodes them back, but gives no BLOB while
 * the stored list counts as damaged.
 */
#include "navigation/route/RouteList.h"

#include "foundation/log/Log.h"
#include "navigation/core/NavigationData.h"

namespace vazu::navigation {

bool RouteList::Load(std::span<const std::uint8_t> blob)
{
   std::optional<Routes> routes = fbs::MakeRoutes(blob);
   m_storedDamaged = !routes.has_value();
   m_damageNotice = m_storedDamaged;
   if (m_storedDamaged) {
      TARVO_WARN(navigation, "Routes: the stored list ({} bytes) is damaged; it is kept and not overwritten.",
                 blob.size());
      // An empty list replaces the routes of an earlier load, so false goes with no routes.
      m_routes = Routes();
      return false;
   }
   m_routes = std::move(*routes);
   return true;
}

RouteList::Save RouteList::MakeSave() const
{
   if (m_storedDamaged) {
      return {std::nullopt, "Stored routes are damaged and kept; route changes are not stored."};
   }
   // Encoding leaves the modified mark alone; Saved clears it after the write.
   std::optional<std::vector<std::uint8_t>> blob = fbs::MakeBLOB(m_routes);
   if (!blob) {
      return {std::nullopt, "Too many routes to store; the stored routes are kept."};
   }
   return {std::move(blob), {}};
}

} // namespace vazu::navigation
