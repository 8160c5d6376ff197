/*
 * Chooses and builds a port from a short text. Only the form of the text can fail here: a port
 * whose interface or folder cannot be opened is still returned and keeps trying in its receive
 * loop.
 */
#include "can/port/PortFactory.h"

#include "can/port/SocketCan.h"
#include "can/port/VirtualCan.h"

namespace can {

std::unique_ptr<AbstractCanPort> CreatePort(std::string_view spec, AbstractCanPort::FrameCallback callback,
                                            std::string* error)
{
   auto fail = [error](std::string text) -> std::unique_ptr<AbstractCanPort> {
      if (error != nullptr) {
         *error = std::move(text);
      }
      return nullptr;
   };
   if (spec.empty()) {
      if (SocketCan::InterfaceExists(SocketCan::DefaultInterface)) {
         return std::make_unique<SocketCan>(std::move(callback));
      }
      return std::make_unique<VirtualCan>(std::move(callback), VirtualCan::GetDefaultFolder());
   }
   const std::size_t colon = spec.find(':');
   // Without a colon, substr takes the whole text as the kind. "socket:can1" splits into "socket"
   // and "can1"; only the first colon counts, so a folder may contain others.
   const std::string_view kind = spec.substr(0, colon);
   const std::string_view arg = colon == std::string_view::npos ? std::string_view{} : spec.substr(colon + 1);
   if (kind == "socket") {
      std::string name(arg.empty() ? std::string_view(SocketCan::DefaultInterface) : arg);
      // At most 15 characters pass, the same limit as the IFNAMSIZ test in
      // SocketCan::InterfaceExists.
      if (name.size() >= 16 || name.find('/') != std::string::npos) {
         return fail("not an interface name: " + name);
      }
      return std::make_unique<SocketCan>(std::move(callback), std::move(name));
   }
   if (kind == "virtual") {
      return std::make_unique<VirtualCan>(std::move(callback),
                                          arg.empty() ? VirtualCan::GetDefaultFolder() : std::string(arg));
   }
   return fail("unknown CAN port \"" + std::string(spec) + "\" (socket:<interface> or virtual:<folder>)");
}

} // namespace can
