#pragma once

#include "options/flash/Calibrate.h"
#include "options/flash/IsFlyingData.h"

#include <cstdint>
#include <span>
#include <vector>

namespace flash::calibrate::fbs {
struct Norm;
}

namespace flash {

// Three values a unit may keep beside its configuration; nothing here reads
// their meaning.
struct Info
{
   std::uint32_t first = 0;
   std::uint32_t second = 0;
   std::uint8_t third = 0;
   friend bool operator==(const Info&, const Info&) = default;
};

// The air-data unit's calibrated-airspeed correction: point i is ias[i]
// with correction[i], both m/s. The two vectors have the same length.
struct CASCorrection
{
   std::vector<float> ias;
   std::vector<float> correction;
   friend bool operator==(const CASCorrection&, const CASCorrection&) = default;
};

// One calibration point: the values measured at a reference.
struct CalibrationPoint
{
   std::vector<float> values;
   float reference = 0.0f;
   friend bool operator==(const CalibrationPoint&, const CalibrationPoint&) = default;
};

} // namespace flash

// Blocks shared by several unit families.
namespace flash::base {

calibrate::fbs::Norm MakeNorm(const calibrate::Norm& norm) noexcept;
calibrate::Norm SetNorm(const calibrate::fbs::Norm& norm) noexcept;

// Each MakeSpan builds its block at the end of buffer and returns it; an
// empty span when it does not fit (nothing to push).
struct Maker
{
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Info& info);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const calibrate::Scalar& scalar);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const calibrate::Vector& vector);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const calibrate::RollPitchYaw& angles);
   // One point per element of ias; a shorter correction vector is refused.
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const CASCorrection& table);
   // The values go as floats; the reference is left out when 0.
   static std::span<std::uint8_t> MakeSpanCalibrationPoint(std::span<std::uint8_t> buffer,
                                                           std::span<const double> values, float reference);
   // The flight-detection settings; the rotor speeds go as whole RPM.
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const vazu::IsFlyingData::Data& data);
};

// An empty or malformed block leaves the record as it was (false).
struct Parser
{
   static bool Parse(std::span<const std::uint8_t> block, Info& info);
   // A block without its coefficients (or norms) is not read; a record read
   // that is invalid (unknown type, NaN, infinity) is reset at once.
   static bool Parse(std::span<const std::uint8_t> block, calibrate::Scalar& scalar);
   static bool Parse(std::span<const std::uint8_t> block, calibrate::Vector& vector);
   // Missing angles read as 0.
   static bool Parse(std::span<const std::uint8_t> block, calibrate::RollPitchYaw& angles);
   // Both vectors are emptied, then filled from the points (if any).
   static bool Parse(std::span<const std::uint8_t> block, CASCorrection& table);
   // No values and reference 0 for an empty or malformed block.
   static CalibrationPoint ParseCalibrationPoint(std::span<const std::uint8_t> block);
   // Absent fields read as the block's own defaults (13.9, 12.5, 5, 0, 0),
   // not the record's; the reserved byte is not touched.
   static bool Parse(std::span<const std::uint8_t> block, vazu::IsFlyingData::Data& data);
};

} // namespace flash::base
