#pragma once

#include "can/service/DataIdIndex.h"

#include <cstdint>
#include <vector>

namespace can::service {

// A transfer received from another node (a push or a broadcast): its bytes as
// they came, what they are and who sent them. Consumers verify the bytes
// before they use them.
template <typename DId = std::uint16_t>
struct TransferredItem
{
   std::vector<std::uint8_t> data;
   DataIdIndex<DId> dii = DataIdIndex<DId>::None();
   std::uint8_t source = 0;
};

} // namespace can::service
