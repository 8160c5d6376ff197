#pragma once

#include "can/port/AbstractCanPort.h"

#include <memory>
#include <string>
#include <string_view>

namespace can {

// Opens the port a command line names:
//   "socket:<interface>"  SocketCAN on that interface ("socket" alone: can0)
//   "virtual:<folder>"    the virtual bus in that folder ("virtual" alone: the
//                         default folder under TARVO_ROOT)
//   ""                    SocketCAN when "can0" exists, else the virtual bus
// Returns null (with a message in error) for a text of another form.
std::unique_ptr<AbstractCanPort> CreatePort(std::string_view spec, AbstractCanPort::FrameCallback callback,
                                            std::string* error = nullptr);

} // namespace can
