#pragma once

#include "can/port/PortWaker.h"

#include <linux/can.h>

#include <functional>
#include <stop_token>

namespace can::detail {

// How a port names itself in the receive loop's log lines.
struct ReceiveLoopNames
{
   const char* prefix; // starts every warning: "SocketCAN ", "Virtual CAN: "
   const char* port;   // the closing line reads "Exiting <port>::Loop()"
};

// The receive loop of a port whose socket carries the kernel's SocketCAN
// frame record (SocketCAN itself and the virtual bus). Until the stop it waits
// on the socket, reads one record at a time and hands every whole one to
// onFrame. `socket` gives the descriptor on every pass, negative while the
// port is not open: the loop then tries `reopen` once a second until the port
// opens (a missing or down interface, a full data partition at start). A read error is
// logged once until a frame arrives again and pauses the loop, so a broken
// interface never makes it spin; a closed socket ends it. onError counts
// every failed read and every incomplete frame. `beforeWait`, when given,
// runs before each wait on the open socket and returns its time-out in
// milliseconds (a port with work of its own between frames).
void RunFrameReceiveLoop(const std::stop_token& stop, PortWaker& waker, const std::function<int()>& socket,
                         const ReceiveLoopNames& names, const std::function<void(const struct can_frame&)>& onFrame,
                         const std::function<void()>& onError, const std::function<bool()>& reopen = {},
                         const std::function<int()>& beforeWait = {});

} // namespace can::detail
