// What the device-management service sends over the cloud link, after a
// mode byte: 0 a provisioning result, 1 a remote request (the topic's last
// level is "7"), 2 an answer to the display's own request, 3 a route's JSON
// text of "sendRoute".

#include "fuzz/support/Check.h"
#include "services/cloud/CloudMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
   switch (data[0] % 4) {
   case 0: {
      const core::ProvisionResult r = core::ParseProvision(bytes);
      FUZZ_CHECK(!r.success || r.object);
      FUZZ_CHECK(!r.token || r.success);
      break;
   }
   case 1: {
      const std::optional<core::RpcRequest> r = core::ParseRpcRequest("v1/devices/me/rpc/request/7", bytes);
      FUZZ_CHECK(!r || r->id == "7");
      break;
   }
   case 2: core::ParseRpcAnswer(bytes); break;
   default: {
      const core::RouteOffer offer = core::ParseRoute(bytes);
      FUZZ_CHECK(offer.route.has_value() == offer.refusal.empty());
      if (offer.route) {
         // What the route list can hold, named and placed within bounds.
         FUZZ_CHECK(offer.route->waypoints.size() >= 2);
         FUZZ_CHECK(offer.route->waypoints.size() <= vazu::navigation::Route::MaxWaypoints);
         FUZZ_CHECK(offer.route->name.size() <= vazu::navigation::Route::MaxName);
         for (const auto& w : offer.route->waypoints) {
            FUZZ_CHECK(w.name.size() <= vazu::navigation::Waypoint::MaxName);
         }
      }
      break;
   }
   }
   return 0;
}
