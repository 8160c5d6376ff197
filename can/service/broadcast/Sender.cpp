/*
 * Instantiates the broadcast templates for std::mutex and ObsoleteSender, so that their bodies are
 * compiled here.
 */
#include "can/service/broadcast/Sender.h"

#include "can/service/ObsoleteSender.h"
#include "can/service/broadcast/Receiver.h"

#include <mutex>

namespace can::service::broadcast {

template class Sender<std::mutex, ObsoleteSender>;
template class Receiver<ObsoleteSender>;
template Error Broadcast(Sender<std::mutex, ObsoleteSender>*, const Receiver<ObsoleteSender>*, Dii,
                         std::span<const std::uint8_t>, CopySelf);
// No parameter of this overload mentions Mutex, so it cannot be deduced and must be spelled out.
template Error Broadcast<std::mutex, ObsoleteSender>(const Services<ObsoleteSender>&, Dii,
                                                     std::span<const std::uint8_t>, CopySelf);

} // namespace can::service::broadcast
