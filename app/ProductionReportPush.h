#pragma once

#include <cstdint>
#include <span>

namespace can {
class UnitInfoBaseContainer;
}
namespace tarvo {
class Model;
}

namespace core {

// The production station that asks for the report, by its serial number.
inline constexpr std::uint32_t ReportStationSerial = 333;

// Pushes the report archive (push data id "ProductionReport") to the
// station's node: false, sending nothing, when the station is not in the
// display's unit list, otherwise the push's result.
bool PushProductionReport(tarvo::Model& model, const std::span<const unsigned char>& data);
// The same over the given unit list.
bool PushProductionReport(tarvo::Model& model, can::UnitInfoBaseContainer& units,
                          const std::span<const unsigned char>& data);

} // namespace core
