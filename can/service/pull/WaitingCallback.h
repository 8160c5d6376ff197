#pragma once

#include "foundation/parallel/Wait.h"

namespace can::service {

// What a blocking wait runs over and over while it waits: the bus transfers
// (pull, push, execute, module requests, unit waits). The display hands its
// GUI thread's wait (timers, the bus and drawing go on, the pilot's input is
// held); tools and tests hand common::Wait::None() and simply wait. It is
// polled outside every lock of the CAN library; when it throws, the transfer
// gives its request up and passes the exception on.
using WaitingCallback = common::Wait;

} // namespace can::service
