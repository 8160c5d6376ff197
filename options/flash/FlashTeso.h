#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace flash::teso::fbs {
struct Vec3;
}

// The compass unit's blocks: the 3-D calibration, a calibration snapshot and
// the five user coefficients of its heading-error model. The records are the
// blocks' own (the heading-rate calibration of the CAN library keeps its
// snapshots in a form of its own).
namespace flash::teso {

struct Vec3
{
   float x = 0.0f;
   float y = 0.0f;
   float z = 0.0f;
   friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Calibration3D
{
   Vec3 first;
   Vec3 second;
   friend bool operator==(const Calibration3D&, const Calibration3D&) = default;
};

// One sample: the field vector and the attitude angles (roll, pitch, yaw in
// radians) at that moment.
struct Snapshot
{
   Vec3 magnetic;
   Vec3 attitude;
   friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// c0 sin t + c1 cos t + c2 sin 2t + c3 cos 2t + c4 of the heading t.
using UserCalibration = std::array<float, 5>;

fbs::Vec3 MakeFbsV3(const Vec3& v) noexcept;
Vec3 Copy3D(const fbs::Vec3& v) noexcept;

struct Maker
{
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Calibration3D& calibration);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Snapshot& snapshot);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const UserCalibration& coefficients);
};

// Malformed blocks, or blocks without their vectors, leave the record as it
// was (false). A user calibration longer than five reads its first five.
struct Parser
{
   static bool Parse(std::span<const std::uint8_t> block, Calibration3D& calibration);
   static bool Parse(std::span<const std::uint8_t> block, Snapshot& snapshot);
   static bool Parse(std::span<const std::uint8_t> block, UserCalibration& coefficients);
};

} // namespace flash::teso
