/*
 * Instantiates the synchronisation service for ObsoleteSender on the NavigationSync id.
 */
#include "can/service/sync/Synchronize.h"

#include "can/service/ObsoleteSender.h"

namespace can::service::sync {

template class Synchronize<ObsoleteSender, Id::NavigationSync>;

} // namespace can::service::sync
