#pragma once

#include "dialogs/units/RecordTable.h"
#include "dialogs/units/UnitsHost.h"
#include "options/flash/FlashAutopilot.h"
#include "options/flash/FlashTavi.h"

#include <cstdint>
#include <memory>

namespace can {
class UnitInfoBase;
}

// The autopilot's settings that are tables of rows over a record: its
// limits and loop parameters (held by the air-data unit) and a version-1
// servo's power and reduction.
namespace dialog::autopilot {

class Limits
{
public:
   // The air-data unit's limits; nothing without the unit.
   static void Execute(const units::Host& host, QWidget* parent);
   // The dialog with its rows, pulled straight through the service handler;
   // null, with "Load failed for AP limits.", when the pull failed. Closing
   // it changed pushes the limits (IAS high at least 10 m/s above IAS low)
   // and stores them.
   static std::unique_ptr<units::RecordTable<flash::autopilot::Limits>> Make(const units::Host& host,
                                                                             std::uint8_t node, QWidget* parent);
};

class Parameters
{
public:
   static void Execute(const units::Host& host, QWidget* parent);
   // Pulled and pushed through the model, which reports a failed transfer.
   static std::unique_ptr<units::RecordTable<flash::autopilot::Parameters>> Make(const units::Host& host,
                                                                                 std::uint8_t node, QWidget* parent);
};

class ServoConfig
{
public:
   // Reads the servo's power and reduction, edits them and writes and
   // stores them when they differ afterwards (also when it was cancelled).
   static void Execute(const units::Host& host, const can::UnitInfoBase& servo, QWidget* parent);
   static std::unique_ptr<units::RecordTable<flash::tavi::V1PowerAndReduction>>
   Make(const units::Host& host, std::uint32_t serial, flash::tavi::V1PowerAndReduction value, QWidget* parent);
   // Writes the value when it differs from the one read; whether all went.
   static bool Write(const units::Host& host, std::uint8_t node, flash::tavi::V1PowerAndReduction read,
                     flash::tavi::V1PowerAndReduction edited);
};

} // namespace dialog::autopilot
