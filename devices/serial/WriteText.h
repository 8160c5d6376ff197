#pragma once

#include "devices/serial/AbstractBus.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace serial {

// A text protocol's sentence in one write; 0 without a bus.
inline int WriteText(AbstractBus* bus, std::string_view text)
{
   if (bus == nullptr) {
      return 0;
   }
   return bus->Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace serial
