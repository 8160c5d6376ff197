#pragma once

#include "can/Message.h"
#include "options/flash/FlashTeso.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace unitsim {

// What the sensor calibrations need of the simulated units: the air-data
// unit's user pitch correction, set by its command and published as value
// 1517 as the unit does; its attitude as value frames (a roll may be given
// on either side of the +-180 degree seam); the compass unit's factory
// calibration, which its restore command makes the user calibration again;
// and a user calibration that cannot be read. Header-only, as the
// responders are.
namespace calibration {

using PullDii = can::service::pull::Dii;
using PullId = can::service::pull::DId;

// The factory coefficients the compass restores.
inline constexpr flash::teso::UserCalibration Factory{0.002f, 0.001f, 0.0f, 0.0f, 0.0f};

// A float value frame from the unit, as its live values go out.
inline bool SendValue(const UnitResponders& unit, can::Id id, float value)
{
   return unit.GetNode().PostMessage(
      can::MakeValueMessage(id, unit.GetNodeId(), can::oldservice::DataType::Float, can::Register::FromFloat(value)));
}

// Roll and pitch in radians.
inline bool SendAttitude(const UnitResponders& unit, float roll, float pitch)
{
   return SendValue(unit, can::Id::Roll, roll) && SendValue(unit, can::Id::Pitch, pitch);
}

inline void AddUserPitch(UnitResponders& unit)
{
   unit.ReplyTo(can::service::execute::DId::SetUserPitch, [&unit](can::Register pitch, std::uint32_t parameter) {
      unit.GetNode().PostMessage(can::MakeValueMessage(can::Id::UserPitchCorrection, unit.GetNodeId(),
                                                       can::oldservice::DataType::Float, pitch));
      return std::optional(can::service::execute::Reply{pitch, parameter});
   });
}

inline void AddCompassFactory(UnitResponders& unit)
{
   unit.OnCommand(can::service::execute::DId::RestoreFactoryCalibration,
                  [](std::map<std::uint16_t, std::vector<std::uint8_t>>& pullData) {
                     std::array<std::uint8_t, 128> buffer{};
                     const auto block = flash::teso::Maker::MakeSpan(buffer, Factory);
                     pullData[PullDii{PullId::Teso2DCalibrationUser}.GetRaw()].assign(block.begin(), block.end());
                  });
}

// The user calibration answers with a block that does not read (until a
// factory restore or a push makes it again).
inline void BreakUserCalibration(UnitResponders& unit)
{
   unit.SetPullData(PullDii{PullId::Teso2DCalibrationUser}, std::vector<std::uint8_t>{0x01, 0x02});
}

} // namespace calibration

} // namespace unitsim
