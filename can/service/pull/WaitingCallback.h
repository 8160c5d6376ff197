#pragma once

#include <functional>

namespace can::service {

// What a blocking wait on the GUI thread runs over and over while it waits:
// the bus transfers (pull, push, execute, module requests, unit waits) and
// the USB stick's mounts, syncs and unmounts. The display installs one, which
// processes its pending GUI events so the instruments keep drawing; tools and
// tests may leave it empty, and the caller then simply waits. It is called
// outside every lock of the CAN library.
using WaitingCallback = std::function<void()>;

} // namespace can::service
