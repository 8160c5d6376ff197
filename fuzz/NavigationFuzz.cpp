// The navigation state another display sends (NavSync broadcast): decoded
// into the guarded core only when whole and well-formed, and then sent on
// unchanged.

#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "navigation/core/NavigationCore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace nav = vazu::navigation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::vector<std::uint8_t> bytes = fuzz::ToVector(
      std::span<const std::uint8_t>(data, data == nullptr ? 0 : size));
   nav::CoreGuard guard;
   guard.SetDirectTo(nav::Waypoint("HOME", {0.1f, 0.2f, 300.0f}));
   const nav::Core before = guard.GetCore();
   if (!guard.SetBytes(bytes)) {
      FUZZ_CHECK(guard.GetCore() == before);
      return 0;
   }
   const nav::Core core = guard.GetCore();
   FUZZ_CHECK(core.route.waypoints.size() <= bytes.size());
   (void)core.GetDirectTo();
   (void)guard.GetCRC();
   // What was taken is sent on as a core that decodes to itself.
   const std::vector<std::uint8_t> again = guard.GetBytes();
   // Taken only as it packs back: the checksum the displays compare holds.
   FUZZ_CHECK(bytes.empty() || again == bytes);
   nav::CoreGuard copy;
   FUZZ_CHECK(copy.SetBytes(again) && copy.GetCRC() == guard.GetCRC() && copy.GetBytes() == again);
   guard.SetRouteDirectTo(static_cast<std::uint16_t>(size));
   guard.SetLMode(nav::LMode::Navigation);
   return 0;
}
